/*
 * Feeds property list sheets to the sprite frame cache and checks which frames, textures and log
 * lines come out. Sheets are put together from string fragments and written to a file sandbox
 * beside a generated 64 by 32 picture. The cache under test and the texture cache are shared by
 * the whole process, so the fixture empties both before and after a test. No frame loop runs here,
 * so autoreleased objects keep their pool reference until a test or the fixture drains the pool.
 */
#include "engine/2d/sprite_frame_cache.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/2d/texture_cache.h"
#include "engine/base/release_pool.h"
#include "picture_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

// The metadata goes in beside the frames dictionary, so it must be a complete key and value pair.
// When it is empty, the sheet names no texture.
std::string sheet(const std::string& frames, const std::string& metadata = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict>" + metadata + "</dict></plist>";
}

std::string metadataNaming(const std::string& texture) {
    return "<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
           texture + "</string></dict>";
}

// Six entries, of which four can be read; with the alias they give five frames. The broken one has
// a single number where a width and height belong, and the last has no rectangle at all.
const char* const kFrames =
    // The older form: frame, offset, rotated, sourceSize.
    "<key>hero/0000</key><dict><key>frame</key><string>{{2,4},{16,8}}</string>"
    "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
    "<key>sourceSize</key><string>{16,8}</string></dict>"
    "<key>hero/0001</key><dict><key>frame</key><string>{{20, 0}, {10, 20}}</string>"
    "<key>offset</key><string>{1.5,-2}</string><key>rotated</key><true/>"
    "<key>sourceSize</key><string>{14,26}</string></dict>"
    // The newer form, with an alias.
    "<key>icon</key><dict><key>textureRect</key><string>{{40,8},{6,7}}</string>"
    "<key>textureRotated</key><false/><key>spriteOffset</key><string>{-1,1}</string>"
    "<key>spriteSourceSize</key><string>{8,9}</string><key>spriteSize</key><string>{6,7}</string>"
    "<key>aliases</key><array><string>icon_copy</string></array></dict>"
    // Only a frame rectangle: no trim, not rotated.
    "<key>plain</key><dict><key>frame</key><string>{{0,16},{4,4}}</string></dict>"
    // Unreadable descriptions.
    "<key>broken</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"
    "<key>nothing</key><dict><key>name</key><string>x</string></dict>";

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        frames.removeAllSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        sandbox.packaged().write("sheets/atlas.png",
                                 picture_fixture::png(64, 32, 4, picture_fixture::solidRgba(64, 32, 1, 1, 1, 255)));
    }
    // Both caches let go of their objects first, so the drain afterwards drops the pool's
    // references as well and nothing carries over to the next test.
    void TearDown() override {
        frames.removeAllSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        ReleasePool::getInstance().drain();
    }

    test_support::FileSandbox sandbox;
    // Refers to the shared instance, so frames added by one test would be seen by the next if they
    // were not removed.
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
};

TEST_F(SpriteFrameCacheTest, ReadsBothDescriptionFormsWithTheTextureNamedInTheSheet) {
    sandbox.packaged().write("sheets/hero.plist", sheet(kFrames, metadataNaming("atlas.png")));
    test_support::LogCapture log;
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
    Texture2D* atlas = TextureCache::getInstance().getTextureForKey("sheets/atlas.png");
    ASSERT_NE(atlas, nullptr);

    struct Expected {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size originalSize;
    };
    // The plain entry gives only a rectangle, so its offset falls back to zero and its original
    // size to the rectangle's 4 by 4.
    const Expected expected[] = {
        {"hero/0000", Rect(2, 4, 16, 8), false, Vec2(0, 0), Size(16, 8)},
        {"hero/0001", Rect(20, 0, 10, 20), true, Vec2(1.5f, -2), Size(14, 26)},
        {"icon", Rect(40, 8, 6, 7), false, Vec2(-1, 1), Size(8, 9)},
        {"icon_copy", Rect(40, 8, 6, 7), false, Vec2(-1, 1), Size(8, 9)},
        {"plain", Rect(0, 16, 4, 4), false, Vec2(0, 0), Size(4, 4)},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteFrame* frame = frames.getSpriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), atlas);
        EXPECT_EQ(frame->getRect(), e.rect);
        EXPECT_EQ(frame->isRotated(), e.rotated);
        EXPECT_EQ(frame->getOffset(), e.offset);
        EXPECT_EQ(frame->getOriginalSize(), e.originalSize);
    }
    // An alias gets a frame object of its own with the same values, not a second name for one
    // object.
    EXPECT_NE(frames.getSpriteFrameByName("icon"), frames.getSpriteFrameByName("icon_copy"));
    EXPECT_EQ(frames.getSpriteFrameByName("broken"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameCount(), 5u);
    // An unreadable entry costs one log line and is skipped, while the rest of the sheet still
    // loads.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "SPRITE FRAMES: frame broken in sheets/hero.plist cannot be read",
                               "SPRITE FRAMES: frame nothing in sheets/hero.plist cannot be read"}));
}

