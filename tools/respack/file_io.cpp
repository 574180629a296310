/*
 * Reads whole files as bytes and writes them by atomic replacement, with the JSON forms built on
 * those two functions.
 */
#include "file_io.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <json/reader.h>

#include "util/AtomicFile.h"
#include "util/json/JsonUtil.h"

namespace fs = std::filesystem;

namespace respack {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An empty file gives an empty string, so only a file that cannot be opened gives nothing.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::error_code ignored;
    const fs::path parent = fs::path(path).parent_path();
    // A bare file name has no parent to create. The error is ignored because a directory that is
    // still absent makes the replacement fail, and that result is returned.
    if (!parent.empty()) fs::create_directories(parent, ignored);
    return atomic_file::replace(path, bytes);
}

std::optional<Json::Value> readJsonFile(const std::string& path, std::string& r_error) {
    const auto text = readFile(path);
    if (!text) {
        r_error = "cannot read " + path;
        return std::nullopt;
    }
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string problems;
    // The parser works on the text's range directly, and its own messages go into the error.
    if (!reader->parse(text->data(), text->data() + text->size(), &value, &problems)) {
        r_error = path + " is not JSON: " + problems;
        return std::nullopt;
    }
    return value;
}

bool writeJsonFile(const std::string& path, const Json::Value& value) {
    return writeFile(path, JsonUtil::JsonToJsonStr(value));
}

}  // namespace respack
