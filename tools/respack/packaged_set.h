// The set an app build ships, read from its packaged resource directory: what a client
// that still runs on the packaged resources finds under each logical name.
//
// With a packaged local list ("resList/localRes.myData"), its "version" and "indx" name
// the set and each file it lists is the one the version map points at: stored in the
// package under its local name, with the listed digest. Every other packaged file counts
// under its own name with the digest of its bytes. Without a local list the version is
// "" (what a client without any list sends) and the indx 0.
#pragma once

#include <optional>
#include <string>

#include "release_store.h"

namespace respack {

// The record (version, indx, short version, files); nothing, with r_error, when the
// directory is missing, the local list is unreadable, or a listed file is absent from the
// package or does not match its digest.
std::optional<SetRecord> readPackagedSet(const std::string& resources, std::string& r_error);

}  // namespace respack
