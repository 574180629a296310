/*
 * Exercises the scene tree node: child order and lookup, ownership, transforms, cascading colour
 * and opacity, and what happens to actions, timers and listeners when a node enters, leaves or
 * dies. Order is observed through a probe node that appends to a log owned by the fixture, so a
 * test compares whole sequences of calls. Tests of running state put a scene on the director and
 * step frames by hand. Stepping also drains the release pool, so a node held by nothing else is
 * gone after the first step.
 */
#include "engine/2d/node.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/2d/actions/delay_time.h"
#include "engine/2d/scene.h"
#include "engine/base/event_listener_custom.h"
#include "support/log_capture.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine_test::FrameLoopTest;

// A node that writes its label into a shared log when it draws, enters or exits.
class Probe : public Node {
public:
    // The private constructor rules out std::make_unique. The pool takes over the first reference,
    // so the caller gets a plain pointer it must not delete.
    static Probe* create(const std::string& label, std::vector<std::string>* log) {
        std::unique_ptr<Probe> probe(new Probe(label, log));
        probe->autorelease();
        return probe.release();
    }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override { log_->push_back(label_); }
    // The line is logged before the base call, which goes on to the children, so a parent appears
    // ahead of its children.
    void onEnter() override {
        log_->push_back("enter " + label_);
        Node::onEnter();
    }
    // Logging before the base call puts the parent first on exit too.
    void onExit() override {
        log_->push_back("exit " + label_);
        Node::onExit();
    }

private:
    Probe(std::string label, std::vector<std::string>* log) : label_(std::move(label)), log_(log) {}
    std::string label_;
    // Not owned: the vector has to outlive any draw, enter or exit call on the probe.
    std::vector<std::string>* log_;
};

std::vector<std::string> drawOrder(Node* root, std::vector<std::string>& log) {
    log.clear();
    // A null renderer works here because Probe::draw ignores its arguments; a node that really
    // draws needs a real one.
    root->visit(nullptr, engine::Mat4::identity(), 0);
    return log;
}

class NodeTest : public FrameLoopTest {
protected:
    std::vector<std::string> log;
};

// Both children at -1 come before the root, in the order they were added, then the root itself,
// then the two at 0, and last the one at 2.
TEST_F(NodeTest, ChildrenAreOrderedByZThenArrivalAndNegativeZDrawsFirst) {
    Probe* root = Probe::create("root", &log);
    root->addChild(Probe::create("a0", &log), 0);
    root->addChild(Probe::create("b-1", &log), -1);
    root->addChild(Probe::create("c2", &log), 2);
    root->addChild(Probe::create("d0", &log), 0);
    root->addChild(Probe::create("e-1", &log), -1);
    EXPECT_EQ(drawOrder(root, log), (std::vector<std::string>{"b-1", "e-1", "root", "a0", "d0", "c2"}));
}

TEST_F(NodeTest, ChangingZOrderMovesTheChildButKeepsItsArrival) {
    Probe* root = Probe::create("root", &log);
    Probe* first = Probe::create("first", &log);
    Probe* second = Probe::create("second", &log);
    root->addChild(first, 0);
    root->addChild(second, 1);
    first->setLocalZOrder(1);  // equal z now: arrival decides, first stays first
    EXPECT_EQ(drawOrder(root, log), (std::vector<std::string>{"root", "first", "second"}));
    // Now 2 is above 1, so z decides and arrival no longer matters.
    first->setLocalZOrder(2);
    EXPECT_EQ(drawOrder(root, log), (std::vector<std::string>{"root", "second", "first"}));
    // A negative z moves the child ahead of its parent, not just ahead of its sibling.
    first->setLocalZOrder(-5);
    EXPECT_EQ(drawOrder(root, log), (std::vector<std::string>{"first", "root", "second"}));
}

