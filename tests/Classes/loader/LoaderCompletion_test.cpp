// The end of the update: the local list stored, the lists released, and the seven frames
// to the game: closing title, the script host and the main script, the language table,
// and the game's entry after the loading screen has gone.
#include "Classes/loader/loader_fixture.h"
#include "GameVersion.h"
#include "UI_Loading.h"
#include "engine/2d/label_ttf.h"
#include "engine/app/director.h"
#include "lua/LuaManage.h"
#include "util/LanManager.h"
#include "util/base64/MD5.h"

namespace loader_test {
namespace {

// A main script that counts its runs and the game's entries.
const char* const kController = R"(
controllerRuns = (controllerRuns or 0) + 1
function enterGameLua()
    entries = (entries or 0) + 1
end
)";

// Each test starts with the main script packaged and the loading screen up, then runs the update
// to its end and steps the stage one frame at a time. Scripted effects are read back through Lua
// globals, the rest through the screen's title, the stored files and the updater's global lists.
class CompletionTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        sandbox.packaged().write("luaScript/controller.lua", kController);
        screen = showLoadingScreen();
    }
    std::string title() const { return screen->getTitleLabel()->getString(); }
    // An empty list at version 2 leaves nothing to fetch, so completion begins inside this call
    // and the next stage frame is its first.
    void completeWithNothingToDo() {
        res_version = "2";
        loader()->loadByListData(listOf({}, "2"));
    }

    // Usable only until the seventh completion frame, when the loading screen goes; title() must
    // not be called after that.
    UI_Loading* screen = nullptr;
};

TEST_F(CompletionTest, TheMainScriptRunsOnTheFifthFrameAndTheGameIsEnteredOnTheSeventh) {
    completeWithNothingToDo();
    EXPECT_EQ(title(), "Checking");
    stage.frames(2);
    EXPECT_EQ(title(), "Checking");
    stage.frame();
    EXPECT_EQ(title(), kDone);
    stage.frame();
    // The argument false asks for the script host without creating it, so after four frames this
    // is still null; the fifth creates the host and runs the script.
    EXPECT_EQ(LuaManage::sharedHD(false), nullptr);
    stage.frame();
    ASSERT_NE(LuaManage::sharedHD(false), nullptr);
    EXPECT_EQ(luaNumber("controllerRuns"), 1);
    // The script assigns entries only inside enterGameLua, so 0 here is what luaNumber gives for a
    // global that is still unset.
    EXPECT_EQ(luaNumber("entries"), 0);
    stage.frame();
    EXPECT_TRUE(UI_Loading::checkInstance());
    EXPECT_EQ(luaNumber("entries"), 0);
    stage.frame();
    EXPECT_FALSE(UI_Loading::checkInstance());
    EXPECT_EQ(luaNumber("entries"), 1);

    // Ten more frames would expose a second run or entry: the frame count stays at 7 because the
    // loader is no longer scheduled.
    stage.frames(10);
    EXPECT_EQ(loadCount, 7);
    EXPECT_EQ(luaNumber("controllerRuns"), 1);
    EXPECT_EQ(luaNumber("entries"), 1);
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->hasUpdate(loader()));
}

TEST_F(CompletionTest, TheNewLocalListIsStoredAndBecomesTheVersionMap) {
    loader()->loadByListData(listOf({{"config/item.json", "{}"}, {"ui/a.png", "a"}}, "2"));
    // Fetches follow the sorted key order of the JSON object, so config/item.json is answered
    // before ui/a.png.
    answer("{}");
    answer("a");
    const Json::Value stored = readListFile(sandbox.writable(), "resList/res.myData");
    EXPECT_EQ(stored["version"].asString(), "2");
    EXPECT_EQ(stored["indx"].asInt(), 2);
    EXPECT_EQ(stored["short_version"].asString(), "v2");
    EXPECT_EQ(stored["content"]["config/item.json"].asString(), md5("{}"));
    EXPECT_EQ(stored["content"]["ui/a.png"].asString(), md5("a"));
    EXPECT_EQ(versionDic, stored["content"]);
    // Released lists hold the number 0, not null; the version map compared above keeps its own
    // content beyond that release.
    for (const Json::Value* list : {&myResData, &newResData, &downLoadedData}) EXPECT_EQ(*list, Json::Value(0));
    EXPECT_TRUE(sandbox.writable().exists("dowmloadList.myData"));
    EXPECT_EQ(loader()->getShort_version(), " ");
}

TEST_F(CompletionTest, AStoredListThatCannotBeWrittenIsLoggedAndTheGameStillStarts) {
    // A directory that has a child takes the list's own file name, so the list cannot be put in
    // its place.
    sandbox.writable().makeDirectory("resList/res.myData/blocked");
    completeWithNothingToDo();
    EXPECT_TRUE(log.contains("LoaderManager: could not write resList/res.myData"));
    stage.frames(7);
    EXPECT_EQ(luaNumber("entries"), 1);
}

TEST_F(CompletionTest, ADownloadedLanguageFileIsReadOnTheSixthFrame) {
    const std::string language = std::string("<t><error_cue>Neu</error_cue><loading_title_3>") + kDone +
                                 "</loading_title_3></t>";
    loader()->loadByListData(listOf({{"config/language_en.xml", language}}, "2"));
    answer(language);
    ASSERT_TRUE(needReLan);
    // Five frames have run the main script but still show the old text; the reload belongs to the
    // sixth.
    stage.frames(5);
    EXPECT_STREQ(LanManager::getInstance()->getMyTextByName("error_cue"), kCue);
    stage.frame();
    EXPECT_STREQ(LanManager::getInstance()->getMyTextByName("error_cue"), "Neu");
}

TEST_F(CompletionTest, ALanguageFileTakenFromTheJournalIsNotReloaded) {
    const std::string language = "<t><error_cue>Neu</error_cue></t>";
    // To be skipped, the file needs both its stored copy, named by digest, and a journal entry
    // keyed digest, underscore, listed name.
    sandbox.writable().write("config/" + md5(language) + ".xml", language);
    Json::Value recorded(Json::objectValue);
    recorded[md5(language) + "_config/language_en.xml"] = static_cast<int>(language.size());
    sandbox.writable().write("dowmloadList.myData", listFile(recorded));
    loader()->loadByListData(listOf({{"config/language_en.xml", language}}, "2"));
    // Seven frames go past the sixth, where a reload would have replaced the cue text.
    stage.frames(7);
    EXPECT_STREQ(LanManager::getInstance()->getMyTextByName("error_cue"), kCue);
    EXPECT_EQ(luaNumber("entries"), 1);
}

}  // namespace
}  // namespace loader_test
