// The files of a resource set as they are published: read from a source directory under
// their logical names (paths relative to it), scripts signed and enciphered when asked,
// each with its version, the MD5 digest of the published bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace respack {

struct SourceFile {
    std::string name;    // logical name
    std::string bytes;   // as published
    std::string digest;  // md5 of bytes: the file's version
};

// The published bytes of a file: ".lua" files signed and enciphered with the build's
// script key when signScripts is set, every other file unchanged.
std::string publishedBytes(const std::string& logicalName, const std::string& bytes, bool signScripts);

// Every regular file below directory, in name order. Nothing, with r_error, when the
// directory is missing, a file cannot be read, or a name is not a plain relative path.
std::optional<std::vector<SourceFile>> readSourceFiles(const std::string& directory, bool signScripts,
                                                       std::string& r_error);

}  // namespace respack
