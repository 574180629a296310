/*
 * Reads a file by trying the core's decoders in turn, private base32 first and the packed form
 * second, and names the kind that worked. Paths are made absolute before the engine sees them, and
 * the core's failure value of -1 becomes an empty optional.
 */
#include "obfuscated_file.h"

#include <algorithm>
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
    switch (kind) {
    case FileKind::PrivateBase32Json: return "private base32 JSON";
    case FileKind::PlainJson: return "plain JSON (read as it stands)";
    case FileKind::PackedJson: break;
    }
    return "packed (zip+base32) JSON";
}

std::optional<Json::Value> readPrivateJson(const std::string& path) {
    const std::string json = JsonUtil::ParseJsonFromFile(absolute(path).c_str(), true);
    return unlessFailed(JsonUtil::JsonFromJsonStr(json.c_str()));
}

std::optional<DecodedFile> decodeFile(const std::string& path) {
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure)) return std::nullopt;
    const std::string text = engine::FileUtils::getInstance().getStringFromFile(absolute(path));
    if (const auto value = readPrivateJson(path)) {
        // The kind is judged from the raw bytes: one byte of 195 makes it PlainJson. The cast
        // matters where char is signed, as that byte would compare as -61.
        const bool passedThrough =
            std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
        return DecodedFile{passedThrough ? FileKind::PlainJson : FileKind::PrivateBase32Json, *value};
    }
    // Tried only after the base32 reader has given nothing, so a text both could read counts as
    // base32.
    if (const auto value = unlessFailed(JsonUtil::getUndecodeStr(text))) return DecodedFile{FileKind::PackedJson, *value};
    return std::nullopt;
}

}  // namespace inspect
