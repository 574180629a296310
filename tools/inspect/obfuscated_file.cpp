#include "obfuscated_file.h"

#include <filesystem>

#include "engine/platform/file_utils.h"
#include "util/json/JsonUtil.h"

namespace inspect {

namespace {

// The core's JSON readers give the integer -1 for anything they cannot read.
std::optional<Json::Value> unlessFailed(const Json::Value& value) {
    if (value.isInt() && value.asInt() == -1) return std::nullopt;
    return value;
}

// The engine answers an absolute name as it is, whatever its search paths hold.
std::string absolute(const std::string& path) { return std::filesystem::absolute(path).string(); }

}  // namespace

const char* kindName(FileKind kind) {
    return kind == FileKind::PrivateBase32Json ? "private base32 JSON" : "packed (zip+base32) JSON";
}

std::optional<Json::Value> readPrivateJson(const std::string& path) {
    const std::string json = JsonUtil::ParseJsonFromFile(absolute(path).c_str(), true);
    return unlessFailed(JsonUtil::JsonFromJsonStr(json.c_str()));
}

std::optional<DecodedFile> decodeFile(const std::string& path) {
    if (const auto value = readPrivateJson(path)) return DecodedFile{FileKind::PrivateBase32Json, *value};
    const std::string text = engine::FileUtils::getInstance().getStringFromFile(absolute(path));
    if (const auto value = unlessFailed(JsonUtil::getUndecodeStr(text))) return DecodedFile{FileKind::PackedJson, *value};
    return std::nullopt;
}

}  // namespace inspect
