/*
 * Exercises the event dispatcher with real listeners, scene nodes and synthetic touches. The
 * helpers build listeners that append a label to a shared log when called; a test registers them,
 * dispatches, and compares the log with the expected sequence, which checks both who was called
 * and in what order. The fixture first sets a scene running, since a listener tied to a node is
 * offered events only while that node is running, visible and unpaused. Custom events cover
 * ordering, removal, nesting and stopping; touches cover claiming, swallowing and how long a claim
 * lasts.
 */
#include "engine/base/event_dispatcher.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "engine/2d/layer.h"
#include "engine/2d/scene.h"
#include "engine/base/event_custom.h"
#include "engine/base/event_listener_custom.h"
#include "engine/platform/event_listener_touch.h"
#include "engine/platform/event_touch.h"
#include "engine/platform/touch.h"
#include "frame_loop_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;
using engine_test::FrameLoopTest;

// The helpers' listeners capture this and write to calls, so they must not fire after the fixture
// is gone. The base TearDown resets the director while the members here still exist.
class EventDispatcherTest : public FrameLoopTest {
protected:
    void SetUp() override {
        // The base step resets the director and gives it a view, so it has to run before a scene
        // is handed over.
        FrameLoopTest::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
    }

    // The label is captured by value, so the listener does not depend on the caller's string. The
    // default name is the one most dispatches here use.
    EventListenerCustom* custom(const std::string& label, const std::string& name = "ping") {
        return EventListenerCustom::create(name, [this, label](EventCustom*) { calls.push_back(label); });
    }

    // A touch listener that records every phase it gets under label and claims when asked.
    EventListenerTouchOneByOne* touchRecorder(const std::string& label, bool claims, bool swallows = true) {
        auto* listener = EventListenerTouchOneByOne::create();
        // Set for both values, so no test depends on the listener's default.
        listener->setSwallowTouches(swallows);
        // The returned value is the claim: only with true does this listener get the later phases
        // of the same touch.
        listener->onTouchBegan = [this, label, claims](Touch*, Event*) {
            calls.push_back(label + " began");
            return claims;
        };
        listener->onTouchMoved = [this, label](Touch*, Event*) { calls.push_back(label + " moved"); };
        listener->onTouchEnded = [this, label](Touch*, Event*) { calls.push_back(label + " ended"); };
        listener->onTouchCancelled = [this, label](Touch*, Event*) { calls.push_back(label + " cancelled"); };
        return listener;
    }

    // Plays the view's part: a finger down makes a new Touch, later phases reuse it.
    void touch(EventTouch::Phase phase, int id = 1) {
        if (phase == EventTouch::Phase::Began) {
            // emplace leaves an existing entry as it is, so without the erase a second Began with
            // this id would reuse the old Touch.
            fingers.erase(id);
            fingers.emplace(id, Touch(id, Vec2(10, 10)));
        }
        // at throws if this id had no Began before, so a later phase cannot invent a finger.
        // Entries stay after Ended and Cancelled, which lets a test send a stray phase afterwards.
        EventTouch event(phase, &fingers.at(id));
        dispatcher()->dispatchEvent(&event);
    }

    // Attaches the node to the running scene at once, which its listeners need in order to be
    // called. Among nodes of equal z, the one made later is on top.
    Node* childOfScene(int z = 0) {
        Node* node = Node::create();
        scene->addChild(node, z);
        return node;
    }

    Scene* scene = nullptr;
    // Labels in call order, over all dispatches of a test unless it clears them in between.
    std::vector<std::string> calls;
    // Touches by platform id, kept between phases so that a Moved or Ended carries the same object
    // as its Began.
    std::map<int, Touch> fingers;
};

