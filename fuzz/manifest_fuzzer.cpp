// The first manifest into the updater: any body as the answer to its manifest fetch, and
// again to each fetch that leads to (a sandbox manifest, a repeat). A manifest that names
// a game server starts the version check through the game-server queue, whose transfer
// never leaves the process (support/no_network.cpp).
#include <cstdint>
#include <string>

#include "LoaderManager.h"
#include "support/updater_world.h"

namespace {

// Repeats and sandbox manifests are bounded by the updater itself; this only keeps an
// input fast.
constexpr int kMostAnswers = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::UpdaterWorld world;
    const std::string body(reinterpret_cast<const char*>(data), size);
    world.loader()->initLoadRes(false);
    world.answerFetches(body, kMostAnswers);
    return 0;
}
