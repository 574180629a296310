// What the writable directory holds after an update was cut at some instant, checked
// against the published set. Each check returns its findings, one text per file at fault,
// so a failing test names all of them; an empty list means sound.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>
#include <json/value.h>

namespace kill_test {

using Versions = std::map<std::string, std::string>;  // logical name -> MD5 of its bytes

extern const char* const kJournalName;
extern const char* const kStoredListName;

// A private base32 JSON file as the core stores lists and the journal: nothing when the
// file is missing, the JSON integer -1 when it does not decode to JSON.
std::optional<Json::Value> readStoredJson(const std::string& path);

// The journal decodes to null or an object, and each entry's file of the set is on disk
// under its local name with the entry's digest and byte count.
std::vector<std::string> journalFaults(const std::string& writable, const Versions& set);

// A file of the set under its final (local) name holds exactly the bytes of its version.
// With allPresent, a missing file is a fault too.
std::vector<std::string> finalNameFaults(const std::string& writable, const Versions& set, bool allPresent);

// Files under the writable directory that are neither a file of the set under its local
// name, nor the journal, nor the stored local resource list; relative names.
std::vector<std::string> strayFiles(const std::string& writable, const Versions& set);

// A temporary file of an atomic write that did not finish ("<target>.tmp-<pid>-<n>").
bool isInterruptedWriteTemporary(const std::string& name);

}  // namespace kill_test