TEST_F(EventDispatcherTest, CustomEventsReachListenersOfTheirNameWithTheUserData) {
    int payload = 5;
    void* received = nullptr;
    dispatcher()->addCustomListener("ping", [&](EventCustom* event) { received = event->getUserData(); });
    dispatcher()->addFixedPriorityListener(custom("other", "pong"), 1);
    dispatcher()->dispatchCustomEvent("ping", &payload);
    // The payload travels as a bare pointer, so the address is compared and not the value 5.
    EXPECT_EQ(received, &payload);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, OrderIsNegativeFixedThenSceneGraphTopFirstThenPositiveFixed) {
    Node* below = childOfScene(0);
    Node* above = childOfScene(0);    // same z, later arrival: drawn on top
    Node* behind = childOfScene(-1);  // drawn before the scene itself
    // Registration order differs from the expected order, so the result has to come from sorting:
    // -5, then the two at -1 as registered, then the nodes from top to bottom, then 1 and 2.
    dispatcher()->addFixedPriorityListener(custom("fixed+2"), 2);
    dispatcher()->addSceneGraphListener(custom("below"), below);
    dispatcher()->addFixedPriorityListener(custom("fixed-1 first"), -1);
    dispatcher()->addFixedPriorityListener(custom("fixed+1"), 1);
    dispatcher()->addSceneGraphListener(custom("scene"), scene);
    dispatcher()->addSceneGraphListener(custom("behind"), behind);
    dispatcher()->addSceneGraphListener(custom("above"), above);
    dispatcher()->addFixedPriorityListener(custom("fixed-1 second"), -1);
    dispatcher()->addFixedPriorityListener(custom("fixed-5"), -5);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed-5", "fixed-1 first", "fixed-1 second", "above", "below", "scene",
                                               "behind", "fixed+1", "fixed+2"}));
}

TEST_F(EventDispatcherTest, NestedChildrenComeBeforeTheirParentAndAfterLaterSiblings) {
    Node* first = childOfScene();
    Node* second = childOfScene();
    Node* childOfFirst = Node::create();
    first->addChild(childOfFirst);
    dispatcher()->addSceneGraphListener(custom("first"), first);
    dispatcher()->addSceneGraphListener(custom("childOfFirst"), childOfFirst);
    dispatcher()->addSceneGraphListener(custom("second"), second);
    dispatcher()->dispatchCustomEvent("ping");
    // Drawing goes first, childOfFirst, second, and events go the opposite way. The later sibling
    // therefore precedes the whole subtree of the earlier one.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "childOfFirst", "first"}));
}

TEST_F(EventDispatcherTest, OnlyRunningVisibleUnpausedNodesGetSceneGraphEvents) {
    Node* hiddenParent = childOfScene();
    Node* underHidden = Node::create();
    hiddenParent->addChild(underHidden);
    hiddenParent->setVisible(false);
    // This node gets no parent, so it is not running and its listener stays silent in both
    // dispatches.
    Node* detached = Node::create();
    Node* paused = childOfScene();
    dispatcher()->addSceneGraphListener(custom("under hidden"), underHidden);
    dispatcher()->addSceneGraphListener(custom("detached"), detached);
    dispatcher()->addSceneGraphListener(custom("paused"), paused);
    // Paused after its listener was registered, so the dispatcher has to follow later changes of
    // state too.
    paused->pause();
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_TRUE(calls.empty());
    hiddenParent->setVisible(true);
    paused->resume();
    dispatcher()->dispatchCustomEvent("ping");
    // The node of "paused" joined the scene after hiddenParent with the same z, so it is on top
    // and comes first.
    EXPECT_EQ(calls, (std::vector<std::string>{"paused", "under hidden"}));
}

TEST_F(EventDispatcherTest, ListenersRemovedDuringADispatchAreNotCalledAndAddedOnesWait) {
    EventListenerCustom* victim = custom("victim");
    dispatcher()->addCustomListener("ping", [&](EventCustom*) {
        calls.push_back("remover");
        // The victim, at priority 2, would be called right after this callback at priority 1, so
        // the removal has to take effect within the running dispatch.
        dispatcher()->removeListener(victim);
        dispatcher()->addFixedPriorityListener(custom("late"), 5);
    }, 1);
    dispatcher()->addFixedPriorityListener(victim, 2);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, std::vector<std::string>{"remover"});
    EXPECT_FALSE(victim->isRegistered());
    calls.clear();
    dispatcher()->dispatchCustomEvent("ping");
    // The remover runs again and adds another late listener, but that one has to wait as well, so
    // the label appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "late"}));
}

