// Pinned sprite sheets: the references a pin holds on frames and texture, the caches'
// purges they survive, the version map's local names, and removals that cannot go ahead.
#include "SpriteSheetRetention.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameVersion.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/2d/texture_cache.h"
#include "engine/base/release_pool.h"
#include "engine/platform/file_utils.h"
#include "support/log_capture.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace {

using engine::SpriteFrameCache;
using engine::TextureCache;

// A frame list naming the given frames, each a 4 x 4 rectangle.
std::string frameList(const std::vector<std::string>& names) {
    // The rectangles are all the same, since the tests look only at frame names and reference
    // counts.
    std::string frames;
    for (const std::string& name : names)
        frames += "<key>" + name + "</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict></dict></plist>";
}

// Gives each test empty caches and a packaged sheet, ui/hero, with two frames, plus a log to
// search. The caches, the version map and retainResMap belong to the process, so both ends of a
// test clean up.
class SpriteSheetRetentionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});  // downloads first
        clearCaches();
        sandbox.packaged().write("ui/hero.plist", frameList({"hero_1", "hero_2"}));
        test_support::Stage::writePicture(sandbox.packaged().path() + "ui/hero.png", 8, 8, {1, 2, 3, 255});
    }
    void TearDown() override {
        // Pins are given back before the caches are emptied, so that the objects can lose their
        // last references. Removal writes to the entry being visited, whose key already exists, so
        // the map does not grow during the loop.
        for (auto& [plist, png] : retainResMap) SpriteSheetRetention::removeSpriteFrameRes(plist, png);
        retainResMap.clear();
        clearCaches();
        GameVersion::setResMap(Json::Value());
    }
    static void clearCaches() {
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        // Comes last, so that deferred releases of what the caches have just dropped are carried
        // out as well.
        engine::ReleasePool::getInstance().drain();
    }
    // Reference counts are read once the deferred releases of new frames have run.
    static unsigned frameCount(const std::string& name) {
        engine::ReleasePool::getInstance().drain();
        const engine::SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        // Zero means that the cache does not hold the name, as a living object has at least one
        // reference.
        return frame ? frame->getReferenceCount() : 0;
    }
    static unsigned textureCount(const std::string& name) {
        engine::ReleasePool::getInstance().drain();
        const engine::Texture2D* texture = TextureCache::getInstance().getTextureForKey(name);
        return texture ? texture->getReferenceCount() : 0;
    }
    static void purge() {
        // Frames go first because a frame holds a reference to its texture; in the other order the
        // texture would still count as used and stay cached.
        SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
        TextureCache::getInstance().removeUnusedTextures();
    }

    test_support::FileSandbox sandbox;
    test_support::LogCapture log;
};

TEST_F(SpriteSheetRetentionTest, PinnedSheetSurvivesPurgesUntilUnpinned) {
    SpriteSheetRetention::addSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    EXPECT_EQ(retainResMap["ui/hero.plist"], "ui/hero.png");
    purge();
    // One reference is the cache's and one the pin's. Without the pin the purge would have found
    // the frame unused and dropped it.
    EXPECT_EQ(frameCount("hero_1"), 2u);
    EXPECT_EQ(frameCount("hero_2"), 2u);
    ASSERT_NE(textureCount("ui/hero.png"), 0u);

    SpriteSheetRetention::removeSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    // Unpinning keeps the key and empties the texture name; the entry is not erased.
    EXPECT_EQ(retainResMap["ui/hero.plist"], "");
    EXPECT_EQ(frameCount("hero_1"), 1u) << "unpinned frames stay cached until the next purge";
    // Only the cache holds the frames now, so this purge drops them, and with them the last
    // outside users of the texture.
    purge();
    EXPECT_EQ(frameCount("hero_1"), 0u);
    EXPECT_EQ(textureCount("ui/hero.png"), 0u);
}

TEST_F(SpriteSheetRetentionTest, AddingTwiceAndRemovingOnceRestoresEveryCount) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/hero.plist", "ui/hero.png");
    // The counts are taken with the sheet loaded but not pinned, so the differences below come
    // from the pin alone.
    const unsigned frameBefore = frameCount("hero_1");
    const unsigned textureBefore = textureCount("ui/hero.png");
    SpriteSheetRetention::addSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    SpriteSheetRetention::addSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    // The second add takes no further reference. If it did, the single removal below would leave
    // the count one too high.
    EXPECT_EQ(frameCount("hero_1"), frameBefore + 1);
    // The pin holds the texture directly as well, apart from the references its frames have.
    EXPECT_EQ(textureCount("ui/hero.png"), textureBefore + 1);
    SpriteSheetRetention::removeSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    EXPECT_EQ(frameCount("hero_1"), frameBefore);
    EXPECT_EQ(frameCount("hero_2"), frameBefore);
    EXPECT_EQ(textureCount("ui/hero.png"), textureBefore);
}

TEST_F(SpriteSheetRetentionTest, RemovingASheetNeverAddedLeavesAnEmptyEntry) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/hero.plist", "ui/hero.png");
    SpriteSheetRetention::removeSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    // The key is counted before it is read, because operator[] would create an empty entry and let
    // the next check pass by itself.
    ASSERT_EQ(retainResMap.count("ui/hero.plist"), 1u);
    EXPECT_EQ(retainResMap["ui/hero.plist"], "");
    // The one reference left is the cache's own; a removal that released without a pin would have
    // taken it.
    EXPECT_EQ(frameCount("hero_1"), 1u);
}

