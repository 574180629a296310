// The flash action without a script host: it makes no calls, and its set-up rules hold.
// The blinking itself, which goes through the scripts, is tested with a host in
// Classes_lua/eff.
#include "eff/EffFlash.h"

#include <gtest/gtest.h>

#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "lua/LuaManage.h"
#include "support/log_capture.h"
#include "support/stage.h"

namespace {

TEST(EffFlash, NegativeBlinkCountIsReportedAndRefused) {
    test_support::LogCapture log;
    EffFlash flash;
    EXPECT_FALSE(flash.initWithDuration(1.f, -1, "255,0,0"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"blinks should be >= 0"});
    EXPECT_TRUE(flash.initWithDuration(1.f, 0, "255,0,0"));
    EXPECT_FALSE(flash.initWithDuration(-1.f, 2, "255,0,0"));
}

TEST(EffFlash, CreateAlwaysGivesAnActionWithTheSameDuration) {
    test_support::LogCapture log;
    ASSERT_EQ(LuaManage::sharedHD(false), nullptr);
    for (int blinks : {3, -2}) {
        EffFlash* flash = EffFlash::create(0.75f, blinks, "white");
        ASSERT_NE(flash, nullptr);
        EXPECT_FLOAT_EQ(flash->getDuration(), 0.75f);
        EXPECT_FLOAT_EQ(flash->clone()->getDuration(), 0.75f);
        EXPECT_FLOAT_EQ(flash->reverse()->getDuration(), 0.75f);
    }
    // The refused flash's clone and reverse are refused alike: three reports.
    EXPECT_EQ(log.linesStartingWith("blinks should be >= 0").size(), 3u);
}

TEST(EffFlash, RunsToItsEndWithoutAScriptHost) {
    test_support::Stage stage;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->runAction(EffFlash::create(0.5f, 2, "white"));
    stage.frames(31);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
