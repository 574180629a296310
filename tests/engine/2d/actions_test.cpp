/*
 * Drives the engine's actions frame by frame through the director and checks on which frame each
 * part starts, ends or calls back. A test starts actions on one node of the running scene, steps a
 * number of frames, and compares the node's state or a list of marks. The timing rests on one
 * rule: the first step of an action is time 0, so with 60 frames a second, time s falls on frame 1
 * + 60 s. Further tests cover stopping and removal from inside a callback, pausing, reversing,
 * cloning and refused construction.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/2d/actions/call_func.h"
#include "engine/2d/actions/delay_time.h"
#include "engine/2d/actions/fade.h"
#include "engine/2d/actions/move.h"
#include "engine/2d/actions/repeat.h"
#include "engine/2d/actions/scale_to.h"
#include "engine/2d/actions/sequence.h"
#include "engine/2d/node.h"
#include "engine/2d/scene.h"
#include "support/log_capture.h"

namespace {

using namespace engine;
using engine_test::FrameLoopTest;

// Runs actions on a node of the running scene and counts frames (1-based) as it steps.
class ActionsTest : public FrameLoopTest {
protected:
    // The scene must be running and hold the node, since stepping goes through the director and
    // reaches the node's actions from there.
    void SetUp() override {
        FrameLoopTest::SetUp();
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // The counter goes up before the frame is drawn, so a callback during the first frame sees 1.
    // The step length can be changed for tests that count in quarter seconds.
    void step(int frames, float dt = engine_test::kFrame) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            director()->drawFrame(dt);
        }
    }
    // The label is copied into the callback, but the frame number is read when the callback fires.
    // "done@181" thus tells when it ran, not when it was made.
    CallFunc* mark(const std::string& label) {
        return CallFunc::create([this, label] { marks.push_back(label + "@" + std::to_string(frame)); });
    }

    // Not owned here: the scene keeps the node alive. A test that removes the node must also clear
    // this pointer.
    Node* node = nullptr;
    int frame = 0;
    std::vector<std::string> marks;
};

// An interval action that only records the progress values it is given.
class ProgressRecorder : public ActionInterval {
public:
    // The unique_ptr deletes the action if the duration is refused. Otherwise autorelease hands it
    // to the pool before the unique_ptr lets go, so it has an owner throughout. The caller must
    // run or retain it before the pool is drained.
    static ProgressRecorder* create(float duration, std::vector<float>* seen) {
        std::unique_ptr<ProgressRecorder> action(new ProgressRecorder(seen));
        if (!action->initWithDuration(duration)) return nullptr;
        action->autorelease();
        return action.release();
    }
    // A clone writes to the same list as its original, so the list has to outlive them both.
    ProgressRecorder* clone() const override { return create(getDuration(), seen_); }
    ProgressRecorder* reverse() const override { return nullptr; }
    void update(float progress) override { seen_->push_back(progress); }

private:
    explicit ProgressRecorder(std::vector<float>* seen) : seen_(seen) {}
    std::vector<float>* seen_;
};

TEST_F(ActionsTest, SplashSequenceFadesWaitsFadesAndCallsOnceAtThreeSeconds) {
    node->setOpacity(0);
    // The parts last 0.5 + 2 + 0.5 = 3 seconds, or 180 frames. With time 0 on frame 1 the last
    // call falls on frame 181.
    node->runAction(Sequence::create({FadeIn::create(0.5f), DelayTime::create(2.f), FadeOut::create(0.5f), mark("done")}));
    struct Checkpoint {
        int frame;  // frame 1 is time 0 of the sequence, frame 1 + 60 s is time s
        int opacity;
    };
    // Frame 13 is 12/60 = 0.2 s, which is 0.4 of the fade in: 255 * 0.4 = 102. Frame 163 is 2.7 s,
    // 0.4 into the fade out: 255 * 0.6 = 153. Frame 175 is 2.9 s, with 0.2 left: 51.
    const Checkpoint checkpoints[] = {{1, 0}, {13, 102}, {31, 255}, {151, 255}, {163, 153}, {175, 51}, {181, 0}};
    for (const Checkpoint& c : checkpoints) {
        // Checkpoints are absolute frame numbers, so just the difference is stepped. They must
        // stay in rising order.
        step(c.frame - frame);
        EXPECT_EQ(node->getOpacity(), c.opacity) << "frame " << c.frame;
        EXPECT_EQ(marks.empty(), c.frame < 181) << "frame " << c.frame;
    }
    // Five more seconds show that the call is not repeated and that the finished sequence has left
    // the node.
    step(300);
    EXPECT_EQ(marks, std::vector<std::string>{"done@181"});
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, InstantPartsAtEveryBoundaryFireOnceInOrder) {
    // Instants take no time of their own, so neighbours share a frame. 0.5 s is 30 frames and
    // gives frame 31 for both middle marks, and 0.75 s is 45 frames and gives frame 46 for the
    // last.
    node->runAction(Sequence::create({mark("start"), DelayTime::create(0.5f), mark("mid1"), mark("mid2"),
                                      DelayTime::create(0.25f), mark("end")}));
    step(120);
    EXPECT_EQ(marks, (std::vector<std::string>{"start@1", "mid1@31", "mid2@31", "end@46"}));
}

TEST_F(ActionsTest, SequenceOfInstantsOnlyRunsAllOnTheFirstFrame) {
    node->runAction(Sequence::create({mark("a"), mark("b")}));
    step(3);
    EXPECT_EQ(marks, (std::vector<std::string>{"a@1", "b@1"}));
}

TEST_F(ActionsTest, FirstStepOfAnIntervalCountsAsTimeZero) {
    std::vector<float> seen;
    node->runAction(ProgressRecorder::create(1.f, &seen));
    // The first step gives 0 and the next four reach 1. The other five add nothing, as the action
    // is over. Quarters are exact in binary, so the floats can be compared with ==.
    step(10, 0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.f, 0.25f, 0.5f, 0.75f, 1.f}));
}

TEST_F(ActionsTest, CallThatStopsItsOwnSequenceEndsItThere) {
    // The sequence is removed from the node while it is in the middle of its own step. The instant
    // right behind the call would otherwise run in that same frame, so it must be skipped too.
    node->runAction(Sequence::create({mark("a"), CallFunc::create([this] {
        marks.push_back("stop");
        node->stopAllActions();
    }), mark("never"), DelayTime::create(1.f), mark("never either")}));
    step(100);
    EXPECT_EQ(marks, (std::vector<std::string>{"a@1", "stop"}));
}

TEST_F(ActionsTest, CallThatRemovesItsTargetWithCleanupIsSafe) {
    // The callback belongs to a sequence on the very node it removes, so node and action have to
    // last until the step has returned. Clearing the member avoids a stale pointer and also proves
    // below that the callback ran.
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([this] {
        node->removeFromParent(true);  // the last reference to node goes with the frame's pool drain
        node = nullptr;
    }), mark("never")}));
    step(30);
    EXPECT_EQ(node, nullptr);
    EXPECT_TRUE(marks.empty());
}

TEST_F(ActionsTest, ActionStartedByACallRunsItsFirstStepInTheSameFrame) {
    // The splash chain: each picture's sequence starts the next one from its last call.
    std::vector<float> seen;
    // The callback adds an action while the node's actions are being stepped. The new one must
    // take its time 0 step on frame 61 itself, so it ends 60 frames later on frame 121. A start
    // one frame later would lose a frame at each link of the chain.
    node->runAction(Sequence::create({DelayTime::create(1.f), CallFunc::create([this, &seen] {
        node->runAction(ProgressRecorder::create(1.f, &seen));
        marks.push_back("chained@" + std::to_string(frame));
    })}));
    step(61);
    EXPECT_EQ(marks, std::vector<std::string>{"chained@61"});
    EXPECT_EQ(seen, std::vector<float>{0.f});
    step(60);
    EXPECT_EQ(seen.back(), 1.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsItsPartTheGivenNumberOfTimes) {
    // Each round is 30 frames and the next starts at the moment the last one ends. If every round
    // spent a frame of its own on time 0, the marks would drift to 62 and 93.
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.5f), mark("r")}), 3));
    step(200);
    EXPECT_EQ(marks, (std::vector<std::string>{"r@31", "r@61", "r@91"}));
}

TEST_F(ActionsTest, RepeatOfAnInstantFiresAllRoundsAtOnce) {
    // A part without duration has nothing to wait for, so all three rounds fall on the first
    // frame.
    node->runAction(Repeat::create(mark("i"), 3));
    step(2);
    EXPECT_EQ(marks, (std::vector<std::string>{"i@1", "i@1", "i@1"}));
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingUntilStopped) {
    // runAction returns the action, which is what stopAction needs later. A round of 0.25 s is 15
    // frames, so the marks are 15 frames apart, starting on frame 16.
    Action* forever = node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.25f), mark("f")})));
    step(61);
    EXPECT_EQ(marks, (std::vector<std::string>{"f@16", "f@31", "f@46", "f@61"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAction(forever);
    step(60);
    EXPECT_EQ(marks.size(), 4u);
}

TEST_F(ActionsTest, MoveScaleAndFadeInterpolateFromTheStartState) {
    node->setPosition(10, 10);
    node->setScale(1.f);
    node->setOpacity(255);
    // The three actions run side by side on different properties of the node. Each takes its start
    // value from the node's state set above.
    node->runAction(MoveTo::create(1.f, Vec2(110, 210)));
    node->runAction(ScaleTo::create(1.f, 3.f, 0.f));
    node->runAction(FadeTo::create(1.f, 55));
    // The first step is time 0, so three quarter steps reach the halfway point: x = 10 + 100 * 0.5
    // = 60, y = 10 + 200 * 0.5 = 110, the scales are 2 and 0.5, and opacity is 255 - 200 * 0.5 =
    // 155.
    step(3, 0.25f);  // time 0.5
    EXPECT_EQ(node->getPosition(), Vec2(60, 110));
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_EQ(node->getOpacity(), 155);
    step(2, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(110, 210));
    EXPECT_EQ(node->getOpacity(), 55);
    // MoveBy adds to where the node is now: (110, 210) plus (-10, 5) is (100, 215). Three steps
    // are enough for 0.5 s, and the fourth must not move it further.
    node->runAction(MoveBy::create(0.5f, Vec2(-10, 5)));
    step(4, 0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 215));
}

TEST_F(ActionsTest, TaggedActionsCanBeFoundAndStopped) {
    Action* tagged = DelayTime::create(5.f);
    tagged->setTag(42);
    node->runAction(tagged);
    // The untagged action has the same type and length, so the final count of 1 shows that
    // stopping by tag spared it.
    node->runAction(DelayTime::create(5.f));
    EXPECT_EQ(node->getActionByTag(42), tagged);
    node->stopActionByTag(42);
    EXPECT_EQ(node->getActionByTag(42), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, PausedNodeDoesNotAdvanceItsActions) {
    std::vector<float> seen;
    node->runAction(ProgressRecorder::create(1.f, &seen));
    // 31 steps record 31 values, up to half the second. The 100 paused frames add none, and 30
    // more finish the action: 61 values, the same as without a pause.
    step(31);
    node->pause();
    step(100);
    node->resume();
    step(30);
    EXPECT_EQ(seen.size(), 61u);
    EXPECT_EQ(seen.back(), 1.f);
}

TEST_F(ActionsTest, AnActionRunsOnOneNodeAtATime) {
    test_support::LogCapture capture;
    Action* once = DelayTime::create(1.f);
    node->runAction(once);
    Node* other = Node::create();
    node->getParent()->addChild(other);
    // The refused action must not be added to the second node at all, and a log line tells why. A
    // clone has no target yet, so it can run there while the original goes on.
    other->runAction(once);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(capture.contains("ACTION: an action runs on one node at a time; run a clone"));
    other->runAction(once->clone());
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ReversesAndClones) {
    test_support::LogCapture capture;
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1.f)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1.f)->reverse()), nullptr);
    // The three "To" actions know their end value but not where they will start, so they have no
    // reverse. Each returns null and logs one line. The fades in and out have fixed ends and
    // simply turn into each other.
    EXPECT_EQ(FadeTo::create(1.f, 10)->reverse(), nullptr);
    EXPECT_EQ(MoveTo::create(1.f, Vec2())->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1.f, 2.f)->reverse(), nullptr);
    // Compared at this point so that the list holds just these three lines, ahead of the refused
    // reverse further down.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"ACTION: FadeTo has no reverse", "ACTION: MoveTo has no reverse",
                                                         "ACTION: ScaleTo has no reverse"}));
    // The reversed sequence plays the reversed parts backwards.
    node->setPosition(0, 0);
    // Reversing turns the order round and negates each move: first (0, -20), then the mark, then
    // (-10, 0). After 31 steps the node is at (0, -20), and after 30 more at (-10, -20).
    node->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), mark("between"), MoveBy::create(0.5f, Vec2(0, 20))})
                        ->reverse());
    step(31);
    EXPECT_EQ(node->getPosition(), Vec2(0, -20));
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(-10, -20));
    EXPECT_EQ(marks, std::vector<std::string>{"between@31"});
    // One part without a reverse makes the whole sequence refuse to reverse. Cloning it still
    // works and keeps the length: 1 + 1 = 2 s, and three rounds of that are 6 s.
    Sequence* withFixedEnd = Sequence::create({MoveTo::create(1.f, Vec2()), DelayTime::create(1.f)});
    EXPECT_EQ(withFixedEnd->reverse(), nullptr);
    EXPECT_FLOAT_EQ(withFixedEnd->clone()->getDuration(), 2.f);
    EXPECT_FLOAT_EQ(Repeat::create(withFixedEnd, 3)->clone()->getDuration(), 6.f);
}

TEST_F(ActionsTest, InvalidConstructionIsRefusedWithALogLine) {
    // The capture must be in place before the first call. Each refused construction returns null
    // and logs exactly one line, and the lines are compared in the order of the calls, so a new
    // case needs its line at the same position.
    test_support::LogCapture capture;
    EXPECT_EQ(DelayTime::create(-1.f), nullptr);
    EXPECT_EQ(Sequence::create({DelayTime::create(1.f), nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr), nullptr);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"ACTION: negative duration -1", "ACTION: Sequence with a null part",
                                                         "ACTION: Repeat of a null action",
                                                         "ACTION: RepeatForever of a null action",
                                                         "ACTION: CallFunc without a function"}));
}

}  // namespace
