// The flash action against a script that records what the action asks of it, frame by
// frame on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "Classes_lua/lua_host_fixture.h"
#include "eff/EffFlash.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "support/stage.h"

namespace {

// getColorTransformShaderEff hands out `effect`; addShaderEffForTarget records "on" (the
// target and that effect), "on nil" (the target and nil) or "off" (the target alone).
const char* const kRecordingScript = R"(
    calls = {}
    effect = engine.Node.create()
    effect:retain()
    function getColorTransformShaderEff(colour)
        calls[#calls + 1] = "get " .. colour
        if colour ~= "none" then return effect end
    end
    function addShaderEffForTarget(...)
        local node, eff = ...
        if node ~= target then calls[#calls + 1] = "wrong target"
        elseif select("#", ...) == 1 then calls[#calls + 1] = "off"
        elseif eff == effect then calls[#calls + 1] = "on"
        elseif eff == nil then calls[#calls + 1] = "on nil"
        else calls[#calls + 1] = "wrong effect" end
    end
)";

// Each test runs Lua that creates flashes, steps frames and compares the recorded list. The
// recording functions must be loaded before the first flash is made, because creating one already
// asks the script for its effect.
class EffFlashScript : public test_support::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        run(kRecordingScript);
        // Needs the running scene set above. The recorder looks up the global target when it is
        // called, so defining it after the recording script is early enough.
        run("target = engine.Node.create(); engine.Director:getRunningScene():addChild(target)");
    }
    void TearDown() override {
        // Balances the retain in the recording script, which keeps the effect alive although no
        // node owns it. It runs before the base teardown because it needs the Lua state.
        run("effect:release()");
        LuaHostTest::TearDown();
    }

    // Copies the Lua list as it stands now, so a result taken earlier does not grow with later
    // frames. Lua counts from 1, hence the loop bounds.
    std::vector<std::string> calls() {
        std::vector<std::string> recorded;
        const int count = std::stoi(evaluate("#calls"));
        for (int i = 1; i <= count; ++i) recorded.push_back(evaluate("calls[" + std::to_string(i) + "]"));
        return recorded;
    }

    test_support::Stage stage;
};

// A step's progress sits on a half-period boundary; what the float sum gives there is
// not the point of the test.
bool onBoundary(int step, int stepsPerHalfPeriod) { return step > 0 && step % stepsPerHalfPeriod == 0; }

// Two blinks in 1 s give a period of 30 frames, 15 on and 15 off. The 62 entries are one get, 60
// steps and the final off.
TEST_F(EffFlashScript, TwoBlinksInASecondAreOnOffOnOffThenOff) {
    run(R"(target:runAction(engine.EffFlash.create(1, 2, "255,0,0")))");
    stage.frames(61);  // steps at 0, 1/60, ... 59/60 s; the 61st reaches 1 s and stops it
    const std::vector<std::string> recorded = calls();
    ASSERT_EQ(recorded.size(), 62u);
    EXPECT_EQ(recorded.front(), "get 255,0,0");
    for (int step = 0; step < 60; ++step) {
        // Skips steps 15, 30 and 45, where rounding may put the progress on either side of the
        // switch. Step 14 is still on, 16 is off and 31 is on again.
        if (onBoundary(step, 15)) continue;
        const bool firstHalf = (step % 30) < 15;
        EXPECT_EQ(recorded[1 + step], firstHalf ? "on" : "off") << "step at " << step << "/60 s";
    }
    EXPECT_EQ(recorded.back(), "off");
    stage.frames(5);
    EXPECT_EQ(calls().size(), 62u);  // nothing after the stop
}

// Zero blinks is a valid count, unlike a negative one. In 0.5 s there are 30 steps, from 0 to
// 29/60 s, each asking for the colour again, and the 31st frame ends the action: 1 + 30 + 1
// entries.
TEST_F(EffFlashScript, NoBlinksKeepTheColourOnUntilTheStop) {
    run(R"(target:runAction(engine.EffFlash.create(0.5, 0, "white")))");
    stage.frames(31);
    std::vector<std::string> expected{"get white"};
    expected.insert(expected.end(), 30, "on");
    expected.push_back("off");
    EXPECT_EQ(calls(), expected);
}

// One blink in 2 s keeps the colour on for the first second, or 60 frames, so three frames are
// well inside the on phase. No frame follows stopAction, so the last off comes from the stop
// itself.
TEST_F(EffFlashScript, StoppedWhileOnTheColourGoesOff) {
    run(R"(flash = target:runAction(engine.EffFlash.create(2, 1, "white")))");
    stage.frames(3);
    run("target:stopAction(flash)");
    EXPECT_EQ(calls(), (std::vector<std::string>{"get white", "on", "on", "on", "off"}));
}

// Nothing is run here, so the three gets come from making the objects alone. Their equal text
// shows that the copy and the reverse carry the colour over.
TEST_F(EffFlashScript, CloneAndReverseAskForEffectsOfTheirOwn) {
    run(R"(
        flash = engine.EffFlash.create(1, 3, "10,20,30")
        copy = flash:clone()
        back = flash:reverse()
        kinds = engine.typeOf(copy) .. " " .. engine.typeOf(back)
        copyDuration = copy:getDuration()
    )");
    EXPECT_EQ(calls(), (std::vector<std::string>{"get 10,20,30", "get 10,20,30", "get 10,20,30"}));
    EXPECT_EQ(evaluate("kinds"), "engine.EffFlash engine.EffFlash");
    EXPECT_EQ(evaluate("copyDuration"), "1");
}

// For "none" the script function returns no value, which is logged as an error but does not stop
// the flash. With 0.1 s and one blink the on phase lasts 3 frames, so both frames here fall into
// it.
TEST_F(EffFlashScript, ScriptWithoutAnEffectGetsNilInTheOnPhase) {
    run(R"(target:runAction(engine.EffFlash.create(0.1, 1, "none")))");
    stage.frames(2);
    EXPECT_EQ(calls(), (std::vector<std::string>{"get none", "on nil", "on nil"}));
    EXPECT_TRUE(log.contains("[LUA ERROR] return value is not Ref type"));
}

TEST_F(EffFlashScript, RefusedFlashMakesNoCallsWhileItRuns) {
    run(R"(
        flash = engine.EffFlash.create(0.1, -1, "white")
        target:runAction(flash)
    )");
    // Ten frames outlast the 0.1 s of the flash, which is 6 frames, so an accepted one would have
    // recorded its on and off calls by now. The get is there because the colour is fetched even
    // when the blink count is refused.
    stage.frames(10);
    EXPECT_EQ(calls(), (std::vector<std::string>{"get white"}));
    EXPECT_TRUE(log.contains("blinks should be >= 0"));
    EXPECT_EQ(evaluate("target:getNumberOfRunningActions()"), "0");
}

// An object from new() is set up by a separate call that reports success as a boolean, so a
// negative count shows up as false.
TEST_F(EffFlashScript, NewFlashIsSetUpWithInitWithDuration) {
    run(R"(
        flash = engine.EffFlash.new()
        ready = flash:initWithDuration(0.5, 2, "blue")
        refused = engine.EffFlash.new():initWithDuration(0.5, -3, "blue")
    )");
    EXPECT_EQ(evaluate("ready"), "true");
    EXPECT_EQ(evaluate("refused"), "false");
    EXPECT_EQ(evaluate("flash:getDuration()"), "0.5");
    EXPECT_EQ(evaluate("engine.isKindOf(flash, 'ActionInterval')"), "true");
}

}  // namespace
