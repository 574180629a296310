// A client's state held against a release store: the list the store answers the
// client's version with (lists.json, as the version check would), and, name by name,
// whether what the game finds is the newest set's bytes. Reading only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "client_state.h"
#include "release_store.h"

namespace inspect {

struct StoreCheck {
    std::string store;
    respack::SetRecord newest;     // store.json's last set
    std::string listsNewest;       // the set lists.json leads to; differs after a cut publish

    // The answer to the client's version check.
    bool knownVersion = false;     // the store has a list for the client's version
    bool discardEarlier = false;   // "exception": the client first drops its downloads
    struct Fetch {
        std::string name;
        std::string digest;
        long long size = 0;        // from the newest set's record
        bool journalled = false;   // the journal holds digest + "_" + name
        CopyCheck copy;            // what is stored under the local name for digest now
    };
    std::vector<Fetch> fetch;
    long long fetchBytes = 0;
    std::vector<std::string> remove;  // names the list deletes

    // What the game finds under each logical name, against the newest set.
    struct Found {
        std::string name;
        std::string localName;     // the name the version map sends the game to
        std::string listed;        // the client's version map entry; empty when none
        std::string expected;      // the digest in the newest set; empty for an extra
        CopyCheck copy;
    };
    std::vector<Found> missing;    // in the newest set, nothing found
    std::vector<Found> stale;      // in the newest set, other bytes found
    std::vector<Found> extra;      // not in the newest set, yet the game finds a file

    bool inStep() const { return missing.empty() && stale.empty() && extra.empty(); }
};

// Nothing, with r_error, when the store cannot be read or has no set yet.
std::optional<StoreCheck> checkAgainstStore(const ClientState& client, const std::string& store,
                                            std::string& r_error);

}  // namespace inspect
