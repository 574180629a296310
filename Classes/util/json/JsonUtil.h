// The core's persistence and packing toolkit: byte files under the writable directory,
// JSON files as private base32 text, packed (zip+base32) data files, packing texts for
// the game server, and conversion between JSON text and values.
//
// Every JSON-producing operation fails with the JSON integer -1, never null; callers test
// the result with checkIsObject, checkIsInt or checkIsNull. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <json/value.h>

class JsonUtil {
public:
    JsonUtil() = default;
    virtual ~JsonUtil() = default;

    // Writes content to the writable directory + relPath, creating the directories on the
    // way. The bytes go to a temporary file beside the target that is renamed into place,
    // so a failed or interrupted write leaves the old file as it was.
    // 0 when written; -1 for empty content or a failed write.
    static int saveFile(const char* relPath, std::string content);
    // As saveFile, but empty content writes an empty file: a verified download, for which
    // an empty file is a version like any other and must replace what the name held.
    static int storeFile(const char* relPath, const std::string& content);
    // The JSON text (up to its first zero byte) as private base32, pad zero bytes included.
    // The result of saveFile.
    static int saveJsonFile(const char* relPath, std::string jsonText);
    // Created (0755 under the process's umask, which is left alone), or already present.
    static bool createDirectory(const char* path);

    // The file's text through the search paths (not the version map), base32-decoded
    // with the private table when decode is true.
    static std::string ParseJsonFromFile(const char* name, bool decode);
    // The unpacked JSON text of a packed data file named logically; empty when missing.
    static std::string ParseDataFromFileToLua(const char* name);
    static Json::Value ParseDataFromFile(const char* name);
    // Whether the current copy of a logical name exists on the search paths.
    static bool checkFileHave(const char* name);

    static std::string encryptWithZipAndBase32(std::string text);
    static std::string unencryptWithZipAndBase32(std::string text);
    static Json::Value getUndecodeStr(std::string text);

    // One zlib stream of the text up to its first zero byte.
    static std::string compression(const char* text);
    // The most bytes one zlib stream may inflate to. Packed replies and data files are
    // JSON texts far below this; a stream that inflates to more is a bomb (a few MB of
    // packed text can inflate to gigabytes) and is read as corrupt.
    static constexpr std::size_t kMaxInflatedSize = std::size_t{64} << 20;

    // The inflated bytes of one zlib stream; empty for corrupt or truncated input and for
    // a stream that inflates to more than kMaxInflatedSize bytes.
    static std::string uncompress2(const unsigned char* data, int length);

    static Json::Value JsonFromJsonStr(const char* text);
    static std::string JsonToJsonStr(Json::Value value);

    static bool checkIsNull(Json::Value value) { return value.isNull(); }
    static bool checkIsInt(Json::Value value) { return value.isInt(); }
    static bool checkIsObject(Json::Value value) { return value.isObject(); }
};
