/*
 * Checks that the release pool defers releases until it is drained, and drops exactly one
 * reference for each time an object was added. Probes write their name to a list when they are
 * deleted, so the tests can see the moment and the order of deletion as well as the counts. The
 * pool is shared by the process, so each test starts and ends with a drain.
 */
#include "engine/base/release_pool.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "engine/base/ref.h"

namespace {

using engine::ReleasePool;

// An engine object that reports its deletion and can run an action from its destructor.
class Probe : public engine::Ref {
public:
    // The list is borrowed and has to outlive the probe, whose destructor writes to it.
    explicit Probe(std::vector<std::string>* deaths, std::string name, std::function<void()> onDeath = {})
        : deaths_(deaths), name_(std::move(name)), onDeath_(std::move(onDeath)) {}
    ~Probe() override {
        deaths_->push_back(name_);
        // Runs after the name is recorded, so anything deleted by the action appears later in the
        // list.
        if (onDeath_) onDeath_();
    }

private:
    std::vector<std::string>* deaths_;
    std::string name_;
    std::function<void()> onDeath_;
};

class ReleasePoolTest : public ::testing::Test {
protected:
    void SetUp() override { ReleasePool::getInstance().drain(); }
    // Probes still in the pool die here, while deaths exists to take their names.
    void TearDown() override { ReleasePool::getInstance().drain(); }
    std::vector<std::string> deaths;
};

TEST_F(ReleasePoolTest, DrainDeletesUnretainedObjectsInOrderOfAddition) {
    (new Probe(&deaths, "first"))->autorelease();
    (new Probe(&deaths, "second"))->autorelease();
    EXPECT_TRUE(deaths.empty());
    ReleasePool::getInstance().drain();
    EXPECT_EQ(deaths, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ReleasePool::getInstance().size(), 0u);
}

TEST_F(ReleasePoolTest, CountDropsAtDrainNotBefore) {
    auto* kept = new Probe(&deaths, "kept");
    kept->autorelease();
    kept->retain();
    // A new object starts at 1, and autorelease leaves that unchanged; only the retain brings it
    // to 2.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    EXPECT_TRUE(ReleasePool::getInstance().contains(kept));

    ReleasePool::getInstance().drain();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(ReleasePool::getInstance().contains(kept));
    EXPECT_TRUE(deaths.empty());

    kept->release();
    EXPECT_EQ(deaths, std::vector<std::string>{"kept"});
}

TEST_F(ReleasePoolTest, ObjectAutoreleasedTwiceIsReleasedTwice) {
    auto* twice = new Probe(&deaths, "twice");
    // Two pool entries mean two releases. This extra reference pays for the second, which would
    // otherwise hit a deleted object.
    twice->retain();
    twice->autorelease();
    twice->autorelease();
    EXPECT_EQ(ReleasePool::getInstance().size(), 2u);
    ReleasePool::getInstance().drain();
    EXPECT_EQ(deaths, std::vector<std::string>{"twice"});
}

TEST_F(ReleasePoolTest, ObjectAutoreleasedDuringDrainWaitsForNextDrain) {
    std::vector<std::string>* log = &deaths;
    auto* orphan = new Probe(log, "orphan");
    // The orphan enters the pool only from the parent's destructor, that is, in the middle of the
    // first drain.
    auto* parent = new Probe(log, "parent", [orphan] { orphan->autorelease(); });
    parent->autorelease();

    ReleasePool::getInstance().drain();
    EXPECT_EQ(deaths, std::vector<std::string>{"parent"});
    EXPECT_TRUE(ReleasePool::getInstance().contains(orphan));
    // Still the initial reference: the running drain has not released the newcomer.
    EXPECT_EQ(orphan->getReferenceCount(), 1u);

    ReleasePool::getInstance().drain();
    EXPECT_EQ(deaths, (std::vector<std::string>{"parent", "orphan"}));
}

TEST_F(ReleasePoolTest, RefPtrKeepsAutoreleasedObjectAliveAcrossDrain) {
    engine::RefPtr<Probe> holder;
    {
        auto* probe = new Probe(&deaths, "held");
        probe->autorelease();
        // The holder adds its own reference, making 2; the drain takes the pool's and leaves 1.
        holder.reset(probe);
    }
    ReleasePool::getInstance().drain();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->getReferenceCount(), 1u);
    holder.reset();
    EXPECT_EQ(deaths, std::vector<std::string>{"held"});
}

}  // namespace
