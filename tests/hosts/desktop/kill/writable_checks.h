// What the writable directory holds after an update was cut at some instant, checked
// against the published set. Each check returns its findings, one text per file at fault,
// so a failing test names all of them; an empty list means sound.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>
#include <json/value.h>

namespace kill_test {

using Versions = std::map<std::string, std::string>;  // logical name -> MD5 of its bytes

extern const char* const kJournalName;
extern const char* const kStoredListName;

// A private base32 JSON file as the core stores lists and the journal: nothing when the
// file is missing, the JSON integer -1 when it does not decode to JSON.
std::optional<Json::Value> readStoredJson(const std::string& path);

// Whether the journal in the writable directory has an entry for the file at the version.
class JournalEntries {
public:
    explicit JournalEntries(const std::string& writable);
    bool has(const std::string& name, const std::string& version) const;

private:
    Json::Value journal_;
};

// The writable directory of the published set, checked again after every kill. A file's
// digest is kept while its inode, size and change time stay the same, so each check only
// reads what was written since the last one.
class WritableDirectory {
public:
    // writable ends with "/".
    WritableDirectory(std::string writable, const Versions& set) : writable_(std::move(writable)), set_(set) {}

    // The journal decodes to null or an object, and each entry's file of the set is on disk
    // under its local name with the entry's digest and byte count.
    std::vector<std::string> journalFaults();
    // A file of the set under its final (local) name holds exactly the bytes of its
    // version. With allPresent, a missing file is a fault too.
    std::vector<std::string> finalNameFaults(bool allPresent);
    // Files that are neither a file of the set under its local name, nor the journal, nor
    // the stored local resource list; relative names.
    std::vector<std::string> strayFiles() const;

private:
    struct Digest {
        ino_t inode = 0;
        off_t size = 0;
        long long changedNanoseconds = 0;
        std::string md5;
    };
    // Nothing when the file is missing.
    const Digest* digestOf(const std::string& localName);

    std::string writable_;
    const Versions& set_;
    std::map<std::string, Digest> digests_;  // by local name
};

// A temporary file of an atomic write that did not finish ("<target>.tmp-<pid>-<n>").
bool isInterruptedWriteTemporary(const std::string& name);

}  // namespace kill_test
