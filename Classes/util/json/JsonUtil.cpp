#include "util/json/JsonUtil.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <new>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <zlib.h>

#include <json/reader.h>
#include <json/writer.h>

#include "GameVersion.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "util/AtomicFile.h"
#include "util/base64/MyBase64.h"

namespace {

const unsigned char* bytesOf(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

Json::Value failureValue() { return Json::Value(-1); }

// rwxr-xr-x, before the umask.
constexpr mode_t kDirectoryMode = S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;

// Paths come from the scripts, which come from the server: a ".." segment (or a
// backslash, which some file systems take as a separator) could reach outside the
// writable directory.
bool leavesTheWritableDirectory(const std::string& relative) {
    if (relative.find('\\') != std::string::npos) return true;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type slash = relative.find('/', start);
        if (relative.compare(start, slash == std::string::npos ? std::string::npos : slash - start, "..") == 0)
            return true;
        if (slash == std::string::npos) return false;
        start = slash + 1;
    }
}

}  // namespace

int JsonUtil::saveFile(const char* relPath, std::string content) {
    if (content.empty()) return -1;
    return storeFile(relPath, content);
}

int JsonUtil::storeFile(const char* relPath, const std::string& content) {
    const std::string relative = relPath;
    if (leavesTheWritableDirectory(relative)) {
        engine::log("savePath refused: %s", relative.c_str());
        return -1;
    }
    const std::string base = engine::FileUtils::getInstance().getWritablePath();
    // A directory that could not be made is why the write fails; its reason (a read-only or
    // full file system) is kept for the caller rather than the write's "no such file".
    int directoryError = 0;
    for (std::string::size_type slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1)) {
        if (!createDirectory((base + relative.substr(0, slash)).c_str()) && directoryError == 0) directoryError = errno;
    }
    const std::string fullPath = base + relative;
    engine::log("savePath: %s", fullPath.c_str());
    if (atomic_file::replace(fullPath, content)) return 0;
    if (directoryError != 0) errno = directoryError;
    return -1;
}

int JsonUtil::saveJsonFile(const char* relPath, std::string jsonText) {
    const std::string encoded =
        base32_encode(bytesOf(jsonText), static_cast<int>(std::strlen(jsonText.c_str())), kBase32Private);
    return saveFile(relPath, encoded);
}

// Owner-writable only, and under the process's own umask: the mask is process-wide, so
// changing it even briefly would also loosen files other threads create meanwhile.
bool JsonUtil::createDirectory(const char* path) {
    return mkdir(path, kDirectoryMode) == 0 || errno == EEXIST;
}

std::string JsonUtil::ParseJsonFromFile(const char* name, bool decode) {
    const std::string text = engine::FileUtils::getInstance().getStringFromFile(name);
    if (!decode) return text;
    return base32_decode(bytesOf(text), static_cast<int>(text.size()), kBase32Private);
}

std::string JsonUtil::ParseDataFromFileToLua(const char* name) {
    const std::clock_t start = std::clock();
    const std::string text =
        engine::FileUtils::getInstance().getStringFromFile(GameVersion::getResNameByName(name));
    if (text.empty()) return "";
    std::string unpacked = unencryptWithZipAndBase32(text);
    engine::log("ParseDataFromFileToLua: %s, Run time: %f", name, static_cast<double>(std::clock() - start));
    return unpacked;
}

Json::Value JsonUtil::ParseDataFromFile(const char* name) {
    return JsonFromJsonStr(ParseDataFromFileToLua(name).c_str());
}

bool JsonUtil::checkFileHave(const char* name) {
    auto& files = engine::FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(GameVersion::getResNameByName(name));
    return !fullPath.empty() && files.isFileExist(fullPath);
}

std::string JsonUtil::encryptWithZipAndBase32(std::string text) {
    const std::string packed = compression(text.c_str());
    return base32_encode(bytesOf(packed), static_cast<int>(packed.size()), kBase32Rfc);
}

std::string JsonUtil::unencryptWithZipAndBase32(std::string text) {
    const std::string packed = base32_decode(bytesOf(text), static_cast<int>(text.size()), kBase32Rfc);
    return uncompress2(bytesOf(packed), static_cast<int>(packed.size()));
}

Json::Value JsonUtil::getUndecodeStr(std::string text) {
    if (text.empty()) return failureValue();
    const std::string unpacked = unencryptWithZipAndBase32(std::move(text));
    if (unpacked.empty()) return failureValue();
    return JsonFromJsonStr(unpacked.c_str());
}

std::string JsonUtil::compression(const char* text) {
    const uLong length = static_cast<uLong>(std::strlen(text));
    uLongf packedLength = compressBound(length);
    std::string packed(packedLength, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &packedLength, reinterpret_cast<const Bytef*>(text), length) !=
        Z_OK) {
        return "";
    }
    packed.resize(packedLength);
    return packed;
}

std::string JsonUtil::uncompress2(const unsigned char* data, int length) {
    if (length <= 0) return "";
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return "";
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(length);

    // Inflate straight into the result, doubling its room whenever it fills up; a
    // compressed text is usually a few times smaller than its source. The room never
    // exceeds one byte past the cap, so a stream that would inflate to more is found out
    // when that byte is filled. zlib counts room in 32 bits.
    constexpr std::string::size_type kMostRoom = kMaxInflatedSize + 1;
    std::string inflated;
    std::string::size_type filled = 0;
    try {
        inflated.resize(std::min<std::string::size_type>(static_cast<std::string::size_type>(length) * 4, kMostRoom));
        for (;;) {
            const std::string::size_type room = std::min<std::string::size_type>(inflated.size() - filled, UINT_MAX);
            stream.next_out = reinterpret_cast<Bytef*>(&inflated[filled]);
            stream.avail_out = static_cast<uInt>(room);
            const int ret = inflate(&stream, Z_NO_FLUSH);
            assert(ret != Z_STREAM_ERROR && "ret != Z_STREAM_ERROR");
            filled += room - stream.avail_out;
            if (filled > kMaxInflatedSize) {
                engine::log("JsonUtil: packed data inflates past %zu bytes; taken as corrupt", kMaxInflatedSize);
                break;
            }
            if (ret == Z_STREAM_END) {
                inflateEnd(&stream);
                inflated.resize(filled);
                return inflated;
            }
            // A data or memory error, a wanted dictionary, or input that ends before the
            // stream does (no progress possible, or room left over with all input used).
            const bool inputUsedUp = stream.avail_in == 0 && stream.avail_out != 0;
            if (ret != Z_OK || inputUsedUp) break;
            if (filled == inflated.size()) inflated.resize(std::min(inflated.size() * 2, kMostRoom));
        }
    } catch (const std::bad_alloc&) {
        // Out of memory counts as a memory error: no partial result.
    }
    inflateEnd(&stream);
    return "";
}

// The classic reader and styled writer are the formats stored files and scripts expect.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

Json::Value JsonUtil::JsonFromJsonStr(const char* text) {
    Json::Value value;
    Json::Reader reader;
    if (!reader.parse(text, value, true)) return failureValue();
    return value;
}

std::string JsonUtil::JsonToJsonStr(Json::Value value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

#pragma GCC diagnostic pop
