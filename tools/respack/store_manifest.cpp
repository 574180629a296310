#include "store_manifest.h"

#include <filesystem>
#include <utility>

#include "file_io.h"
#include "release_store.h"
#include "tools/devserver/manifest_xml.h"
#include "util/RelativePath.h"

namespace fs = std::filesystem;

namespace respack {

namespace {

bool isManifestFileName(const std::string& name) {
    const std::string ending = ".xml";
    return isSafeRelativePath(name) && name.size() > ending.size() &&
           name.compare(name.size() - ending.size(), ending.size(), ending) == 0 && name.rfind("download/", 0) != 0;
}

}  // namespace

std::optional<std::vector<std::string>> writeManifests(const std::string& store, std::string& r_error) {
    const std::string settingsPath = store_paths::manifestSettings(store);
    std::error_code failure;
    if (!fs::exists(settingsPath, failure)) return std::vector<std::string>{};
    const auto settings = readJsonFile(settingsPath, r_error);
    if (!settings) return std::nullopt;
    if (!settings->isObject()) {
        r_error = settingsPath + " must be an object of manifest file names";
        return std::nullopt;
    }
    std::vector<std::pair<std::string, std::string>> documents;
    for (const std::string& name : settings->getMemberNames()) {
        if (!isManifestFileName(name)) {
            r_error = settingsPath + ": \"" + name + "\" is not a file name ending in .xml below www/ (outside download/)";
            return std::nullopt;
        }
        devserver::ManifestEntries entries;
        if (!devserver::readManifestTable((*settings)[name], entries, r_error)) {
            r_error = settingsPath + ": \"" + name + "\": " + r_error;
            return std::nullopt;
        }
        documents.emplace_back(name, devserver::renderManifest(entries));
    }
    std::vector<std::string> written;
    for (const auto& [name, document] : documents) {
        if (!writeFile(store_paths::webRoot(store) + name, document)) {
            r_error = "cannot write " + store_paths::webRoot(store) + name;
            return std::nullopt;
        }
        written.push_back(name);
    }
    return written;
}

}  // namespace respack
