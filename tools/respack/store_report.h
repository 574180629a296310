// What an operator reads about a release store: its history and what a client at one
// version downloads to reach a set. Texts for the terminal; pure.
#pragma once

#include <optional>
#include <string>

#include "release_store.h"
#include "store_lists.h"

namespace respack {

// "3 added, 1 changed, 0 deleted, 1.2 KB to download".
std::string changeSummary(const SetChanges& changes);

// The sets newest first, one line each: version, indx, time, files and their size, the
// changes against the set before, the notes; then the packaged sets.
std::string historyText(const ReleaseStore& store);

// What a client at version `from` downloads and deletes to reach the set `to`: a summary
// line, then "+ name  size" for added, "~ name  size" for changed and "- name" for
// deleted files. A `from` the store does not know gets the full set, as its list does.
// Nothing, with r_error, when `to` is not in the store.
std::optional<std::string> diffText(const ReleaseStore& store, const std::string& from, const std::string& to,
                                    std::string& r_error);

}  // namespace respack
