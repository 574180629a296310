// Changing a release store: publishing a set, rolling back to an earlier one (its files
// published again as a new set), and registering the set an app build ships. Each change
// checks its inputs, writes the new downloads, the record, every client's list and the
// manifests, in that order (release_store.h); a refused change writes nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "release_store.h"
#include "store_lists.h"

namespace respack {

struct StorePublishOptions {
    std::string store;          // the store's directory; made on the first publish
    std::string source;         // the set's files, by logical name
    std::string version;        // new in the store
    std::optional<int> indx;    // default: one more than the last set's
    std::string shortVersion;   // default: the version
    std::string downloadDir;    // changes the store's; required on the first publish
    std::string notes;
    bool signScripts = false;   // encipher ".lua" files with the build's script key
};

struct RollbackOptions {
    std::string store;
    std::string to;             // the published set whose files come back
    std::string version;        // default: to + "-r" + the new indx
    std::optional<int> indx;    // default: one more than the last set's
    std::string notes;
};

struct PackagedOptions {
    std::string store;
    std::string resources;      // an app build's packaged resource directory
    std::string notes;
};

struct StoreUpdate {
    SetRecord record;                    // the set added
    SetChanges changes;                  // from the set before it (packaged: to the newest)
    std::vector<std::string> manifests;  // manifest files written below www/
};

std::optional<StoreUpdate> publishSet(const StorePublishOptions& options, std::string& r_error);
std::optional<StoreUpdate> rollbackSet(const RollbackOptions& options, std::string& r_error);
std::optional<StoreUpdate> registerPackaged(const PackagedOptions& options, std::string& r_error);

}  // namespace respack
