/*
 * Renders the manifests named in manifest.json and writes them below www/. The work is split in
 * two: readManifests checks and renders all of them in memory, and writeManifests puts the
 * finished documents on disk, so a bad entry stops the reading before any manifest is replaced.
 */
#include "store_manifest.h"

#include <filesystem>

#include "file_io.h"
#include "release_store.h"
#include "tools/devserver/manifest_xml.h"
#include "util/RelativePath.h"

namespace fs = std::filesystem;

namespace respack {

namespace {

bool isManifestFileName(const std::string& name) {
    const std::string ending = ".xml";
    // ".xml" alone is too short to pass. Only a leading "download/" is refused, so downloads/a.xml
    // passes while download/a.xml, which would land in the download tree, does not.
    return isSafeRelativePath(name) && name.size() > ending.size() &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0 && name.rfind("download/", 0) != 0;
}

}  // namespace

std::optional<std::vector<ManifestFile>> readManifests(const std::string& store, std::string& r_error) {
    const std::string settingsPath = store_paths::manifestSettings(store);
    std::error_code failure;
    // No settings file means no manifests, which is not an error.
    if (!fs::exists(settingsPath, failure)) return std::vector<ManifestFile>{};
    const auto settings = readJsonFile(settingsPath, r_error);
    if (!settings) return std::nullopt;
    if (!settings->isObject()) {
        r_error = settingsPath + " must be an object of manifest file names";
        return std::nullopt;
    }
    std::vector<ManifestFile> manifests;
    for (const std::string& name : settings->getMemberNames()) {
        if (!isManifestFileName(name)) {
            r_error = settingsPath + ": \"" + name + "\" is not a file name ending in .xml below www/ (outside download/)";
            return std::nullopt;
        }
        devserver::ManifestEntries entries;
        if (!devserver::readManifestTable((*settings)[name], entries, r_error)) {
            // The reader's own message is kept at the end, after the file and the entry it belongs
            // to.
            r_error = settingsPath + ": \"" + name + "\": " + r_error;
            return std::nullopt;
        }
        manifests.push_back(ManifestFile{name, devserver::renderManifest(entries)});
    }
    return manifests;
}

// Stops at the first failure; manifests written before it stay.
bool writeManifests(const std::string& store, const std::vector<ManifestFile>& manifests, std::string& r_error) {
    for (const ManifestFile& manifest : manifests) {
        if (!writeFile(store_paths::webRoot(store) + manifest.name, manifest.document)) {
            r_error = "cannot write " + store_paths::webRoot(store) + manifest.name;
            return false;
        }
    }
    return true;
}

}  // namespace respack