TEST_F(SpriteFrameCacheTest, TextureCanBeNamedByTheCallerOrFoundBesideTheSheet) {
    sandbox.packaged().write("sheets/atlas.plist", sheet(kFrames));  // no metadata: atlas.png beside it
    sandbox.packaged().write("other/fx.plist", sheet(kFrames, metadataNaming("missing.png")));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/atlas.plist"));
    EXPECT_EQ(frames.getSpriteFrameByName("plain")->getTexture(),
              TextureCache::getInstance().getTextureForKey("sheets/atlas.png"));

    // Names already in the cache keep their frames, so without this the lookup below would return
    // the frame from the first sheet and prove nothing.
    frames.removeAllSpriteFrames();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("other/fx.plist", "sheets/atlas.png"));  // metadata ignored
    // The sheet names missing.png, which this test never writes, so a width of 64 shows that the
    // caller's texture was used.
    EXPECT_EQ(frames.getSpriteFrameByName("plain")->getTexture()->getPixelsWide(), 64);
}

TEST_F(SpriteFrameCacheTest, SheetsThatCannotBeUsedAddNothing) {
    sandbox.packaged().write("sheets/nolist.plist", "<plist><dict><key>metadata</key><dict/></dict></plist>");
    sandbox.packaged().write("sheets/notex.plist", sheet(kFrames, metadataNaming("gone.png")));
    test_support::LogCapture log;
    EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/none.plist"));
    EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/nolist.plist"));
    EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/notex.plist"));
    // This test writes no sheets/atlas.plist, yet the message expected below is about the missing
    // texture.
    EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/atlas.plist", "sheets/gone.png"));
    // The cast selects the overload that takes a texture; a bare nullptr would not say which one
    // is meant.
    EXPECT_FALSE(frames.addSpriteFramesWithFile("sheets/notex.plist", static_cast<Texture2D*>(nullptr)));
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
    // Five calls fail but only three log with this prefix: the absent sheet and the null texture
    // add no such line.
    EXPECT_EQ(log.linesStartingWith("SPRITE FRAMES: ").size(), 3u);
    EXPECT_TRUE(log.contains("SPRITE FRAMES: sheets/nolist.plist has no frames"));
    EXPECT_TRUE(log.contains("SPRITE FRAMES: no texture sheets/gone.png for sheets/notex.plist"));
    EXPECT_TRUE(log.contains("SPRITE FRAMES: no texture sheets/gone.png for sheets/atlas.plist"));
}

TEST_F(SpriteFrameCacheTest, AKnownNameKeepsItsFrameAndUnusedFramesCanBePurged) {
    sandbox.packaged().write("sheets/hero.plist", sheet(kFrames, metadataNaming("atlas.png")));
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));
    SpriteFrame* held = frames.getSpriteFrameByName("hero/0001");
    // The lookup returns a plain pointer, so the test takes its own reference to mark this frame
    // as in use.
    held->retain();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheets/hero.plist"));  // again: nothing replaced
    EXPECT_EQ(frames.getSpriteFrameByName("hero/0001"), held);
    // Pool references would make the other frames look used too, so they have to go before the
    // purge.
    ReleasePool::getInstance().drain();

    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.getSpriteFrameCount(), 1u);
    EXPECT_EQ(frames.getSpriteFrameByName("hero/0001"), held);
    frames.removeSpriteFrameByName("hero/0001");
    EXPECT_EQ(frames.getSpriteFrameByName("hero/0001"), nullptr);
    // With the cache entry removed and the pool drained, only the test's reference is left, and
    // the release below frees the frame.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->release();

    // A null frame is ignored and leaves no entry under its name.
    frames.addSpriteFrame(nullptr, "null");
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
}

TEST(SpriteFrameTest, AWholeTextureFrameIsUntrimmedAndHoldsItsTexture) {
    Texture2D* texture = Texture2D::create();
    // Five by seven pixels of four bytes each make 140 zero bytes.
    const std::vector<uint8_t> pixels(5 * 7 * 4);
    ASSERT_TRUE(texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 5, 7));
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect(), Rect(0, 0, 5, 7));
    EXPECT_EQ(frame->getOriginalSize(), Size(5, 7));
    EXPECT_FALSE(frame->isRotated());
    // One reference belongs to the pool and one to the frame, which keeps the texture alive for as
    // long as the frame exists.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)), nullptr);
    // This test has no fixture to clean up after it, so it drains the pool itself to free the
    // texture and the frame.
    ReleasePool::getInstance().drain();
}

}  // namespace
