// The resource lists a release store answers version checks with: for a client at any
// set the store knows, the files added or changed since that set and the names removed;
// for any other version, every file of the newest set with "exception" set, so the client
// first drops what it downloaded before. Pure; any thread.
#pragma once

#include <string>
#include <json/value.h>

#include "release_store.h"
#include "resource_list.h"

namespace respack {

// What a client holding one set does to hold another.
struct SetChanges {
    Versions added;            // in the target only: name to its digest there
    Versions changed;          // in both with other digests: name to the target's digest
    Versions deleted;          // in the client's set only: name to the digest it had
    long long downloadBytes = 0;  // sizes of the added and changed files in the target
};

SetChanges changesBetween(const SetFiles& from, const SetFiles& to);

// The list taking a client at `from` (null: a version the store does not know) to `to`.
Json::Value listBetween(const SetRecord* from, const SetRecord& to, const std::string& downloadDir);

// lists.json of a store with at least one set.
Json::Value storeLists(const ReleaseStore& store);

// The list in lists.json for a client that sent version; null when lists is not such a file.
Json::Value listForClient(const Json::Value& lists, const std::string& version);

}  // namespace respack
