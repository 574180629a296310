#include "resource_set.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameVersion.h"
#include "build_settings.h"
#include "engine/script/xxtea.h"
#include "util/RelativePath.h"
#include "util/TransformType.h"
#include "util/base64/MD5.h"
#include "util/json/JsonUtil.h"

namespace fs = std::filesystem;

namespace respack {
namespace {

constexpr std::size_t kScriptSecretLength = 10;

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const fs::path& path, const std::string& bytes) {
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

std::optional<Versions> readPreviousSet(const std::string& file, std::string& error) {
    Versions previous;
    if (file.empty()) return previous;
    const auto text = readFile(file);
    const Json::Value set = text ? JsonUtil::JsonFromJsonStr(text->c_str()) : Json::Value(-1);
    if (!set.isObject()) {
        error = "cannot read the previous set " + file;
        return std::nullopt;
    }
    for (const auto& name : set.getMemberNames()) previous[name] = TransformType::JsonToStr(set[name]);
    return previous;
}

}  // namespace

std::string publishedBytes(const std::string& logicalName, const std::string& bytes, bool signScripts) {
    if (!signScripts || !endsWith(logicalName, ".lua")) return bytes;
    const std::string sign(build_settings::kScriptSign, kScriptSecretLength);
    const std::string key(build_settings::kScriptKey, kScriptSecretLength);
    return sign + engine::xxtea::encrypt(bytes, key);
}

std::string readableSize(long long bytes) {
    char text[32];
    if (bytes < 1024) std::snprintf(text, sizeof text, "%lld B", bytes);
    else if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB", bytes / 1024.0);
    else std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    return text;
}

Json::Value resourceList(const PublishOptions& options, const PublishResult& result) {
    Json::Value list(Json::objectValue);
    list["version"] = options.version;
    list["indx"] = options.indx;
    list["short_version"] = options.shortVersion;
    list["download_dir"] = options.downloadDir;
    list["exception"] = options.discardEarlier ? 1 : 0;
    list["size"] = Json::Value(static_cast<Json::Int64>(result.modifiedBytes));
    list["sizeX"] = readableSize(result.modifiedBytes);
    Json::Value modify(Json::objectValue);
    for (const auto& [name, version] : result.modified) modify[name] = version;
    Json::Value remove(Json::objectValue);
    for (const auto& name : result.deleted) remove[name] = "1";
    list["content"]["modify"] = modify;
    list["content"]["delete"] = remove;
    return list;
}

std::optional<PublishResult> publish(const PublishOptions& options, std::string& error) {
    std::error_code failure;
    if (!fs::is_directory(options.source, failure)) {
        error = "no source directory " + options.source;
        return std::nullopt;
    }
    const auto previous = readPreviousSet(options.previousSet, error);
    if (!previous) return std::nullopt;

    PublishResult result;
    const fs::path download = fs::path(options.output) / "download";
    for (const auto& entry : fs::recursive_directory_iterator(options.source, failure)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), options.source).generic_string();
        if (!isSafeRelativePath(name)) {
            error = "refused file name " + name;
            return std::nullopt;
        }
        const auto bytes = readFile(entry.path());
        if (!bytes) {
            error = "cannot read " + entry.path().string();
            return std::nullopt;
        }
        const std::string published = publishedBytes(name, *bytes, options.signScripts);
        const std::string version = md5(published);
        result.full[name] = version;
        const auto before = previous->find(name);
        if (before != previous->end() && before->second == version) continue;
        result.modified[name] = version;
        result.modifiedBytes += static_cast<long long>(published.size());
        if (!writeFile(download / GameVersion::getResDownNameByName(name, version), published)) {
            error = "cannot write the download of " + name;
            return std::nullopt;
        }
    }
    if (failure) {
        error = "cannot walk " + options.source + ": " + failure.message();
        return std::nullopt;
    }
    for (const auto& [name, version] : *previous)
        if (!result.full.count(name)) result.deleted.push_back(name);

    Json::Value set(Json::objectValue);
    for (const auto& [name, version] : result.full) set[name] = version;
    if (!writeFile(fs::path(options.output) / "resource_list.json",
                   JsonUtil::JsonToJsonStr(resourceList(options, result))) ||
        !writeFile(fs::path(options.output) / "resource_set.json", JsonUtil::JsonToJsonStr(set))) {
        error = "cannot write the lists into " + options.output;
        return std::nullopt;
    }
    return result;
}

}  // namespace respack