TEST_F(NodeTest, InvisibleNodeAndItsSubtreeAreNotVisited) {
    Probe* root = Probe::create("root", &log);
    Probe* hidden = Probe::create("hidden", &log);
    hidden->addChild(Probe::create("under-hidden", &log));
    root->addChild(hidden);
    root->addChild(Probe::create("shown", &log));
    hidden->setVisible(false);
    EXPECT_EQ(drawOrder(root, log), (std::vector<std::string>{"root", "shown"}));
}

TEST_F(NodeTest, TagsAndNamesFindTheFirstMatchingChild) {
    Node* root = Node::create();
    Node* tagged = Node::create();
    Node* named = Node::create();
    root->addChild(tagged, 0, 7);
    root->addChild(named, 0, std::string("title"));
    root->addChild(Node::create(), 1, 7);
    EXPECT_EQ(root->getChildByTag(7), tagged);
    EXPECT_EQ(root->getChildByName("title"), named);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    // Two children carry tag 7, and removal by tag takes only the first, which leaves two of the
    // three children.
    root->removeChildByTag(7);
    EXPECT_NE(root->getChildByTag(7), tagged);
    EXPECT_EQ(root->getChildrenCount(), 2u);
}

// The three refusals are a child that already has a parent, a node added to itself, and null. Each
// is logged and leaves the tree as it was, so the child stays with its first parent.
TEST_F(NodeTest, AddingAChildThatHasAParentOrItselfIsRefused) {
    test_support::LogCapture capture;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    a->addChild(a);
    a->addChild(nullptr);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(capture.linesStartingWith("NODE: addChild refused").size(), 3u);
}

TEST_F(NodeTest, ParentRetainsChildrenAndRemovalReleasesThem) {
    engine::RefPtr<Node> child(Node::create());
    Node* parent = Node::create();
    parent->addChild(child.get());
    EXPECT_EQ(child->getReferenceCount(), 3u);  // pool, holder, parent
    // Only the parent's reference goes away; the pool and the holder remain because no frame is
    // stepped in this test.
    child->removeFromParent();
    EXPECT_EQ(child->getReferenceCount(), 2u);
    EXPECT_EQ(child->getParent(), nullptr);
    parent->addChild(child.get());
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getReferenceCount(), 2u);
}

// --- transforms ------------------------------------------------------------------------

void expectNear(Vec2 actual, Vec2 expected) {
    // Matrix products in floats can be off by a rounding error, so points are compared within a
    // small tolerance.
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST_F(NodeTest, NodeToParentTranslatesScalesAndShiftsByTheAnchor) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(100, 50);
    node->setScale(2.f, 3.f);
    const engine::Mat4 transform = node->getNodeToParentTransform();
    expectNear(transform.transformPoint(Vec2(5, 10)), Vec2(100, 50));     // the anchor sits on the position
    // The corner lies (-5, -10) from the anchor; scaled by (2, 3) that is (-10, -30), and added to
    // the position (100, 50) it gives (90, 20).
    expectNear(transform.transformPoint(Vec2(0, 0)), Vec2(90, 20));
    expectNear(transform.transformPoint(Vec2(10, 20)), Vec2(110, 80));
    const Rect box = node->getBoundingBox();
    EXPECT_EQ(box, Rect(90, 20, 20, 60));
}

TEST_F(NodeTest, RotationIsClockwiseInDegrees) {
    Node* node = Node::create();
    node->setRotation(90.f);
    // With y pointing up, a clockwise quarter turn carries the point on the x axis down to (0,
    // -1).
    expectNear(node->getNodeToParentTransform().transformPoint(Vec2(1, 0)), Vec2(0, -1));
}

TEST_F(NodeTest, WorldAndNodeSpaceConvertThroughTheWholeChain) {
    Node* root = Node::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    root->addChild(parent);
    parent->addChild(child);
    root->setPosition(10, 10);
    parent->setPosition(100, 50);
    parent->setScale(2.f);
    child->setContentSize(Size(40, 40));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(20, 30);
    // child (0,0) -> parent (0,10) -> root (100, 70) -> world (110, 80)
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(110, 80));
    expectNear(child->convertToNodeSpace(Vec2(110, 80)), Vec2(0, 0));
    // The world point is (40, 40) beyond the child's origin at (110, 80), and the parent's scale
    // of 2 halves that to (20, 20).
    expectNear(child->convertToNodeSpace(Vec2(150, 120)), Vec2(20, 20));
    // The child's (20, 20) is its centre and therefore its anchor, so in the parent's space it
    // lands on the child's position (20, 30).
    expectNear(parent->convertToNodeSpace(child->convertToWorldSpace(Vec2(20, 20))), Vec2(20, 30));
}

