/*
 * Checks the action that shakes a node around the position it had at the start. A test runs a
 * shake on the fixture's node, steps the stage and compares the node's position with that start,
 * within the strength. Offsets come from the global lrand48 generator, so seeding it again replays
 * the same draws. When a shake ends or is stopped, the node goes back to its start.
 */
#include "eff/EffShake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "support/log_capture.h"
#include "support/stage.h"

namespace {

const engine::Vec2 kStart{100.f, 200.f};

class EffShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        node = engine::Node::create();
        // A shake records the position it finds when it starts, so this is set before an action
        // runs.
        node->setPosition(kStart);
        scene->addChild(node);
    }

    test_support::Stage stage;
    engine::Node* node = nullptr;
};

// The offset a step draws from the generator, as the shake works it out.
float drawnOffset(float strength) {
    // lrand48 gives 0 to 2^31 - 1, so r runs from 0 to 1. With strength 10, r = 0.25 gives 2 * 10
    // * 0.25 - 10 = -5.
    const float r = static_cast<float>(lrand48()) / 2147483648.0f;
    return 2.f * strength * r - strength;
}

// Every step draws a horizontal then a vertical offset, each placed around the start
// position, never around where the last step left the node.
TEST_F(EffShakeTest, EachStepPlacesTheNodeAtFreshDrawsAroundTheStart) {
    srand48(1234);
    node->runAction(EffShake::create(0.5f, 10.f));
    std::vector<engine::Vec2> positions;
    for (int i = 0; i < 10; ++i) {
        stage.frame();
        positions.push_back(node->getPosition());
    }
    // The same seed replays the sequence; one extra lrand48 call in either loop would shift the
    // draws after it.
    srand48(1234);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const float dx = drawnOffset(10.f);
        const float dy = drawnOffset(10.f);
        EXPECT_FLOAT_EQ(positions[i].x, kStart.x + dx) << "step " << i;
        EXPECT_FLOAT_EQ(positions[i].y, kStart.y + dy) << "step " << i;
    }
}

struct StrengthCase {
    float strengthX, strengthY;
};

TEST_F(EffShakeTest, OffsetsStayWithinTheStrengthAndEndAtTheStart) {
    // A negative strength mirrors the range, so -5 still gives offsets between -5 and 5. A
    // strength of 0 gives no offset at all.
    for (const StrengthCase c : {StrengthCase{10.f, 10.f}, StrengthCase{8.f, 0.f}, StrengthCase{-5.f, -3.f}}) {
        node->setPosition(kStart);
        node->runAction(EffShake::createWithStrength(0.5f, c.strengthX, c.strengthY));
        float largestX = 0.f, largestY = 0.f;
        // The first step counts as time 0, so 30 frames reach 29/60 s and the shake is still
        // running.
        for (int i = 0; i < 30; ++i) {  // the shake's half second
            stage.frame();
            largestX = std::max(largestX, std::fabs(node->getPosition().x - kStart.x));
            largestY = std::max(largestY, std::fabs(node->getPosition().y - kStart.y));
        }
        EXPECT_LE(largestX, std::fabs(c.strengthX)) << c.strengthX;
        EXPECT_LE(largestY, std::fabs(c.strengthY)) << c.strengthY;
        // A draw stays within half the strength one time in two, so 30 in a row would be about one
        // chance in a billion.
        EXPECT_GT(largestX, std::fabs(c.strengthX) / 2) << "30 draws all near the start";
        if (c.strengthY == 0.f) {
            EXPECT_EQ(largestY, 0.f);
        }
        stage.frame();  // the 31st step reaches 0.5 s: the stop puts the node back
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), kStart);
    }
}

TEST_F(EffShakeTest, EndsAtTheStartItRecordedEvenWhenMovedMeanwhile) {
    node->runAction(EffShake::create(0.5f, 4.f));
    stage.frames(10);
    node->setPosition(-50.f, -60.f);  // someone else moves it
    stage.frames(10);
    EXPECT_LE(std::fabs(node->getPosition().x - kStart.x), 4.f);  // steps still shake around the start
    // That makes 40 frames, past the 31 the shake needs. The move made meanwhile is lost.
    stage.frames(20);
    EXPECT_EQ(node->getPosition(), kStart);
}

TEST_F(EffShakeTest, StoppedEarlyThePositionIsRestored) {
    engine::Action* shake = node->runAction(EffShake::create(5.f, 6.f));
    stage.frames(3);
    // Restoring is part of stopping, so it also happens 3 frames into a shake of 5 s.
    node->stopAction(shake);
    EXPECT_EQ(node->getPosition(), kStart);
}

TEST_F(EffShakeTest, NegativeDurationGivesNoShakeAndThereIsNoReverse) {
    test_support::LogCapture log;
    EXPECT_EQ(EffShake::createWithStrength(-1.f, 3.f, 3.f), nullptr);
    EffShake* shake = EffShake::create(1.f, 3.f);
    EXPECT_EQ(shake->reverse(), nullptr);
    EXPECT_TRUE(log.contains("ACTION: EffShake has no reverse"));
}

// A clone is a shake of its own with the same duration and strength.
TEST_F(EffShakeTest, CloneShakesTheSameWay) {
    EffShake* clone = EffShake::createWithStrength(0.25f, 0.f, 3.f)->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_FLOAT_EQ(clone->getDuration(), 0.25f);
    node->runAction(clone);
    float largestY = 0.f;
    // 15 frames reach 14/60 s; the 16th, after the loop, reaches 15/60 = 0.25 s and ends the
    // shake.
    for (int i = 0; i < 15; ++i) {
        stage.frame();
        EXPECT_EQ(node->getPosition().x, kStart.x);
        largestY = std::max(largestY, std::fabs(node->getPosition().y - kStart.y));
    }
    EXPECT_LE(largestY, 3.f);
    EXPECT_GT(largestY, 1.5f);
    stage.frame();
    EXPECT_EQ(node->getPosition(), kStart);
}

}  // namespace
