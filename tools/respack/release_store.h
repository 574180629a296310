// A release store: every resource set ever published, in order, with one download tree
// shared by all of them, and the resource list for a client at any version (README.md
// beside this file gives the layout and every file's JSON shape).
//
// This unit owns the store's record, store.json: reading it with every part checked, and
// writing it back. What is derived from it (the lists, the manifests) is written by
// store_publish.h. Not safe for two publishes at once; any thread otherwise.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>
#include <json/value.h>

namespace respack {

struct StoredFile {
    std::string digest;   // md5 of the bytes as published: the file's version
    long long size = 0;   // bytes of the download
};
// Logical name to file.
using SetFiles = std::map<std::string, StoredFile>;

struct SetRecord {
    std::string version;       // unique in the store; what a client at this set sends
    int indx = 0;              // grows from set to set
    std::string shortVersion;  // shown to players
    std::string time;          // when published, UTC, "2026-12-25T01:02:03Z"
    std::string notes;         // the operator's words
    std::string rollbackOf;    // the version whose files a rollback repeats, or empty
    SetFiles files;
};

struct ReleaseStore {
    std::string downloadDir;          // "download_dir" of every list
    std::vector<SetRecord> sets;      // oldest first; the last is the newest
    std::vector<SetRecord> packaged;  // the sets app builds ship

    const SetRecord* newest() const { return sets.empty() ? nullptr : &sets.back(); }
    // A published or packaged set by version, or null.
    const SetRecord* find(const std::string& version) const;
};

// Where the parts of a store live below its directory.
namespace store_paths {
std::string record(const std::string& store);            // store.json
std::string lists(const std::string& store);             // lists.json
std::string manifestSettings(const std::string& store);  // manifest.json
std::string webRoot(const std::string& store);           // www/
std::string downloadTree(const std::string& store);      // www/download/
}  // namespace store_paths

// The store in directory; an empty store when the directory has no store.json yet.
// Nothing, with r_error naming the fault, when the path is not a directory or store.json
// is not a store's record.
std::optional<ReleaseStore> loadStore(const std::string& directory, std::string& r_error);
bool saveStore(const std::string& directory, const ReleaseStore& store, std::string& r_error);

// The text of "time": now, in UTC.
std::string timeNow();

}  // namespace respack
