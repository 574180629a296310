// engine.cast: an object handed to Lua under a base class (as the core hands objects over,
// engine.Ref) is reached under the class it really is, and under no other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../engine/script/lua_fixture.h"
#include "engine/2d/label_ttf.h"
#include "engine/2d/sprite.h"
#include "engine/base/release_pool.h"
#include "support/log_capture.h"

namespace {

// A sprite class of the game's own that has no script class: it is cast by its C++ base.
class Badge : public engine::Sprite {};

class CastScriptTest : public engine_test::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        sprite.reset(engine::Sprite::create());
        setGlobalObject("handed", sprite.get(), "engine.Ref");
    }
    engine::RefPtr<engine::Sprite> sprite;
};

TEST_F(CastScriptTest, AnObjectHandedOverAsRefIsReachedUnderItsOwnClass) {
    ASSERT_TRUE(run(R"(
        before = engine.isKindOf(handed, "Sprite")
        sprite = engine.cast(handed, "engine.Sprite")
        same = rawequal(sprite, handed)
        sprite:setTag(7)
    )"));
    EXPECT_EQ(global("before"), "false");
    EXPECT_EQ(global("same"), "true") << "one Lua value per object";
    EXPECT_EQ(sprite->getTag(), 7);
    ASSERT_TRUE(run("kind = engine.typeOf(handed)"));
    EXPECT_EQ(global("kind"), "engine.Sprite");
}

TEST_F(CastScriptTest, CastsAnswerByWhatTheObjectIs) {
    const struct {
        const char* cast;
        const char* typeAfter;  // the value's class afterwards; "nil" when the cast gives nil
    } cases[] = {
        {"engine.cast(handed, 'engine.TrueTypeLabel')", "nil"},
        {"engine.cast(handed, 'engine.Director')", "nil"},  // a singleton table, no object class
        {"engine.cast(handed, 'Node')", "engine.Node"},
        {"engine.cast(engine.cast(handed, 'Sprite'), 'Node')", "engine.Sprite"},  // never down to a base
        {"engine.cast(handed, 'engine.Ref')", "engine.Ref"},
        {"engine.cast(42, 'engine.Sprite')", "nil"},
        {"engine.cast({}, 'engine.Sprite')", "nil"},
        {"engine.cast(nil, 'engine.Sprite')", "nil"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run("handed, result = nil, nil"));
        lua_gc(L, LUA_GCCOLLECT, 0);  // the next push makes a fresh value of class engine.Ref
        setGlobalObject("handed", sprite.get(), "engine.Ref");
        ASSERT_TRUE(run(std::string("result = ") + c.cast + " kind = result and engine.typeOf(result)")) << c.cast;
        EXPECT_EQ(global("kind"), c.typeAfter) << c.cast;
    }
}

TEST_F(CastScriptTest, AGameClassWithoutAScriptClassCastsToItsEngineBase) {
    engine::RefPtr<Badge> badge(new Badge());
    badge->autorelease();
    setGlobalObject("badge", badge.get(), "engine.Ref");
    ASSERT_TRUE(run("sprite = engine.cast(badge, 'engine.Sprite') label = engine.cast(badge, 'TrueTypeLabel')"));
    EXPECT_EQ(global("label"), "nil");
    ASSERT_TRUE(run("kind = engine.typeOf(sprite)"));
    EXPECT_EQ(global("kind"), "engine.Sprite");
}

TEST_F(CastScriptTest, ADestroyedObjectCastsToNil) {
    ASSERT_TRUE(run("kept = handed"));
    engine::ReleasePool::getInstance().drain();
    sprite.reset();
    ASSERT_TRUE(run("result = engine.cast(kept, 'engine.Sprite')"));
    EXPECT_EQ(global("result"), "nil");
}

TEST_F(CastScriptTest, AnUnknownClassNameIsLogged) {
    test_support::LogCapture log;
    ASSERT_TRUE(run("result = engine.cast(handed, 'engine.Sprit')"));
    EXPECT_EQ(global("result"), "nil");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[LUA ERROR] engine.cast: unknown class engine.Sprit"});
}

}  // namespace