// --- opacity and colour ----------------------------------------------------------------

TEST_F(NodeTest, OpacityCascadesOnlyFromParentsThatCascade) {
    // The middle node's flag decides whether the leaf is affected at all; the root's flag matters
    // only when the middle passes opacity on. With only the middle cascading, 200 * 128 / 255
    // gives 100 in integer division.
    struct Case {
        bool rootCascades;
        bool middleCascades;
        uint8_t expectedLeaf;
    };
    // Root 128, middle 128, leaf 200.
    const Case cases[] = {
        {true, true, uint8_t(200 * (128 * 128 / 255) / 255)},  // 200 * 64 / 255 = 50
        {false, true, uint8_t(200 * 128 / 255)},
        {true, false, 200},
        {false, false, 200},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        Node* middle = Node::create();
        Node* leaf = Node::create();
        root->addChild(middle);
        middle->addChild(leaf);
        root->setOpacity(128);
        middle->setOpacity(128);
        leaf->setOpacity(200);
        // The flags are set after the opacities, so switching a flag must itself refresh what the
        // descendants display.
        root->setCascadeOpacityEnabled(c.rootCascades);
        middle->setCascadeOpacityEnabled(c.middleCascades);
        EXPECT_EQ(leaf->getDisplayedOpacity(), c.expectedLeaf) << c.rootCascades << c.middleCascades;
        // Cascading changes only the displayed value; the leaf's own opacity is kept.
        EXPECT_EQ(leaf->getOpacity(), 200);
    }
}

TEST_F(NodeTest, CascadedOpacityFollowsAFadingParent) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    // Coming back from 0 works only if the displayed value is computed from the child's own
    // opacity. Scaling the last displayed value would leave it stuck at 0.
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, ColourCascadesPerChannel) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setColor(engine::Color3B{255, 128, 0});
    child->setColor(engine::Color3B{100, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), (engine::Color3B{100, 255, 255}));
    parent->setCascadeColorEnabled(true);
    // Red is 100 * 255 / 255 = 100, green 255 * 128 / 255 = 128 and blue 255 * 0 / 255 = 0. Before
    // cascading was enabled, the child showed its own colour unchanged.
    EXPECT_EQ(child->getDisplayedColor(), (engine::Color3B{100, 128, 0}));
}

// --- running state ---------------------------------------------------------------------

