/*
 * Checks how a resource name is turned into the name of its local copy and into the name it is
 * downloaded under. The three-argument getResNameByName() is given the version, while the
 * one-argument form looks it up in the version map and, for scripts, falls back to the compiled
 * name. Tests install a map through setMap() or setResMap() and compare plain strings, so no
 * resource files are needed. The map is shared by the whole process, and the fixture clears it
 * after each test.
 */
#include "GameVersion.h"

#include <gtest/gtest.h>

namespace {

const std::string kDigest = "0123456789abcdef0123456789abcdef";

class GameVersionTest : public ::testing::Test {
protected:
    void TearDown() override {
        GameVersion::deleteGame();
        // Makes the map null again whatever kind of value the test installed, which is the state
        // the tests without a map start from.
        versionDic = Json::Value();
    }
    static void setMap(std::initializer_list<std::pair<const char*, const char*>> entries) {
        // Starts as an object, so setMap({}) installs an empty map, which is a different case from
        // a null one.
        Json::Value map(Json::objectValue);
        for (const auto& [name, version] : entries) map[name] = version;
        GameVersion::setResMap(map);
    }
};

struct LocalNameCase {
    const char* name;
    const char* version;
    bool force;
    const char* local;
};

TEST_F(GameVersionTest, LocalNameOfKnownVersion) {
    // The version takes the place of the file name up to its first dot when the directories hold
    // none: config/a.b.json gives config/v.b.json, and an empty version leaves only the extension.
    // The folder may stand anywhere in the name, as in ui/config/x.png. A name outside both
    // folders stays as it is, even with force.
    const LocalNameCase cases[] = {
        {"config/item.json", "v", false, "config/v.json"},
        {"luaScript/ui/main.lua", "v", false, "luaScript/ui/v.lua"},
        {"luaScript/a.lua", "v", false, "luaScript/v.lua"},
        {"config/a.b.json", "v", false, "config/v.b.json"},
        {"config/readme", "v", false, "config/v"},
        {"config/set.2/item.json", "v", false, "config/set.2/v"},
        {"config/item.json", "", false, "config/.json"},
        {"ui/bg.png", "v", true, "ui/bg.png"},
        {"ui/config/x.png", "v", false, "ui/config/v.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameVersion::getResNameByName(c.name, c.version, c.force), c.local);
    }
}

TEST_F(GameVersionTest, ScriptsFollowTheBuildSwitchOrForce) {
    // The switch is a global, so its value is put back at the end. The checks between are EXPECTs,
    // which do not return early, so that line is reached.
    const bool saved = useDownLua;
    useDownLua = false;
    EXPECT_EQ(GameVersion::getResNameByName("luaScript/a.lua", "v", false), "luaScript/a.lua");
    EXPECT_EQ(GameVersion::getResNameByName("luaScript/a.lua", "v", true), "luaScript/v.lua");
    // "luaScript/" overrides "config/" in the same name.
    EXPECT_EQ(GameVersion::getResNameByName("luaScript/config/a.lua", "v", false), "luaScript/config/a.lua");
    useDownLua = saved;
}

TEST_F(GameVersionTest, CurrentCopyThroughTheMap) {
    setMap({{"config/item.json", kDigest.c_str()}});
    EXPECT_EQ(GameVersion::getResNameByName("config/item.json"), "config/" + kDigest + ".json");
    EXPECT_EQ(GameVersion::getResNameByName("ui/bg.png"), "ui/bg.png");
}

TEST_F(GameVersionTest, ScriptMissingFromTheMapIsLookedForCompiled) {
    // main.lua has no entry of its own, but main.luac has, so its version "v" gives
    // luaScript/v.luac. other.lua is found under neither name and still comes back in its compiled
    // form.
    setMap({{"luaScript/main.luac", "v"}});
    EXPECT_EQ(GameVersion::getResNameByName("luaScript/main.lua"), "luaScript/v.luac");
    EXPECT_EQ(GameVersion::getResNameByName("luaScript/other.lua"), "luaScript/other.luac");
    setMap({});
    EXPECT_EQ(GameVersion::getResNameByName("luaScript/main.lua"), "luaScript/main.luac");
}

// Only a name that ends in ".lua" has a compiled form to fall back to; a name that merely
// holds ".lua" elsewhere maps as any other name, with or without a map, and in the map
// under its own name it is found there.
TEST_F(GameVersionTest, NamesHoldingLuaElsewhereHaveNoCompiledFallback) {
    const char* const names[] = {"ui/readme.lua.txt", "a.lua.bak", "x.luax", "luaScript/x.luax",
                                 "luaScript/a.lua/b.png", "notes.lua2"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Each name goes through three states of the map: none at all, one that holds only another
        // name, and one that holds the name itself.
        GameVersion::setResMap(Json::Value());
        EXPECT_EQ(GameVersion::getResNameByName(name), name);
        setMap({{"luaScript/main.luac", "v"}});
        EXPECT_EQ(GameVersion::getResNameByName(name), name);
        setMap({{name, "v"}});
        // The expected name comes from the three-argument form, because whether a version changes
        // the name depends on its folder.
        EXPECT_EQ(GameVersion::getResNameByName(name), GameVersion::getResNameByName(name, "v", false));
    }
    // The fallback itself: once, to the name with "c" appended.
    GameVersion::setResMap(Json::Value());
    EXPECT_EQ(GameVersion::getResNameByName("ui/a.lua.lua"), "ui/a.lua.luac");
    // A name that already holds ".luac" gets no further "c", although it ends in ".lua".
    EXPECT_EQ(GameVersion::getResNameByName("a.luac.lua"), "a.luac.lua");
}

TEST_F(GameVersionTest, BeforeAnyMapNamesMapToThemselves) {
    EXPECT_EQ(GameVersion::getResNameByName("config/config.xml"), "config/config.xml");
    EXPECT_EQ(GameVersion::getResNameByName("luaScript/main.lua"), "luaScript/main.luac");
    GameVersion::setResMap(Json::Value(5));  // not an object: no lookups
    EXPECT_EQ(GameVersion::getResNameByName("config/config.xml"), "config/config.xml");
}

TEST_F(GameVersionTest, NonTextVersionsAreTurnedIntoText) {
    Json::Value map(Json::objectValue);
    // The number becomes the text "7" and is then used like any other version.
    map["config/a.json"] = 7;
    map["config/b.json"] = true;  // no text: the name maps to itself
    GameVersion::setResMap(map);
    EXPECT_EQ(GameVersion::getResNameByName("config/a.json"), "config/7.json");
    EXPECT_EQ(GameVersion::getResNameByName("config/b.json"), "config/b.json");
}

TEST_F(GameVersionTest, DeleteGameEmptiesTheMap) {
    // With this entry the name would map to config/v.json, so getting the plain name back shows
    // that the entry is gone.
    setMap({{"config/item.json", "v"}});
    GameVersion::deleteGame();
    EXPECT_EQ(GameVersion::getResNameByName("config/item.json"), "config/item.json");
}

TEST_F(GameVersionTest, DownloadNames) {
    // Here the version goes in before the last dot and the stem is kept, unlike in local names:
    // config/a.b.json downloads as config/a.b_v.json but is stored as config/v.b.json. Without a
    // dot it is appended.
    EXPECT_EQ(GameVersion::getResDownNameByName("ui/icons/gold.png", "v"), "ui/icons/gold_v.png");
    EXPECT_EQ(GameVersion::getResDownNameByName("config/a.b.json", "v"), "config/a.b_v.json");
    EXPECT_EQ(GameVersion::getResDownNameByName("luaScript/main.lua", "v"), "luaScript/main_v.lua");
    EXPECT_EQ(GameVersion::getResDownNameByName("readme", "v"), "readme_v");
}

}  // namespace