TEST_F(EventDispatcherTest, ListenerRemovingItselfAndItsNodeDuringDispatchIsSafe) {
    Node* node = childOfScene();
    dispatcher()->addSceneGraphListener(EventListenerCustom::create("ping", [&](EventCustom*) {
        calls.push_back("once");
        // The node and its listener are taken out while the listener's own callback is running, so
        // the callback has to stay valid until it returns.
        node->removeFromParent(true);
    }), node);
    dispatcher()->dispatchCustomEvent("ping");
    stepFrames(1);  // the node dies with the pool
    // A registration left behind by the dead node would show here as a second "once".
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, std::vector<std::string>{"once"});
}

TEST_F(EventDispatcherTest, NestedDispatchRunsInsideTheOuterOne) {
    dispatcher()->addCustomListener("outer", [&](EventCustom*) {
        calls.push_back("outer 1");
        // The inner dispatch finishes before this call returns, so its label lands between the two
        // outer ones.
        dispatcher()->dispatchCustomEvent("inner");
    }, 1);
    dispatcher()->addFixedPriorityListener(custom("outer 2", "outer"), 2);
    dispatcher()->addFixedPriorityListener(custom("inner", "inner"), 1);
    dispatcher()->dispatchCustomEvent("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 1", "inner", "outer 2"}));
}

TEST_F(EventDispatcherTest, StoppedEventGoesNoFurther) {
    dispatcher()->addCustomListener("ping", [&](EventCustom* event) {
        calls.push_back("stopper");
        // The listener at priority 1 comes later than this one at -1 and is therefore cut off.
        event->stopPropagation();
    }, -1);
    dispatcher()->addFixedPriorityListener(custom("after"), 1);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, std::vector<std::string>{"stopper"});
}

TEST_F(EventDispatcherTest, InvalidRegistrationsAreRefusedWithALogLine) {
    test_support::LogCapture capture;
    EventListenerCustom* listener = custom("x");
    // Negative priorities run before the scene graph and positive ones after it; 0 would name
    // neither side and is refused.
    dispatcher()->addFixedPriorityListener(listener, 0);
    EXPECT_FALSE(listener->isRegistered());
    dispatcher()->addFixedPriorityListener(listener, 1);
    // The listener was registered one line earlier, so this is refused and its priority stays 1.
    dispatcher()->addSceneGraphListener(listener, scene);
    dispatcher()->addSceneGraphListener(custom("y"), nullptr);
    EXPECT_EQ(listener->getFixedPriority(), 1);
    // Three refusals give three lines in call order; the accepted registration logs nothing.
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"EVENT: fixed-priority listener refused (null, priority 0, or registered already)",
                                        "EVENT: scene-graph listener refused (null, or registered already)",
                                        "EVENT: scene-graph listener refused (null, or registered already)"}));
}

TEST_F(EventDispatcherTest, RemovingCustomListenersByName) {
    dispatcher()->addFixedPriorityListener(custom("a"), 1);
    dispatcher()->addSceneGraphListener(custom("b"), scene);
    dispatcher()->addFixedPriorityListener(custom("other", "pong"), 1);
    // Removal by name covers fixed and scene-graph listeners alike, and leaves those of other
    // names registered.
    dispatcher()->removeCustomListeners("ping");
    dispatcher()->dispatchCustomEvent("ping");
    dispatcher()->dispatchCustomEvent("pong");
    EXPECT_EQ(calls, std::vector<std::string>{"other"});
}

// --- touches ---------------------------------------------------------------------------

TEST_F(EventDispatcherTest, SwallowingFixedListenerKeepsClaimedTouchesFromLowerOnes) {
    // Priority -1 puts this listener ahead of the node's. Its swallowed claim keeps the node out
    // of all three phases, not only the first.
    dispatcher()->addFixedPriorityListener(touchRecorder("top", true), -1);
    dispatcher()->addSceneGraphListener(touchRecorder("node", true), childOfScene());
    touch(EventTouch::Phase::Began);
    touch(EventTouch::Phase::Moved);
    touch(EventTouch::Phase::Ended);
    EXPECT_EQ(calls, (std::vector<std::string>{"top began", "top moved", "top ended"}));
}

