/*
 * Checks how a notification centre delivers posts to callbacks registered under a target, a name
 * and an optional sender. Callbacks record a label or the object they were given, and comparing
 * the whole record shows missing, extra and misordered calls alike. Some tests add, remove or post
 * from inside a callback, where the list of observers changes while it is being walked.
 */
#include "engine/base/notification_center.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/base/ref.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;

class Object : public Ref {};

// Each test uses its own centre; the process-wide one is only a convenience accessor.
class NotificationCenterTest : public ::testing::Test {
protected:
    NotificationCenter center;
    std::vector<std::string> calls;
    // Only the addresses count, as targets; the values are not used.
    int a = 0, b = 0, c = 0;  // observer identities

    NotificationCenter::Callback record(const std::string& label) {
        return [this, label](Ref*) { calls.push_back(label); };
    }
};

TEST_F(NotificationCenterTest, ObserversAreCalledInRegistrationOrderForTheirNameOnly) {
    center.addObserver(&b, record("b"), "go");
    center.addObserver(&a, record("a"), "go");
    // Differs from "go" in case only, so names are matched case-sensitively.
    center.addObserver(&c, record("c"), "Go");
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST_F(NotificationCenterTest, IdenticalRegistrationIsRefusedAndOneRemovalClearsIt) {
    EXPECT_TRUE(center.addObserver(&a, record("a"), "go"));
    // The callback is not part of a registration's identity. Another one for the same target, name
    // and sender is refused, and the first stays in place.
    EXPECT_FALSE(center.addObserver(&a, record("again"), "go"));
    center.postNotification("go");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    center.removeObserver(&a, "go");
    EXPECT_FALSE(center.hasObserver(&a, "go"));
    center.postNotification("go");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

TEST_F(NotificationCenterTest, SenderFilterDecidesWhoIsCalledAndWithWhat) {
    Object sender, other;
    std::vector<std::pair<std::string, Ref*>> received;
    // The last argument limits this observer to posts from that sender; the next registration
    // leaves it out and accepts any.
    center.addObserver(&a, [&](Ref* object) { received.emplace_back("filtered", object); }, "go", &sender);
    center.addObserver(&b, [&](Ref* object) { received.emplace_back("open", object); }, "go");

    struct Case {
        Ref* posted;
        std::vector<std::pair<std::string, Ref*>> expected;
    };
    const Case cases[] = {
        {&sender, {{"filtered", &sender}, {"open", &sender}}},
        {&other, {{"open", &other}}},
        // A post without an object reaches the filtered observer too, with its own filter.
        {nullptr, {{"filtered", &sender}, {"open", nullptr}}},
    };
    for (const Case& c : cases) {
        // Both registrations last through all cases, so only the record has to start afresh.
        received.clear();
        center.postNotification("go", c.posted);
        EXPECT_EQ(received, c.expected);
    }
}

TEST_F(NotificationCenterTest, SameTargetAndNameWithAnotherSenderIsASecondRegistration) {
    Object one, two;
    EXPECT_TRUE(center.addObserver(&a, record("one"), "go", &one));
    EXPECT_TRUE(center.addObserver(&a, record("two"), "go", &two));
    // With no sender given, one call removes one registration, not both.
    center.removeObserver(&a, "go");  // the first one
    center.postNotification("go");
    EXPECT_EQ(calls, std::vector<std::string>{"two"});
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledByIt) {
    center.addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        center.removeObserver(&b, "go");
        // The running callback drops its own registration, so the centre has to keep the callable
        // alive until it returns.
        center.removeObserver(&a, "go");  // itself, while running
    }, "go");
    center.addObserver(&b, record("b"), "go");
    center.addObserver(&c, record("c"), "go");
    center.postNotification("go");
    center.postNotification("go");
    // The first post reaches a and c, skipping the removed b; the second finds only c.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostWaitsForTheNextPost) {
    center.addObserver(&a, [&](Ref*) {
        calls.push_back("a");
        // On the second post this runs again, but b is registered by then and the repeat is
        // refused, so b is called once and not twice.
        center.addObserver(&b, record("b"), "go");
    }, "go");
    center.postNotification("go");
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    center.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, NestedPostRunsToCompletionBeforeTheOuterGoesOn) {
    center.addObserver(&a, [&](Ref*) {
        calls.push_back("outer-a");
        // The inner post has reached its observer by the time this returns, so "inner-c" comes
        // before "outer-b".
        center.postNotification("inner");
    }, "outer");
    center.addObserver(&b, record("outer-b"), "outer");
    center.addObserver(&c, record("inner-c"), "inner");
    center.postNotification("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer-a", "inner-c", "outer-b"}));
}

TEST_F(NotificationCenterTest, RemoveAllObserversDropsEveryNameOfTheTarget) {
    center.addObserver(&a, record("x"), "x");
    center.addObserver(&a, record("y"), "y");
    center.addObserver(&b, record("bx"), "x");
    // The result counts the registrations dropped: two for a, while b keeps its own under "x".
    EXPECT_EQ(center.removeAllObservers(&a), 2);
    center.postNotification("x");
    center.postNotification("y");
    EXPECT_EQ(calls, std::vector<std::string>{"bx"});
}

}  // namespace
