/*
 * Checks how a frame effect is built from a sprite sheet and how it plays, ends and fails. A test
 * typically writes a sheet of numbered frames into the sandbox, then asks for a bare animation or
 * for an effect placed on a parent node. Loading fills the shared frame cache, and the effect
 * shows frames from it, so the fixture empties the cache before and after a test. The stage moves
 * time on in steps of 1/60 s, and the captured log shows what was reported.
 */
#include "eff/EffBase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include "Classes/eff/effect_sheet.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/app/director.h"
#include "engine/base/release_pool.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace {

using engine::SpriteFrameCache;

// Compared with the log character by character, so wording and spelling here have to match the
// logged lines exactly.
const std::vector<std::string> kMissingEffectReport = {
    "================== action rosouce errow! begin =================",
    "================== action name :%s =================",
    "================== action rosouce errow! end =================",
    "eff can not find",
};

// The report lines for name, in order.
std::vector<std::string> missingEffectReport(const std::string& name) {
    // Works on a copy, so the shared template keeps its %s for the next name.
    std::vector<std::string> lines = kMissingEffectReport;
    lines[1].replace(lines[1].find("%s"), 2, name);
    return lines;
}

class EffBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        parent = engine::Node::create();
        scene->addChild(parent);
    }
    void TearDown() override { SpriteFrameCache::getInstance().removeAllSpriteFrames(); }

    // The index of the frame the effect shows, -1 for none of fx's.
    int shownFrame(const EffBase& effect) const {
        for (int i = 0; i < 100; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "fx/%04d", i);
            // Compares by identity: the effect shows index i when it holds the very object cached
            // under that name. The null check matters, since the cache gives null for a missing
            // name and an effect without a frame would otherwise match it.
            if (effect.getSpriteFrame() && effect.getSpriteFrame() == frames.getSpriteFrameByName(name)) return i;
        }
        return -1;
    }

    test_support::FileSandbox sandbox;
    test_support::Stage stage;
    test_support::LogCapture log;
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // Kept alive by the scene it was added to; the fixture holds no reference of its own.
    engine::Node* parent = nullptr;
};

TEST_F(EffBaseTest, FramesRunUpToTheFirstMissingIndex) {
    // With indexes 0 to 11 and 13 the sheet holds 13 frames, but the animation stops at the gap
    // and gets 12.
    std::vector<int> indexes = effect_sheet::firstIndexes(12);
    indexes.push_back(13);  // fx/0012 missing
    effect_sheet::write(sandbox.packaged(), "fx", indexes);

    engine::Animation* animation = EffBase::createAnimFormSwf("fx", 0.25f);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrames().size(), 12u);
    EXPECT_EQ(animation->getFrames()[0].get(), frames.getSpriteFrameByName("fx/0000"));
    EXPECT_EQ(animation->getFrames()[11].get(), frames.getSpriteFrameByName("fx/0011"));
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.25f);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_NE(frames.getSpriteFrameByName("fx/0013"), nullptr);  // loaded, just not reached
}

TEST_F(EffBaseTest, SheetIsLoadedOnlyWhileFrameZeroIsNotCached) {
    effect_sheet::write(sandbox.packaged(), "fx", effect_sheet::firstIndexes(6));
    // This first effect loads the sheet and so puts frame 0 into the cache.
    ASSERT_NE(EffBase::creatEffView("fx", parent, {}, 0.5f, 12, true), nullptr);
    // A reload would bring fx/0003 back; without it the second effect ends at the gap.
    frames.removeSpriteFrameByName("fx/0003");
    // Frame 0 is still cached, so there is no reload: frames 0, 1 and 2 are found and the search
    // ends at 3.
    EXPECT_EQ(EffBase::createAnimFormSwf("fx", 0.1f)->getFrames().size(), 3u);
    EXPECT_EQ(frames.getSpriteFrameByName("fx/0003"), nullptr);
}

TEST_F(EffBaseTest, PlacedAtTwiceTheScaleAndSizedByTheFirstFrame) {
    effect_sheet::write(sandbox.packaged(), "fx", effect_sheet::firstIndexes(3));
    // A scale of 1 is passed in, and 2 arrives on the node.
    EffBase* effect = EffBase::creatEffView("fx", parent, {30.f, 40.f}, 1.f, 12, true);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getParent(), parent);
    EXPECT_EQ(effect->getPosition(), (engine::Vec2{30.f, 40.f}));
    EXPECT_FLOAT_EQ(effect->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(effect->getScaleY(), 2.f);
    // No frame is shown before the first step; the size comes from frame 0's rectangle.
    EXPECT_EQ(effect->getSpriteFrame(), nullptr);
    EXPECT_EQ(effect->getContentSize(), (engine::Size{effect_sheet::kFrameWidth, effect_sheet::kFrameHeight}));
    EXPECT_FLOAT_EQ(effect->getMyLastTime(), 0.f);
}

