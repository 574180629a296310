/*
 * Checks that Animate shows the right sprite frame at each step, by driving the director one frame
 * at a time and turning the sprite's current frame back into an index. The fixture cuts four
 * frames from one texture; play puts the sprite in a running scene, starts an action and records
 * an index after each drawn frame, so the expected lists read as timelines. An action's first step
 * counts as time 0, so n steps cover only n - 1 intervals.
 */
#include "engine/2d/animate.h"

#include <gtest/gtest.h>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

class AnimateTest : public engine_test::FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        Texture2D* texture = Texture2D::create();
        const std::vector<uint8_t> pixels(40 * 10 * 4);
        ASSERT_TRUE(texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 40, 10));
        // Frame i covers x = 10i to 10i + 10, so the fourth one (30 to 40) ends exactly at the
        // texture's right edge.
        for (int i = 0; i < 4; ++i) {
            frames.push_back(SpriteFrame::create(texture, Rect(10.f * i, 0, 10, 10)));
            held.emplace_back(frames.back());
        }
        sprite = Sprite::createWithSpriteFrame(frames[0]);
        heldSprite.reset(sprite);
    }

    // Runs the action on the sprite in a running scene, and the shown frame index after each frame.
    std::vector<int> play(Action* action, int frameCount, float dt) {
        Scene* scene = Scene::create();
        scene->addChild(sprite);
        director()->runWithScene(scene);
        // The scene must already be running here; it also stays running after the return, so a
        // test can start another action on the sprite and draw on.
        sprite->runAction(action);
        std::vector<int> shown;
        for (int i = 0; i < frameCount; ++i) {
            director()->drawFrame(dt);
            shown.push_back(indexOf(sprite->getSpriteFrame()));
        }
        return shown;
    }

    // Compares pointers, not rectangles; -1 stands for a frame outside the fixture and so fails
    // against the expected lists.
    int indexOf(SpriteFrame* frame) const {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i] == frame) return static_cast<int>(i);
        }
        return -1;
    }

    // Frames drawn by the director drain the release pool: the fixture keeps its objects.
    std::vector<SpriteFrame*> frames;
    std::vector<RefPtr<SpriteFrame>> held;
    Sprite* sprite = nullptr;
    RefPtr<Sprite> heldSprite;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndEndsOnTheLast) {
    // 4 frames of 0.1 s, stepped at 0.05 s: the first step is time 0.
    Animate* animate = Animate::create(Animation::create(frames, 0.1f));
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    const std::vector<int> shown = play(animate, 11, 0.05f);
    // Step k is at 0.05k s: step 2 reaches 0.1 s and shows frame 1, step 8 reaches the end at 0.4
    // s, and the last two steps show that frame 3 stays.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, FrameBoundariesHoldUnderSmallSteps) {
    // Twelve frames per second stepped at 60 frames per second: five steps per frame.
    std::vector<SpriteFrame*> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(frames[static_cast<std::size_t>(i % 4)]);
    Animate* animate = Animate::create(Animation::create(twelve, 1.f / 12.f));
    const std::vector<int> shown = play(animate, 61, 1.f / 60.f);
    for (int step = 0; step < 61; ++step) {
        // Step 5 is at 5/60 s, exactly where frame 1 begins, so rounding must not leave it on
        // frame 0. Step 60 would give 12, hence the cap at 11; the remainder maps the twelve
        // entries to the four pictures.
        const int expectedFrame = std::min(step / 5, 11) % 4;
        EXPECT_EQ(shown[static_cast<std::size_t>(step)], expectedFrame) << "step " << step;
    }
}

TEST_F(AnimateTest, LoopsRepeatTheFramesAndReversePlaysThemBackwards) {
    RefPtr<Animation> twice(Animation::create({frames[0], frames[1]}, 0.1f, 2));
    EXPECT_FLOAT_EQ(Animate::create(twice.get())->getDuration(), 0.4f);
    // Two frames of 0.1 s played twice last 0.4 s; the fifth step lands on the end and must not
    // wrap to frame 0.
    EXPECT_EQ(play(Animate::create(twice.get()), 5, 0.1f), (std::vector<int>{0, 1, 0, 1, 1}));

    // Created after play has drawn its frames and started before the next one, so the pool cannot
    // release it in between.
    Animate* backwards = Animate::create(Animation::create(frames, 0.1f))->reverse();
    ASSERT_NE(backwards, nullptr);
    Animate* copy = backwards->clone();
    EXPECT_EQ(copy->getAnimation(), backwards->getAnimation());
    sprite->runAction(backwards);
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) {
        director()->drawFrame(0.1f);
        shown.push_back(indexOf(sprite->getSpriteFrame()));
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0, 0}));
}

TEST_F(AnimateTest, NeedsAnAnimationAndASpriteTarget) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // Null frames are dropped and a loop count of 0 is raised to 1, which leaves one frame of 0.5
    // s.
    Animation* withNulls = Animation::create({nullptr, frames[2], nullptr}, 0.5f, 0);
    EXPECT_EQ(withNulls->getFrames().size(), 1u);
    EXPECT_EQ(withNulls->getLoops(), 1u);
    EXPECT_FLOAT_EQ(withNulls->getDuration(), 0.5f);

    test_support::LogCapture log;
    Node* plain = Node::create();
    Scene* scene = Scene::create();
    scene->addChild(plain);
    director()->runWithScene(scene);
    plain->runAction(Animate::create(withNulls));
    director()->drawFrame(0.1f);
    // A second frame with the action still on a plain node shows that the message is logged once,
    // not per step.
    director()->drawFrame(0.5f);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ACTION: Animate needs a sprite to run on"});
}

}  // namespace
