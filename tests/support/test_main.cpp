// The main of every test binary: after each test the deferred-release pool is drained, as
// the frame loop does at the end of a frame, so objects a test left to it are released
// while the engine is still whole (and leak checks see only real leaks).
#include <gtest/gtest.h>
#include "engine/base/release_pool.h"

namespace {

class DrainReleasePool : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::ReleasePool::getInstance().drain(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainReleasePool);
    return RUN_ALL_TESTS();
}