// Six frames at 12 a second: frame i from i/12 s; the stage steps 1/60 s, and an action's
// first step counts as time 0, so after n frames the effect has run (n - 1)/60 s.
TEST_F(EffBaseTest, OneShotEffectShowsEachFrameOnceThenRemovesItself) {
    effect_sheet::write(sandbox.packaged(), "fx", effect_sheet::firstIndexes(6));
    // The reference keeps the effect alive after it leaves its parent; without it the last checks
    // could read a destroyed object.
    engine::RefPtr<EffBase> effect(EffBase::creatEffView("fx", parent, {}, 0.5f, 12, false));
    ASSERT_TRUE(effect);
    struct Sample {
        int framesRun;
        int shown;
    };
    int run = 0;
    // The counts are totals since the start. After 8 frames 7/60 s have run, and 7/60 * 12 = 1.4
    // means frame 1; after 30 it is 29/60 * 12 = 5.8, still frame 5.
    for (const Sample sample : {Sample{1, 0}, Sample{8, 1}, Sample{18, 3}, Sample{28, 5}, Sample{30, 5}}) {
        stage.frames(sample.framesRun - run);
        run = sample.framesRun;
        EXPECT_EQ(shownFrame(*effect.get()), sample.shown) << "after " << run << " frames";
        EXPECT_EQ(effect->getParent(), parent) << "after " << run << " frames";
    }
    stage.frame();  // 30/60 s = 6/12 s: the last frame's time is over
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(effect->getNumberOfRunningActions(), 0u);
}

TEST_F(EffBaseTest, LoopingEffectStartsOverAndKeptEffectStaysOnItsLastFrame) {
    effect_sheet::write(sandbox.packaged(), "fx", effect_sheet::firstIndexes(6));
    // The two effects differ in their last two arguments: the first of these repeats the
    // animation, the second leaves a finished effect on its parent.
    EffBase* looping = EffBase::creatEffView("fx", parent, {}, 0.5f, 12, true, false);
    EffBase* kept = EffBase::creatEffView("fx", parent, {}, 0.5f, 12, false, true);
    ASSERT_TRUE(looping && kept);
    // The loop stands at 7.4 - 6 = 1.4, so frame 1. The other effect ran out at 6 and holds frame
    // 5.
    stage.frames(38);  // 37/60 s: frame 7.4 of a loop of 6
    EXPECT_EQ(shownFrame(*looping), 1);
    EXPECT_EQ(shownFrame(*kept), 5);
    stage.frames(120);
    EXPECT_EQ(looping->getParent(), parent);
    EXPECT_EQ(kept->getParent(), parent);
    EXPECT_EQ(shownFrame(*kept), 5);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(looping->getNumberOfRunningActions(), 1u);
}

TEST_F(EffBaseTest, BackFunStopsAndRemovesAnEffect) {
    effect_sheet::write(sandbox.packaged(), "fx", effect_sheet::firstIndexes(2));
    // A looping effect does not end by itself, so its removal here has to come from backFun.
    engine::RefPtr<EffBase> effect(EffBase::creatEffView("fx", parent, {}, 0.5f, 12, true));
    ASSERT_TRUE(effect);
    effect->backFun();
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(effect->getNumberOfRunningActions(), 0u);
}

TEST_F(EffBaseTest, NullParentCreatesAndLoadsNothing) {
    effect_sheet::write(sandbox.packaged(), "fx", effect_sheet::firstIndexes(2));
    // The sheet exists, so the empty cache shows that a null parent is turned away before any
    // loading.
    EXPECT_EQ(EffBase::creatEffView("fx", nullptr, {}, 0.5f, 12, false), nullptr);
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(EffBaseTest, MissingSheetIsReportedOnceAndGivesNoEffect) {
    EXPECT_EQ(EffBase::creatEffView("gone", parent, {}, 0.5f, 12, false), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The sheet loader's own complaint comes first; the report ends the log.
    const std::vector<std::string> lines = log.lines();
    // Guards the end() - 4 below, which would step before the start of a shorter list.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), missingEffectReport("gone"));
    EXPECT_EQ(log.linesStartingWith("eff can not find").size(), 1u);
}

TEST_F(EffBaseTest, RetriedLookupOfAnUncachedEffectDoesNotLoad) {
    effect_sheet::write(sandbox.packaged(), "fx", effect_sheet::firstIndexes(2));
    // The sheet exists but is not loaded by these calls. They differ in the last argument, which
    // marks a retry: true gives null and logs nothing, false gives an animation without frames and
    // the full report.
    EXPECT_EQ(EffBase::createAnimFormSwf("fx", 0.1f, false, 1, true), nullptr);
    EXPECT_TRUE(log.lines().empty());

    engine::Animation* empty = EffBase::createAnimFormSwf("fx", 0.1f, false, 1, false);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getFrames().empty());
    EXPECT_EQ(log.lines(), missingEffectReport("fx"));
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
}

}  // namespace
