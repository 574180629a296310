// A client's writable directory as the real updater leaves it: resource sets published
// into a release store with vellum-respack's library, the dev server in this process on
// a free loopback port answering the version check from the store and serving its
// download tree, and the updater run through whole launches on one writable directory.
// The package holds the picture that the last set ships unchanged, and is registered in
// the store, so a client still on its package gets exactly the changes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Classes_integration/loader_server_fixture.h"
#include "support/temp_dir.h"

namespace inspect_test {

using Contents = std::map<std::string, std::string>;  // logical name to bytes

// 1.1 -> 1.2: every file changes, ui/gone.png goes, ui/new.png comes. 1.3: the picture as
// the app packages it, config/item.json and ui/gone.png back as in 1.1, ui/new.png changed.
extern const Contents kSets[3];
extern const char* const kVersions[3];

class InspectedClient : public loader_integration::LoaderServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Publishes the sets up to number `last` (1 to 3) that are not yet in the store.
    void publishThrough(int last);
    // One launch of the game: the update, into the game, and the process ends.
    void runClient();
    // A client that updated at every set up to number `set` (0: never updated).
    void clientAt(int set);

    std::string writable() const { return sandbox.writable().path(); }
    std::string resources() const { return sandbox.packaged().path(); }
    std::string storeDir() const { return store.path(); }

    test_support::TempDir store;
    test_support::TempDir sources;

private:
    std::unique_ptr<messaging_integration::ServerThread> server_;
    int published_ = 0;
};

}  // namespace inspect_test
