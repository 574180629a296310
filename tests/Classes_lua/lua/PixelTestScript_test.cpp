// The pixel-test methods as scripts see them on textures and the texture cache.
#include <gtest/gtest.h>

#include <vector>

#include "Classes_lua/lua_host_fixture.h"
#include "PixelTestTexture.h"
#include "engine/renderer/image.h"
#include "engine/2d/texture_cache.h"
#include "support/stage.h"

namespace {

// Writes a small picture with a different colour in each row and lets scripts ask for its pixels,
// so a mix-up of rows or of colour channels shows in the answers.
class PixelTestScript : public test_support::LuaHostTest {
protected:
    void SetUp() override {
        // Runs first because the pictures below are written into the sandbox that the base fixture
        // provides.
        LuaHostTest::SetUp();
        pixel_test::installPixelTestTextures();  // as the application does at start
        // A 4 x 2 picture: the top row transparent red, the bottom row opaque green.
        std::vector<uint8_t> pixels;
        // Alpha is 0 while red is 255, so the test can tell whether the colour of a fully
        // transparent pixel survives saving and loading.
        for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {255, 0, 0, 0});
        for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {0, 255, 0, 255});
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels, 4, 2, engine::PixelFormat::RGBA8888));
        sandbox.packaged().makeDirectory("ui");
        ASSERT_TRUE(image.saveToPNG(sandbox.packaged().path() + "ui/shape.png"));
        ASSERT_TRUE(image.saveToPNG(sandbox.packaged().path() + "ui/plain.png"));  // never registered
    }
    void TearDown() override {
        engine::TextureCache::getInstance().removeAllTextures();
        // The cache is shared by the whole process. Without this reset, textures made by later
        // tests would still pass through the hook.
        engine::TextureCache::getInstance().setTextureCreatedHook(nullptr);
        LuaHostTest::TearDown();
    }
    test_support::Stage stage;
};

// The path is registered before the picture is loaded, so its pixels are kept. y counts upwards
// from 1: in a picture 2 high, y = 2 is the top row and y = 1 the bottom one. x = 5 lies beyond
// the width of 4 and gets the fixed answer 0,0,0,44 instead of an error.
TEST_F(PixelTestScript, RegisteredPictureAnswersItsPixels) {
    run(R"(
        local cache = engine.TextureCache
        cache:addNeedPixelTestPath("ui/shape.png")
        registered = cache:checkNeedPixelTest("ui/shape.png")
        other = cache:checkNeedPixelTest("ui/other.png")
        local texture = cache:addImage("ui/shape.png")
        local top = texture:getColor4BByPoint(0, 2)
        local bottom = texture:getColor4BByPoint(3, 1)
        local outside = texture:getColor4BByPoint(5, 1)
        topText = table.concat({top.r, top.g, top.b, top.a}, ",")
        bottomText = table.concat({bottom.r, bottom.g, bottom.b, bottom.a}, ",")
        outsideText = table.concat({outside.r, outside.g, outside.b, outside.a}, ",")
    )");
    EXPECT_EQ(evaluate("registered"), "true");
    EXPECT_EQ(evaluate("other"), "false");
    EXPECT_EQ(evaluate("topText"), "255,0,0,0");
    EXPECT_EQ(evaluate("bottomText"), "0,255,0,255");
    EXPECT_EQ(evaluate("outsideText"), "0,0,0,44");
    EXPECT_TRUE(luaErrors().empty());
}

TEST_F(PixelTestScript, FlagSetFromAScriptTakesEffectWhenThePixelsAreSetAgain) {
    run(R"(
        local texture = engine.TextureCache:addImage("ui/plain.png")
        texture:setNeedPixelTest(true)
        local colour = texture:getColor4BByPoint(0, 1)
        alpha = colour.a
    )");
    // The same alpha as for a point outside the picture. Had the pixels been kept, this point in
    // the green bottom row would have answered 255.
    EXPECT_EQ(evaluate("alpha"), "44") << "flagged after its data was set: no copy";
}

// A wrong argument type does not stop the script: the first call answers nil, the second still
// runs, and each leaves one line in the log.
TEST_F(PixelTestScript, BadArgumentsComplainAndAnswerNothing) {
    run(R"(
        local texture = engine.TextureCache:addImage("ui/shape.png")
        answer = texture:getColor4BByPoint("x", 1)
        texture:setNeedPixelTest({})
    )");
    EXPECT_EQ(evaluate("answer"), "nil");
    EXPECT_EQ(log.linesStartingWith("[LUA ERROR] engine.Texture2D.").size(), 2u);
}

}  // namespace
