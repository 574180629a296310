/*
 * Publishes one set in a single run. publish checks the options, the previous set and its indx
 * before it reads the source, then walks the new files to sort them into added, changed or
 * unchanged and writes the downloads, then walks the previous set for names that are gone. The two
 * JSON files come last, so the list names no download that is still to be written. After a
 * failure, downloads already written stay in the output folder.
 */
#include "resource_set.h"

#include <filesystem>

#include "GameVersion.h"
#include "file_io.h"
#include "source_files.h"
#include "util/TransformType.h"

namespace fs = std::filesystem;

namespace respack {
namespace {

constexpr char kListFile[] = "resource_list.json";
constexpr char kSetFile[] = "resource_set.json";

// The previous set: an object of logical names to digests.
std::optional<Versions> readPreviousSet(const std::string& file, std::string& error) {
    Versions previous;
    // No previous set: every file will count as added.
    if (file.empty()) return previous;
    const auto set = readJsonFile(file, error);
    if (!set) {
        error = "cannot read the previous set: " + error;
        return std::nullopt;
    }
    // A list is an object too and would only fail below with a message about a missing digest;
    // this one says which file to pass.
    if (set->isObject() && set->isMember("content") && set->isMember("download_dir")) {
        error = file + " is a resource list; --previous takes the " + kSetFile + " beside it";
        return std::nullopt;
    }
    if (!set->isObject()) {
        error = file + " is not a resource set: it must be an object of logical names to digests";
        return std::nullopt;
    }
    for (const auto& name : set->getMemberNames()) {
        const Json::Value& version = (*set)[name];
        if (!version.isString() || !isDigest(version.asString())) {
            error = file + " is not a resource set: \"" + name + "\" has no digest";
            return std::nullopt;
        }
        previous[name] = version.asString();
    }
    return previous;
}

// The indx of the list published with the previous set, when it lies beside it.
bool checkIndxGrows(const PublishOptions& options, std::string& error) {
    if (options.previousSet.empty()) return true;
    // A bare file name has an empty parent path, which gives the list's name in the current
    // directory.
    const std::string listPath = (fs::path(options.previousSet).parent_path() / kListFile).string();
    if (!fs::exists(listPath)) return true;
    const auto list = readJsonFile(listPath, error);
    if (!list || !list->isObject()) {
        error = "cannot read the previous list " + listPath + (list ? "" : ": " + error);
        return false;
    }
    const int previous = TransformType::JsonToInt((*list)["indx"]);
    // Equal is refused too: after 7 the next must be at least 8.
    if (options.indx <= previous) {
        error = "--indx " + std::to_string(options.indx) + " must be larger than the previous set's " +
                std::to_string(previous) + " (" + listPath + ")";
        return false;
    }
    return true;
}

}  // namespace

std::optional<PublishResult> publish(const PublishOptions& options, std::string& error) {
    if (!checkDownloadDir(options.downloadDir, error)) return std::nullopt;
    // Read into memory before anything is written, so the output folder may be the one that holds
    // the previous set.
    const auto previous = readPreviousSet(options.previousSet, error);
    if (!previous || !checkIndxGrows(options, error)) return std::nullopt;
    const auto files = readSourceFiles(options.source, options.signScripts, error);
    if (!files) return std::nullopt;

    PublishResult result;
    const fs::path download = fs::path(options.output) / "download";
    for (const SourceFile& file : *files) {
        result.full[file.name] = file.digest;
        const auto before = previous->find(file.name);
        // With a, b and c before, and now the same a, a new b and d: a is skipped, b goes to
        // changed, d to added, and the later loop over previous finds c deleted.
        if (before != previous->end() && before->second == file.digest) continue;
        (before == previous->end() ? result.added : result.changed)[file.name] = file.digest;
        result.modifiedBytes += static_cast<long long>(file.bytes.size());
        if (!writeFile((download / GameVersion::getResDownNameByName(file.name, file.digest)).string(), file.bytes)) {
            error = "cannot write the download of " + file.name;
            return std::nullopt;
        }
    }
    ListContent content;
    content.modifyBytes = result.modifiedBytes;
    content.modify = result.added;
    // A name is in just one of the two maps, so insert drops nothing.
    content.modify.insert(result.changed.begin(), result.changed.end());
    for (const auto& [name, version] : *previous) {
        if (result.full.count(name)) continue;
        result.deleted.push_back(name);
        content.remove[name] = version;
    }

    const ListTarget target{options.version, options.indx, options.shortVersion, options.downloadDir,
                            options.discardEarlier};
    Json::Value set(Json::objectValue);
    for (const auto& [name, version] : result.full) set[name] = version;
    // The set file holds unchanged files too, as the next publish compares against the full set.
    if (!writeJsonFile((fs::path(options.output) / kListFile).string(), resourceList(target, content)) ||
        !writeJsonFile((fs::path(options.output) / kSetFile).string(), set)) {
        error = "cannot write the lists into " + options.output;
        return std::nullopt;
    }
    return result;
}

}  // namespace respack