TEST_F(EventDispatcherTest, NonSwallowingClaimLetsLowerListenersClaimToo) {
    // A claim without swallowing still follows the touch, so the watcher gets the end, while the
    // node is offered the Began and makes a claim of its own.
    dispatcher()->addFixedPriorityListener(touchRecorder("watcher", true, false), -1);
    dispatcher()->addSceneGraphListener(touchRecorder("node", true), childOfScene());
    touch(EventTouch::Phase::Began);
    touch(EventTouch::Phase::Ended);
    EXPECT_EQ(calls, (std::vector<std::string>{"watcher began", "node began", "watcher ended", "node ended"}));
}

TEST_F(EventDispatcherTest, OnlyClaimersGetMovesEndsAndCancellations) {
    // With z 1 the declining listener is asked first, and its refusal lets the touch go on to the
    // one below.
    dispatcher()->addSceneGraphListener(touchRecorder("declines", false), childOfScene(1));
    dispatcher()->addSceneGraphListener(touchRecorder("claims", true), childOfScene(0));
    touch(EventTouch::Phase::Began, 1);
    touch(EventTouch::Phase::Moved, 1);
    touch(EventTouch::Phase::Cancelled, 1);
    touch(EventTouch::Phase::Moved, 1);  // the claim ended with the cancellation
    EXPECT_EQ(calls, (std::vector<std::string>{"declines began", "claims began", "claims moved", "claims cancelled"}));
}

TEST_F(EventDispatcherTest, ClaimWhoseEndWasMissedDoesNotCatchTheNextFingerWithThatId) {
    Node* node = childOfScene();
    bool claims = true;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return claims; };
    listener->onTouchMoved = [&](Touch*, Event*) { calls.push_back("moved"); };
    dispatcher()->addSceneGraphListener(listener, node);
    touch(EventTouch::Phase::Began, 1);
    // Hiding the node makes the dispatcher skip its listener, so the claim on id 1 is not closed
    // by the Ended that follows.
    node->setVisible(false);
    touch(EventTouch::Phase::Ended, 1);  // not offered: the node is hidden
    node->setVisible(true);
    // The callback reads this by reference, so the same listener now declines.
    claims = false;
    touch(EventTouch::Phase::Began, 1);  // a new finger, same platform id, declined
    // If the first finger's claim still stood for id 1, this move would be delivered.
    touch(EventTouch::Phase::Moved, 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, SwallowingTopLayerKeepsTouchesFromANodeBelow) {
    // The loading-screen arrangement: a full-window layer above the game claims everything.
    struct Cover : Layer {
        // Claims each touch and does nothing more with it. The swallowing comes from the layer's
        // own touch setup, as the test sets up no listener for it.
        bool onTouchBegan(Touch*, Event*) override { return true; }
    };
    Node* button = childOfScene(0);
    auto* buttonListener = touchRecorder("button", true);
    dispatcher()->addSceneGraphListener(buttonListener, button);
    std::unique_ptr<Cover> made(new Cover());
    Cover* cover = made.get();
    // Ownership passes from the unique_ptr to the release pool; without release() both would
    // delete the layer. The scene takes it below before any frame is stepped.
    made.release()->autorelease();
    cover->init();
    cover->setTouchEnabled(true);
    scene->addChild(cover, 0);  // later arrival: on top of the button
    touch(EventTouch::Phase::Began);
    touch(EventTouch::Phase::Ended);
    EXPECT_TRUE(calls.empty());

    // The button's listener stayed registered all along, so it is offered the next finger as soon
    // as the cover is gone. That Began makes a new Touch, separate from the one the cover claimed.
    cover->removeFromParent();
    touch(EventTouch::Phase::Began);
    EXPECT_EQ(calls, std::vector<std::string>{"button began"});
}

}  // namespace
