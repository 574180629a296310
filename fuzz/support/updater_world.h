// The updater as the fuzz targets drive it, one input at a time: the sandbox with the
// config and language tables in its packaged root, the updater's fetches recorded instead
// of sent and answered by the target, and afterwards everything the update left in the
// process reset (the updater and the singletons it reaches, its globals, the version map,
// queued main-thread work and deferred releases), the writable directory emptied and the
// sandbox checked for files written outside it.
#pragma once

#include <string>
#include <vector>

#include "LoaderFetch.h"

class LoaderManager;

namespace fuzz_support {

// Every file fetch is answered with this body. A list that names a file at its digest
// makes the updater store and journal it; any other version fails the digest check.
constexpr char kFileBody[] = "x";
constexpr char kFileBodyDigest[] = "9dd4e461268c8034f5c8564e155c67a6";

class UpdaterWorld {
public:
    UpdaterWorld();
    ~UpdaterWorld();
    UpdaterWorld(const UpdaterWorld&) = delete;
    UpdaterWorld& operator=(const UpdaterWorld&) = delete;

    LoaderManager* loader();
    // Answers the fetches recorded so far and those the answers lead to, in order, at
    // most `most` of them: manifests with manifestBody, files with kFileBody.
    void answerFetches(const std::string& manifestBody, int most);

private:
    struct Fetch {
        LoaderFetchKind kind;
        std::string tag;
    };
    std::vector<Fetch> fetches_;
};

}  // namespace fuzz_support
