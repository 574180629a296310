// Versioned names, the updater's short version and pinned sprite sheets from the scripts.
#include "GameVersion.h"
#include "LoaderManager.h"
#include "SpriteSheetRetention.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/2d/texture_cache.h"
#include "Classes_lua/register/native_function_fixture.h"

namespace {

using native_function_test::NativeFunctionTest;

// Pinned sheets, sprite frames and textures live in state shared by the whole process, so each
// test has to leave it empty for the next one.
class ResourceServices : public NativeFunctionTest {
protected:
    // Sheets that a failed test left pinned are unpinned first, while their frames are still in
    // the cache to be found by name. The caches are emptied after that, and the base fixture is
    // taken down last.
    void TearDown() override {
        for (auto& [plist, png] : retainResMap) SpriteSheetRetention::removeSpriteFrameRes(plist, png);
        retainResMap.clear();
        engine::SpriteFrameCache::getInstance().removeAllSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        NativeFunctionTest::TearDown();
    }
    // A frame missing from the cache counts as 0, so a sheet that failed to load shows as a wrong
    // number and not as a null access.
    static unsigned frameReferences(const char* name) {
        const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        return frame ? frame->getReferenceCount() : 0;
    }
};

TEST_F(ResourceServices, GetResNameByNameGivesTheLocalNameOfTheLastArgument) {
    const std::string version = "d41d8cd98f00b204e9800998ecf8427e";
    Json::Value map(Json::objectValue);
    map["config/item.json"] = version;
    GameVersion::setResMap(map);
    // results() gives the number of returned values, a colon and the values. The version replaces
    // the base name while folder and extension stay: config/item.json becomes
    // config/<version>.json.
    EXPECT_EQ(results("getResNameByName('config/item.json')"), "1:config/" + version + ".json");
    // Only the last argument is translated. ui/bg.png has no entry in the map and comes back
    // unchanged.
    EXPECT_EQ(results("getResNameByName('config/item.json', 'ui/bg.png')"), "1:ui/bg.png");
}

TEST_F(ResourceServices, ShortVersionIsTheUpdatersOrASpaceWithoutOne) {
    // Without an updater the script still gets one string, a single space, and neither nil nor an
    // empty text.
    EXPECT_EQ(results("LoaderManager_getshort_version()"), "1: ");
    // The loader has to exist before the second lookup, which then reads short_version from
    // myResData. The release at the end gives it back.
    LoaderManager* loader = LoaderManager::getInstance(true);
    myResData = Json::Value(Json::objectValue);
    myResData["short_version"] = "1.4.2";
    EXPECT_EQ(results("LoaderManager_getshort_version()"), "1:1.4.2");
    loader->release();
}

TEST_F(ResourceServices, SpriteSheetsArePinnedAndUnpinnedByTheirLogicalNames) {
    // The sheet describes one 4x4 frame, hero_1, cut from the corner of the 8x8 picture written
    // next.
    sandbox.packaged().write("ui/hero.plist",
                             "<plist><dict><key>frames</key><dict><key>hero_1</key><dict><key>frame</key>"
                             "<string>{{0,0},{4,4}}</string></dict></dict></dict></plist>");
    test_support::Stage::writePicture(sandbox.packaged().path() + "ui/hero.png", 8, 8, {1, 2, 3, 255});
    EXPECT_EQ(results("LoaderManager_addSpriteFrameRes('ui/hero.plist', 'ui/hero.png')"), "0:");
    // Until the frame ends, references waiting for their release still count, and the number
    // checked below would be too high.
    stage.frame();  // the new frames' deferred releases
    EXPECT_EQ(retainResMap["ui/hero.plist"], "ui/hero.png");
    // One reference belongs to the cache and one to the pin. Unpinning drops the second, so 1 is
    // left and the frame can still be found by name.
    EXPECT_EQ(frameReferences("hero_1"), 2u);
    EXPECT_EQ(results("LoaderManager_removeSpriteFrameRes('ui/hero.plist', 'ui/hero.png')"), "0:");
    // Looking up a missing key also gives an empty string, so this holds whether the entry was
    // erased or just emptied.
    EXPECT_EQ(retainResMap["ui/hero.plist"], "");
    EXPECT_EQ(frameReferences("hero_1"), 1u);
}

TEST_F(ResourceServices, BadArgumentsAreLoggedAndChangeNothing) {
    // The pinning functions check their arguments by position and name the first bad one. A
    // missing argument is reported as "no value" and an explicit nil as "nil".
    expectRefused({
        {"getResNameByName({})",
         {"[LUA ERROR] getResNameByName: argument #1 must be string, not table",
          "[LUA ERROR] getResNameByName - arg0 is must to be string"}},
        {"LoaderManager_addSpriteFrameRes('ui/hero.plist', {})",
         {"[LUA ERROR] LoaderManager_addSpriteFrameRes: argument #2 must be string, not table"}},
        {"LoaderManager_addSpriteFrameRes()",
         {"[LUA ERROR] LoaderManager_addSpriteFrameRes: argument #1 must be string, not no value"}},
        {"LoaderManager_removeSpriteFrameRes(nil, 'ui/hero.png')",
         {"[LUA ERROR] LoaderManager_removeSpriteFrameRes: argument #1 must be string, not nil"}},
    });
    EXPECT_TRUE(retainResMap.empty());
}

}  // namespace