TEST_F(NodeTest, EnterAndExitRunThroughTheTreeAndLateChildrenEnterAtOnce) {
    engine::Scene* scene = engine::Scene::create();
    Probe* a = Probe::create("a", &log);
    a->addChild(Probe::create("a1", &log));
    scene->addChild(a);
    EXPECT_TRUE(log.empty());
    // Building the tree logs nothing. The scene enters within this call, with no frame stepped.
    director()->runWithScene(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter a1"}));
    EXPECT_TRUE(a->isRunning());

    log.clear();
    Probe* late = Probe::create("late", &log);
    a->addChild(late);
    EXPECT_EQ(log, std::vector<std::string>{"enter late"});
    EXPECT_TRUE(late->isRunning());

    log.clear();
    // The probes can still be read after removal because the pool keeps them until a frame is
    // stepped.
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"exit a", "exit a1", "exit late"}));
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeTest, ActionsAndTimersOfANodeWaitUntilItEnters) {
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());  // not running yet: nobody else holds it
    Node* node = Node::create();
    scene->addChild(node);
    int timerCalls = 0;
    node->schedule([&](float) { ++timerCalls; }, "tick");
    // This reference lets the test inspect the action after the manager has dropped it.
    engine::RefPtr<engine::Action> wait(node->runAction(engine::DelayTime::create(0.5f)));
    // Sixty frames are longer than the 0.5 second delay, so an action that was not paused would
    // have finished by now.
    stepFrames(60);
    EXPECT_EQ(timerCalls, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    director()->runWithScene(scene.get());
    stepFrames(30);
    EXPECT_EQ(timerCalls, 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);  // first frame counted as 0: 29 frames in
    // At sixty frames a second, 29 counted frames make about 0.483 seconds and the next one
    // reaches 0.5, which ends the delay.
    stepFrames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wait->getReferenceCount(), 1u);  // the manager let go; only this test holds it
    EXPECT_EQ(wait->getTarget(), nullptr);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsTimersAndListenersForGood) {
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    engine::RefPtr<Node> node(Node::create());
    Node* child = Node::create();
    node->addChild(child);
    scene->addChild(node.get());
    // The timer and the listener share this counter, so a final 0 rules out both.
    int calls = 0;
    child->schedule([&](float) { ++calls; }, "tick");
    child->runAction(engine::DelayTime::create(10.f));
    auto* listener = engine::EventListenerCustom::create("ping", [&](engine::EventCustom*) { ++calls; });
    dispatcher()->addSceneGraphListener(listener, child);

    // The timer, action and listener belong to the child, so cleanup has to reach below the
    // removed node.
    node->removeFromParent(true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(listener->isRegistered());
    // The node goes back into a running scene to show that cleanup discarded the work instead of
    // pausing it.
    scene->addChild(node.get());
    stepFrames(5);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 0);
}

TEST_F(NodeTest, RemovalWithoutCleanupPausesAndReaddingResumes) {
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    engine::RefPtr<Node> node(Node::create());
    scene->addChild(node.get());
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    stepFrames(3);
    node->removeFromParent(false);
    stepFrames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(node->isScheduled("tick"));
    scene->addChild(node.get());
    stepFrames(3);
    // The three frames spent outside the scene are not made up: 3 calls before removal and 3 after
    // give 6.
    EXPECT_EQ(calls, 6);
}

TEST_F(NodeTest, DestroyedNodeWithoutCleanupLeavesNoActionsOrTimersBehind) {
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    Node* address = nullptr;  // compared, never dereferenced once the node is gone
    {
        engine::RefPtr<Node> node(Node::create());
        address = node.get();
        scene->addChild(node.get());
        node->schedule([](float) {}, "tick");
        node->runAction(engine::DelayTime::create(10.f));
        node->removeFromParent(false);
        // Without cleanup the action stays registered, which is what the node's destruction must
        // clear later.
        EXPECT_EQ(director()->getActionManager()->getRunningActionCount(address), 1u);
    }
    stepFrames(1);  // drains the pool: the node dies here
    EXPECT_EQ(director()->getActionManager()->getRunningActionCount(address), 0u);
    EXPECT_FALSE(scheduler()->isScheduled(address, "tick"));
}

TEST_F(NodeTest, ScheduledUpdateCallsTheVirtualUpdate) {
    // Counts calls and keeps the last time step, to show that the scheduler reaches the override
    // through the base class.
    struct Counter : Node {
        int updates = 0;
        float last = 0.f;
        void update(float dt) override {
            ++updates;
            last = dt;
        }
    };
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    std::unique_ptr<Counter> made(new Counter());
    Counter* counter = made.get();
    // Ownership passes to the pool here, and the scene's reference then keeps the node alive once
    // frames are stepped.
    made.release()->autorelease();
    scene->addChild(counter);
    counter->scheduleUpdate();
    // Four steps of 0.25 should give exactly one update each, with the step passed on as dt.
    stepFrames(4, 0.25f);
    EXPECT_EQ(counter->updates, 4);
    EXPECT_FLOAT_EQ(counter->last, 0.25f);
    counter->unscheduleUpdate();
    stepFrames(2);
    EXPECT_EQ(counter->updates, 4);
}

}  // namespace
