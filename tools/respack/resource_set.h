// The one-shot form of publishing, kept for scripts that use it: one resource set written
// into an output folder, listed against the set before it only.
//
// Publishing gives every file of the source directory its version, copies the new and
// changed files under their download names into download/, and writes the resource list
// the version check answers with (the files that differ from the previous set in
// "modify", the ones it no longer has in "delete", their total size, the set's version
// and sequence number) and the full set (resource_set.json: every file with its version),
// to publish the next one against. A release store (release_store.h) serves clients at
// every version instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "resource_list.h"

namespace respack {

struct PublishOptions {
    std::string source;              // the set's files, by logical name
    std::string output;              // gets download/, resource_list.json, resource_set.json
    std::string version;             // the set's version text
    int indx = 1;                    // its sequence number; larger is newer
    std::string shortVersion;        // shown to players
    std::string downloadDir;         // download base without scheme, ending in "/"
    std::string previousSet;         // resource_set.json of the set before, or empty
    bool signScripts = false;        // encipher ".lua" files with the build's script key
    bool discardEarlier = false;     // "exception": clients drop every earlier download
};

struct PublishResult {
    Versions full;                   // every file of the set
    Versions added;                  // not in the previous set
    Versions changed;                // in it with another version
    std::vector<std::string> deleted;
    long long modifiedBytes = 0;     // bytes of the added and changed files
};

// Publishes; on failure returns nothing and fills error. Refused: a previous set that is
// not a resource_set.json, an indx not larger than the previous list's, a download
// directory the client cannot use.
std::optional<PublishResult> publish(const PublishOptions& options, std::string& error);

}  // namespace respack
