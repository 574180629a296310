#include "resource_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace respack {

namespace {

Json::Value versionObject(const Versions& versions) {
    Json::Value object(Json::objectValue);
    for (const auto& [name, version] : versions) object[name] = version;
    return object;
}

// "http:", "https:x", "ftp:/": letters (then letters, digits, "+", "-", ".") and a colon
// that is not followed by a port number ending the host.
bool hasSchemePrefix(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    const bool schemeCharacters = std::all_of(text.begin(), text.begin() + colon, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
    if (!schemeCharacters) return false;
    const auto hostEnd = text.find('/', colon);
    const std::string port = text.substr(colon + 1, hostEnd == std::string::npos ? std::string::npos : hostEnd - colon - 1);
    const bool isPort = !port.empty() && std::all_of(port.begin(), port.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    return !isPort;
}

// A character that cannot stand in the path the client appends names to.
bool endsUrlPath(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f || c == '?' || c == '#';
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
    const std::string quoted = "the download directory \"" + downloadDir + "\"";
    if (downloadDir.empty()) {
        r_error = "the download directory is empty";
    } else if (hasSchemePrefix(downloadDir)) {
        r_error = quoted + " must not carry a scheme: the client puts \"http://\" before it";
    } else if (downloadDir.front() == '/') {
        r_error = quoted + " must start with a host: the client puts \"http://\" right before it";
    } else if (std::any_of(downloadDir.begin(), downloadDir.end(), endsUrlPath)) {
        r_error = quoted + " must not hold whitespace, control characters, \"?\" or \"#\": the client "
                           "appends download names to it as a path";
    } else if (downloadDir.back() != '/') {
        r_error = quoted + " must end in \"/\": the client puts the download name right after it";
    } else {
        return true;
    }
    return false;
}

std::string readableSize(long long bytes) {
    char text[32];
    if (bytes < 1024) std::snprintf(text, sizeof text, "%lld B", bytes);
    else if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB", bytes / 1024.0);
    else std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    return text;
}

bool isDigest(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace respack
