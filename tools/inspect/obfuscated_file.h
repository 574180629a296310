// The client's obfuscated files read as the client reads them, through the core's own
// codecs: private base32 JSON files (the local resource lists, the download journal and
// the JSON files scripts save) and packed data files (zip+base32 JSON text). Either is
// read up to its first zero byte. Reading only; any file, by path.
#pragma once

#include <optional>
#include <string>
#include <json/value.h>

namespace inspect {

// PlainJson: a text holding a byte of 128 or more, which the private base32 reader passes
// through as it stands, so the client reads it as plain JSON (a file edited by hand).
enum class FileKind { PrivateBase32Json, PlainJson, PackedJson };

struct DecodedFile {
    FileKind kind;
    Json::Value value;
};

// "private base32 JSON", "plain JSON (read as it stands)", "packed (zip+base32) JSON".
const char* kindName(FileKind kind);

// The JSON value of a private base32 JSON file; nothing when it does not decode to JSON.
// As for the client, a file whose JSON is the bare number -1 reads as no JSON.
std::optional<Json::Value> readPrivateJson(const std::string& path);

// The file as whichever kind it decodes as; nothing when none, or when it is not a file.
std::optional<DecodedFile> decodeFile(const std::string& path);

}  // namespace inspect
