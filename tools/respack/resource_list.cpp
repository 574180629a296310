/*
 * Turns a target and its content into the JSON a client reads, with the checks and texts for its
 * parts. resourceList copies what it gets: it neither sums the sizes nor checks the download
 * directory, so modifyBytes must already match modify and downloadDir must already have the form
 * checkDownloadDir accepts.
 */
#include "resource_list.h"

#include <algorithm>
#include <cstdio>

namespace respack {

namespace {

Json::Value versionObject(const Versions& versions) {
    // Starts as an object so that an empty map gives {} and not null.
    Json::Value object(Json::objectValue);
    for (const auto& [name, version] : versions) object[name] = version;
    return object;
}

}  // namespace

Json::Value resourceList(const ListTarget& target, const ListContent& content) {
    Json::Value list(Json::objectValue);
    list["version"] = target.version;
    list["indx"] = target.indx;
    list["short_version"] = target.shortVersion;
    list["download_dir"] = target.downloadDir;
    list["exception"] = target.discardEarlier ? 1 : 0;
    list["size"] = Json::Value(static_cast<Json::Int64>(content.modifyBytes));
    list["sizeX"] = readableSize(content.modifyBytes);
    list["content"]["modify"] = versionObject(content.modify);
    list["content"]["delete"] = versionObject(content.remove);
    return list;
}

bool checkDownloadDir(const std::string& downloadDir, std::string& r_error) {
    // Tested first, because back() below needs a character.
    if (downloadDir.empty()) {
        r_error = "the download directory is empty";
    } else if (downloadDir.find("://") != std::string::npos) {
        r_error = "the download directory \"" + downloadDir +
                  "\" must not carry a scheme: the client puts \"http://\" before it";
    } else if (downloadDir.back() != '/') {
        r_error = "the download directory \"" + downloadDir +
                  "\" must end in \"/\": the client puts the download name right after it";
    } else {
        return true;
    }
    return false;
}

std::string readableSize(long long bytes) {
    char text[32];
    // 1023 gives "1023 B" and 1536 gives "1.5 KB". The unit is chosen before rounding, so 1048575
    // gives "1024.0 KB".
    if (bytes < 1024) std::snprintf(text, sizeof text, "%lld B", bytes);
    else if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB", bytes / 1024.0);
    else std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    return text;
}

bool isDigest(const std::string& text) {
    // Upper case is refused, so digests can be compared as plain texts.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace respack
