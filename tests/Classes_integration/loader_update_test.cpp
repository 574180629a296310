// The whole update against the dev server: manifest, version check, deletions, verified
// downloads under their local names, the journal, and the game entered with the
// downloaded main script and language table; the update killed mid-loop and started
// again; network faults, corrupt files, an outdated app and a sandbox manifest.
#include "loader_server_fixture.h"

#include "GameVersion.h"
#include "Manage.h"
#include "UI_Loading.h"
#include "engine/2d/label_ttf.h"
#include "util/LanManager.h"
#include "util/base64/MD5.h"

namespace loader_integration {
namespace {

const char* const kDownloadedController = R"(
controllerCopy = "downloaded"
function enterGameLua() entries = (entries or 0) + 1 end
)";
const char* const kDownloadedLanguage = "<t><error_cue>Neu</error_cue></t>";

using loader_test::luaText;
using loader_test::readListFile;

class LoaderUpdate : public LoaderServerTest {};

TEST_F(LoaderUpdate, DownloadsVerifiesStoresAndEntersTheGameWithTheNewFiles) {
    publish("ui/a.png", "picture bytes");
    publish("config/item.json", "{\"sword\":3}");
    publish("config/language_en.xml", kDownloadedLanguage);
    publish("luaScript/controller.lua", kDownloadedController);
    resourceList["content"]["delete"]["ui/old.png"] = "1";
    sandbox.writable().write("ui/old.png", "stale download");
    startServer();
    launch();

    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(luaText("controllerCopy"), "downloaded");
    EXPECT_STREQ(LanManager::getInstance()->getMyTextByName("error_cue"), "Neu");
    EXPECT_FALSE(UI_Loading::checkInstance());

    EXPECT_EQ(sandbox.writable().read("ui/a.png"), "picture bytes");
    EXPECT_EQ(sandbox.writable().read("config/" + md5("{\"sword\":3}") + ".json"), "{\"sword\":3}");
    EXPECT_EQ(sandbox.writable().read("luaScript/" + md5(kDownloadedController) + ".lua"), kDownloadedController);
    EXPECT_FALSE(sandbox.writable().exists("ui/old.png"));

    const Json::Value stored = readListFile(sandbox.writable(), "resList/res.myData");
    EXPECT_EQ(stored["version"].asString(), "2");
    EXPECT_EQ(stored["content"], resourceList["content"]["modify"]);
    EXPECT_EQ(readListFile(sandbox.writable(), "dowmloadList.myData").size(), 4u);
    EXPECT_EQ(served("/download/ui/a_" + md5("picture bytes") + ".png"), 1);
    EXPECT_TRUE(dialogEvents().empty());
}

TEST_F(LoaderUpdate, AnUpdateKilledMidLoopResumesWithoutFetchingVerifiedFilesAgain) {
    publish("a.png", "first file");
    // b.png takes 2 s: a second of frames (the journal's longest wait for a.png) fits into
    // it even on a loaded machine.
    publish("b.png", std::string(80000, 'b'));
    publish("c.png", "third file");
    startServer();
    setFaults(R"({"route":"files","throttle":40000})");  // each file takes a while
    launch();
    ASSERT_TRUE(frameUntil([&] { return readListFile(sandbox.writable(), "dowmloadList.myData").size() == 1; }));
    ASSERT_EQ(loadStep, 1);  // b.png is on its way

    // Killed: the updater and its screen go; b.png's transfer still ends, with nobody to take it.
    Manage::deleteGame();
    UI_Loading::deleteMe();
    ASSERT_EQ(LoaderManager::getInstance(false), nullptr);
    loader_test::resetLoaderGlobals();
    GameVersion::setResMap(Json::Value());

    setFaults(R"({"route":"files","clear":true})");
    launch();
    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(served("/download/a_" + md5("first file") + ".png"), 1);
    EXPECT_EQ(served("/download/c_" + md5("third file") + ".png"), 1);
    // Once for the killed run, whose answer was dropped, and once for this one.
    EXPECT_EQ(served("/download/b_" + md5(std::string(80000, 'b')) + ".png"), 2);
    EXPECT_EQ(sandbox.writable().read("b.png"), std::string(80000, 'b'));
    EXPECT_EQ(readListFile(sandbox.writable(), "dowmloadList.myData").size(), 3u);
}

TEST_F(LoaderUpdate, NetworkFailuresAreRepeatedSilentlyAndThePromptRetriesTheFetch) {
    publish("a.png", "bytes of a");
    startServer();
    // 101 failures of the manifest: the prompt once; 3 of the file: silent.
    setFaults(R"({"route":"manifest","fail":101})");
    setFaults(R"({"route":"files","fail":3})");
    launch();
    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(dialogEvents(), std::vector<std::string>{"reDownLoadFirst"});
    EXPECT_EQ(served("/manifest.xml"), 102);
    EXPECT_EQ(served("/download/a_" + md5("bytes of a") + ".png"), 4);
    EXPECT_EQ(sandbox.writable().read("a.png"), "bytes of a");
}

TEST_F(LoaderUpdate, CorruptBodiesAreFetchedAgainAndNeverStored) {
    publish("a.png", "bytes of a");
    startServer();
    setFaults(R"({"route":"files","corrupt":2})");
    launch();
    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(served("/download/a_" + md5("bytes of a") + ".png"), 3);
    EXPECT_EQ(sandbox.writable().read("a.png"), "bytes of a");
}

TEST_F(LoaderUpdate, AFileThatStaysCorruptStopsTheUpdateWithItsName) {
    publish("a.png", "bytes of a");
    startServer();
    setFaults(R"({"route":"files","corrupt":6})");
    launch();
    const std::string stopped = std::string("[a.png]") + loader_test::kBroken;
    ASSERT_TRUE(frameUntil([&] {
        return UI_Loading::checkInstance() && UI_Loading::getInstance(false)->getTitleLabel()->getString() == stopped;
    }));
    stage.frames(30);
    EXPECT_EQ(served("/download/a_" + md5("bytes of a") + ".png"), 6);
    EXPECT_FALSE(sandbox.writable().exists("a.png"));
    EXPECT_EQ(LuaManage::sharedHD(false), nullptr);
}

TEST_F(LoaderUpdate, AnOutdatedAppOpensTheDownloadPageAndGoesNoFurther) {
    startServer({{"/manifest.xml", {{"app_ver", "2"}, {"downUrl", "'http://{{host}}/store'"}}}});
    launch();
    ASSERT_TRUE(frameUntil([&] { return platform.count("openURL") == 1; }));
    EXPECT_EQ(platform.calls.back().arguments[0].getText(), "http://" + host() + "/store");
    stage.frames(30);
    EXPECT_EQ(dialogEvents(), std::vector<std::string>{"downLoadNewVersion"});
    EXPECT_TRUE(log.linesStartingWith("game ").empty());
    EXPECT_EQ(LuaManage::sharedHD(false), nullptr);
}

TEST_F(LoaderUpdate, TheSandboxManifestChoosesTheGameServer) {
    startServer({{"/manifest.xml",
                  {{"app_ver", "1"}, {"sandbox_ver", "1"}, {"sandbox_first_xml", "'http://{{host}}/sandbox.xml'"},
                   {"gong_gao", "n"}, {"domain", "http://{{host}}/index.php?"}}},
                 {"/sandbox.xml", {{"app_ver", "1"}, {"gong_gao", "n"}, {"domain", "http://{{host}}/sb/index.php?"}}}});
    launch();
    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(GameInfo::getInstance()->getIntValueDic("isSandBox"), 1);
    EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("game_url"), "http://" + host() + "/sb/index.php?");
    EXPECT_EQ(served("/sandbox.xml"), 1);
    EXPECT_EQ(served("/sb/index.php"), 1);
}

}  // namespace
}  // namespace loader_integration