TEST_F(SpriteSheetRetentionTest, DownloadedFrameListIsPinnedThroughTheVersionMap) {
    const std::string version = "0123456789abcdef0123456789abcdef";
    // The two lists name different frames, so the frame that ends up in the cache shows which file
    // was read.
    sandbox.packaged().write("config/sheet.plist", frameList({"packaged"}));
    sandbox.writable().write("config/" + version + ".plist", frameList({"downloaded"}));
    test_support::Stage::writePicture(sandbox.packaged().path() + "config/sheet.png", 8, 8, {1, 2, 3, 255});
    Json::Value map(Json::objectValue);
    // Only the frame list has a version. The picture is not in the map and is loaded under its
    // plain name.
    map["config/sheet.plist"] = version;
    GameVersion::setResMap(map);

    SpriteSheetRetention::addSpriteFrameRes("config/sheet.plist", "config/sheet.png");
    // The cache and the pin hold one reference each, so the downloaded list was both loaded and
    // pinned.
    EXPECT_EQ(frameCount("downloaded"), 2u);
    EXPECT_EQ(frameCount("packaged"), 0u);
}

TEST_F(SpriteSheetRetentionTest, UnreadableFrameListAtRemovalKeepsTheSheetPinned) {
    SpriteSheetRetention::addSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    // The good list is kept so that it can be written back for the second removal.
    const std::string list = sandbox.packaged().read("ui/hero.plist");
    sandbox.packaged().write("ui/hero.plist", "not a property list");
    // Removal has to read the frame list. When it cannot, it gives nothing back, and the entry and
    // both references of hero_1 stay as they were.
    SpriteSheetRetention::removeSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    EXPECT_EQ(retainResMap["ui/hero.plist"], "ui/hero.png");
    EXPECT_EQ(frameCount("hero_1"), 2u);
    EXPECT_TRUE(log.contains("SPRITE SHEETS: ui/hero.plist stays pinned: its frame list cannot be read"));

    sandbox.packaged().write("ui/hero.plist", list);
    // A refused removal can be repeated: with the list readable again, the same call releases the
    // pin.
    SpriteSheetRetention::removeSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    EXPECT_EQ(retainResMap["ui/hero.plist"], "");
    EXPECT_EQ(frameCount("hero_1"), 1u);
}

TEST_F(SpriteSheetRetentionTest, UnreadableFrameListAtAddPinsTheTextureAndMarksTheSheet) {
    sandbox.packaged().write("ui/broken.plist", "<plist>");
    // Loaded beforehand, so that the texture has a count to compare with and the only change is
    // the pin's reference.
    TextureCache::getInstance().addImage("ui/hero.png");
    const unsigned textureBefore = textureCount("ui/hero.png");
    SpriteSheetRetention::addSpriteFrameRes("ui/broken.plist", "ui/hero.png");
    // The sheet is recorded as pinned although its list gave no frames, since the pin does hold
    // the texture.
    EXPECT_EQ(retainResMap["ui/broken.plist"], "ui/hero.png");
    EXPECT_EQ(textureCount("ui/hero.png"), textureBefore + 1);
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameCount(), 0u);
}

// Unpinning gives back the references the pin took, not one reference of whatever now
// goes by the same names: a frame the cache replaced after the pin, or a texture named
// differently at removal, keeps its own count.
TEST_F(SpriteSheetRetentionTest, UnpinningNeverReleasesObjectsThePinDidNotHold) {
    SpriteSheetRetention::addSpriteFrameRes("ui/hero.plist", "ui/hero.png");
    // The cache lets go of hero_1, but the pin still holds the old frame, which in turn holds
    // ui/hero.png.
    SpriteFrameCache::getInstance().removeSpriteFrameByName("hero_1");
    test_support::Stage::writePicture(sandbox.packaged().path() + "ui/other.png", 4, 4, {9, 9, 9, 255});
    // hero_2 is still cached and keeps its old frame; only the missing hero_1 is made anew, this
    // time on ui/other.png.
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui/hero.plist", "ui/other.png");
    // The new hero_1 has the cache's reference only, as it came after the pin.
    ASSERT_EQ(frameCount("hero_1"), 1u);
    const unsigned otherTexture = textureCount("ui/other.png");

    // Names a texture other than the pinned one on purpose; what is released must follow from what
    // the pin took, not from this argument.
    SpriteSheetRetention::removeSpriteFrameRes("ui/hero.plist", "ui/other.png");
    EXPECT_EQ(frameCount("hero_1"), 1u) << "the replacement frame lost a reference it never got";
    EXPECT_EQ(textureCount("ui/other.png"), otherTexture);
    // Before the removal ui/hero.png had four references: the cache's, the pin's, hero_2's and the
    // old hero_1's. Two of them go.
    EXPECT_EQ(textureCount("ui/hero.png"), 2u)
        << "the cache's and hero_2's: the pin and the old hero_1 frame it kept are given back";
}

TEST_F(SpriteSheetRetentionTest, EmptyTextureNameIsRefused) {
    SpriteSheetRetention::addSpriteFrameRes("ui/hero.plist", "");
    // operator[] gives an empty text for a missing key too, so this holds whether or not the
    // refused call left an entry.
    EXPECT_EQ(retainResMap["ui/hero.plist"], "");
    // The refusal comes before any loading, so a readable frame list leaves nothing in the cache
    // either.
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameCount(), 0u);
    EXPECT_TRUE(log.contains("SPRITE SHEETS: ui/hero.plist not pinned: no texture name"));
}

}  // namespace
