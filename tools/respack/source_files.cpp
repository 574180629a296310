/*
 * Reads a directory into memory as a sorted list of files ready to publish. readSourceFiles names
 * each file by its path below the directory, passes its bytes through publishedBytes and takes the
 * digest of the result. One refused name or unreadable file ends the whole read, with no partial
 * list returned.
 */
#include "source_files.h"

#include <algorithm>
#include <filesystem>

#include "build_settings.h"
#include "engine/script/xxtea.h"
#include "file_io.h"
#include "util/RelativePath.h"
#include "util/base64/MD5.h"

namespace fs = std::filesystem;

namespace respack {

namespace {

constexpr std::size_t kScriptSecretLength = 10;

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string publishedBytes(const std::string& logicalName, const std::string& bytes, bool signScripts) {
    if (!signScripts || !endsWith(logicalName, ".lua")) return bytes;
    // Exactly this many bytes are copied, with no stop at a NUL, so both constants must hold at
    // least 10.
    const std::string sign(build_settings::kScriptSign, kScriptSecretLength);
    const std::string key(build_settings::kScriptKey, kScriptSecretLength);
    return sign + engine::xxtea::encrypt(bytes, key);
}

std::optional<std::vector<SourceFile>> readSourceFiles(const std::string& directory, bool signScripts,
                                                       std::string& r_error) {
    std::error_code failure;
    if (!fs::is_directory(directory, failure)) {
        r_error = "no source directory " + directory;
        return std::nullopt;
    }
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(directory, failure)) {
        if (!entry.is_regular_file()) continue;
        SourceFile file;
        file.name = fs::relative(entry.path(), directory).generic_string();
        if (!isSafeRelativePath(file.name)) {
            r_error = "refused file name " + file.name;
            return std::nullopt;
        }
        const auto bytes = readFile(entry.path().string());
        if (!bytes) {
            r_error = "cannot read " + entry.path().string();
            return std::nullopt;
        }
        file.bytes = publishedBytes(file.name, *bytes, signScripts);
        // Taken after signing, so a script's digest depends on signScripts and matches the bytes
        // that are published.
        file.digest = md5(file.bytes);
        files.push_back(std::move(file));
    }
    // If the walk cannot start, the loop runs no times; without this test the result would look
    // like an empty directory.
    if (failure) {
        r_error = "cannot walk " + directory + ": " + failure.message();
        return std::nullopt;
    }
    // Directory order is unspecified; sorting makes the result the same from run to run.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.name < b.name; });
    return files;
}

}  // namespace respack
