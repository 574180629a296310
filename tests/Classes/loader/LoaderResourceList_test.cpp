// Applying the version check's resource list: nothing to do, the full discard, deletions,
// the order of the downloads and the large-download prompt.
#include <filesystem>
#include <fstream>

#include "Classes/loader/loader_fixture.h"
#include "GameVersion.h"
#include "UI_Loading.h"
#include "engine/2d/label_ttf.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "platform/GameInfo.h"
#include "util/base64/MD5.h"

namespace loader_test {
namespace {

// Keeps the loading screen at hand so a test can compare its title with the dialog text. The base
// SetUp has to run first, because it writes the assets and the language table before the screen is
// made.
class ResourceListTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        screen = showLoadingScreen();
    }
    // A local list at version "1" holding a config file and a picture, with both files
    // downloaded under their local names.
    void haveLocalList() {
        // The two files show both naming rules: a config file lies on disk under the md5 of its
        // body, so config/item.json becomes config/<md5>.json, while a picture keeps its logical
        // name. With version "1" here, listOf's default "2" counts as an update.
        myResData = Json::Value(Json::objectValue);
        myResData["indx"] = 1;
        myResData["version"] = "1";
        myResData["content"]["config/item.json"] = md5("item");
        myResData["content"]["ui/a.png"] = md5("a");
        res_version = "1";
        sandbox.writable().write("config/" + md5("item") + ".json", "item");
        sandbox.writable().write("ui/a.png", "a");
    }
    // The updater has registered for per-frame updates, which the tests take as the sign that a
    // list is finished and no further fetch is due.
    bool completing() { return engine::Director::getInstance()->getScheduler()->hasUpdate(loader()); }

    UI_Loading* screen = nullptr;
};

// The new list differs in everything but its version: another hash, a deletion and index 9. Only
// the index takes effect; the deletion is not carried out and the old list is what gets written.
TEST_F(ResourceListTest, SameVersionCompletesAtOnceAndWritesTheListBack) {
    haveLocalList();
    // The copy is needed because myResData has been overwritten by the time of the checks.
    const Json::Value before = myResData;
    Json::Value list = listOf({{"ui/a.png", "new"}}, "1");
    list["indx"] = 9;
    list["content"]["delete"]["ui/a.png"] = "x";
    loader()->loadByListData(list);

    EXPECT_EQ(GameInfo::getInstance()->getIntValueDic("resVersion"), 9);
    EXPECT_TRUE(fetches.empty());
    EXPECT_TRUE(sandbox.writable().exists("ui/a.png"));
    EXPECT_EQ(readListFile(sandbox.writable(), "resList/res.myData"), before);
    EXPECT_EQ(versionDic, before["content"]);
    EXPECT_TRUE(completing());
    // Json::Value(0) is an integer and does not equal the null value that the fixture's reset
    // leaves, so this shows that the updater itself set all three.
    for (const Json::Value* list : {&myResData, &newResData, &downLoadedData}) EXPECT_EQ(*list, Json::Value(0));
}

TEST_F(ResourceListTest, NullContentCompletesWithoutTouchingAFile) {
    haveLocalList();
    // Version "2" differs from the local "1", so it is the null content that ends the update here,
    // not an equal version.
    Json::Value list = listOf({}, "2");
    list["content"] = Json::Value();
    loader()->loadByListData(list);
    EXPECT_TRUE(fetches.empty());
    EXPECT_TRUE(completing());
    EXPECT_TRUE(sandbox.writable().exists("ui/a.png"));
}

// The names are given as b, a, config to show that the order given does not matter: a Json object
// keeps its members sorted by key.
TEST_F(ResourceListTest, FilesAreFetchedInByteOrderOfTheirNamesUnderTheirDownloadNames) {
    loader()->loadByListData(listOf({{"b.png", "bb"}, {"a.png", "aa"}, {"config/x.json", "{}"}}));
    EXPECT_EQ(resUrl, "http://127.0.0.1:9/dl/");
    EXPECT_EQ(loadLength, 3);
    // Each pair is the fetch's tag, which is the local name, and its address. A picture's hash
    // appears only in the address, as in a_<md5>.png; a config file's hash replaces the stem in
    // the tag and follows it in the address.
    const std::pair<std::string, std::string> expected[] = {
        {"a.png", "http://127.0.0.1:9/dl/a_" + md5("aa") + ".png"},
        {"b.png", "http://127.0.0.1:9/dl/b_" + md5("bb") + ".png"},
        {"config/" + md5("{}") + ".json", "http://127.0.0.1:9/dl/config/x_" + md5("{}") + ".json"},
    };
    const std::string bodies[] = {"aa", "bb", "{}"};
    for (int i = 0; i < 3; ++i) {
        // Downloads run one at a time: before answer i there are exactly i + 1 fetches, and a body
        // that matches the listed md5 brings on the next.
        ASSERT_EQ(fetches.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(lastFetch().kind, LoaderFetchKind::File);
        EXPECT_EQ(lastFetch().tag, expected[i].first);
        EXPECT_EQ(lastFetch().address, expected[i].second);
        answer(bodies[i]);
    }
    EXPECT_EQ(fetches.size(), 3u);
    EXPECT_TRUE(completing());
    EXPECT_TRUE(log.contains("now download :3/3"));
}

// The limit is inclusive: 1048576 bytes, 1024 times 1024, start without a prompt, and one byte
// more in the next test asks first.
TEST_F(ResourceListTest, TheTitleShowsTheSizeAndOneMebibyteStillStartsAtOnce) {
    loader()->loadByListData(listOf({{"a.png", "aa"}}, "2", 1048576));
    EXPECT_EQ(screen->getTitleLabel()->getString(), std::string(kDownloading) + "1048576 B");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(fetches.size(), 1u);
}

TEST_F(ResourceListTest, ALargerUpdateWaitsForThePlayersConfirmation) {
    loader()->loadByListData(listOf({{"a.png", "aa"}}, "2", 1048577));
    EXPECT_TRUE(fetches.empty());
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].event, "sureDownLoad");
    EXPECT_EQ(dialogs()[0].title, kCue);
    EXPECT_EQ(dialogs()[0].message, std::string(kDownloading) + "1048577 B");
    EXPECT_EQ(dialogs()[0].message, screen->getTitleLabel()->getString());
    EXPECT_EQ(dialogs()[0].button, kSure);

    // The recorded dialog stays in the list after a press, so the second press below sends
    // sureDownLoad again and would start another fetch if the updater still listened.
    pressDialogButton();
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(lastFetch().tag, "a.png");
    pressDialogButton();  // the listener is gone
    EXPECT_EQ(fetches.size(), 1u);
}

TEST_F(ResourceListTest, ExceptionDiscardsEveryEarlierDownloadAndTheJournal) {
    haveLocalList();
    // The journal starts as an empty object, which does not equal the null value read back below.
    // A missing file would read as -1, so the check tells a rewritten journal from an untouched or
    // a deleted one.
    sandbox.writable().write("dowmloadList.myData", listFile(Json::Value(Json::objectValue)));
    Json::Value list = listOf({{"ui/b.png", "b"}});
    list["exception"] = 1;
    loader()->loadByListData(list);

    EXPECT_FALSE(sandbox.writable().exists("config/" + md5("item") + ".json"));
    EXPECT_FALSE(sandbox.writable().exists("ui/a.png"));
    // The journal is written anew after the list is applied: empty.
    EXPECT_EQ(readListFile(sandbox.writable(), "dowmloadList.myData"), Json::Value());
    // Only the file being fetched is in the local list now.
    EXPECT_EQ(myResData["content"].getMemberNames(), std::vector<std::string>{"ui/b.png"});
    EXPECT_EQ(lastFetch().tag, "ui/b.png");
}

TEST_F(ResourceListTest, ExceptionWithoutALocalListChangesNothing) {
    // The picture is on disk, but myResData is still null from the reset, so no local list names
    // it as an earlier download.
    sandbox.writable().write("ui/a.png", "a");
    Json::Value journal(Json::objectValue);
    // A journal key is the md5 of the body, an underscore and the logical name.
    journal[md5("b") + "_ui/b.png"] = 1;
    sandbox.writable().write("dowmloadList.myData", listFile(journal));
    Json::Value list = listOf({{"ui/b.png", "b"}});
    list["exception"] = "1";
    loader()->loadByListData(list);
    EXPECT_TRUE(sandbox.writable().exists("ui/a.png"));
    EXPECT_EQ(readListFile(sandbox.writable(), "dowmloadList.myData"), journal);
}

TEST_F(ResourceListTest, DeletedPictureResolvesToThePackagedCopyAgain) {
    haveLocalList();
    sandbox.packaged().write("ui/a.png", "packaged");
    sandbox.writable().write("config/gone.json", "stays");
    // One file is left to download so that the update stays open; the same-version case shows
    // myResData set to 0 on completion, which would spoil the checks below.
    Json::Value list = listOf({{"ui/b.png", "b"}});
    list["content"]["delete"]["ui/a.png"] = "1";
    list["content"]["delete"]["config/gone.json"] = "";  // an empty entry is ignored
    loader()->loadByListData(list);

    EXPECT_FALSE(sandbox.writable().exists("ui/a.png"));
    // The lookup must fall through to the packaged folder; a path still pointing at the writable
    // copy would name a file that no longer exists.
    EXPECT_EQ(engine::FileUtils::getInstance().fullPathForFilename("ui/a.png"), sandbox.packaged().path() + "ui/a.png");
    EXPECT_FALSE(myResData["content"].isMember("ui/a.png"));
    EXPECT_TRUE(myResData["content"].isMember("config/item.json"));
    EXPECT_TRUE(sandbox.writable().exists("config/gone.json"));
    // The local list takes over the new version, index and short version while ui/b.png is still
    // being fetched.
    EXPECT_EQ(myResData["version"].asString(), "2");
    EXPECT_EQ(myResData["indx"].asInt(), 2);
    EXPECT_EQ(myResData["short_version"].asString(), "v2");
}

TEST_F(ResourceListTest, UnsafeNamesAreRefusedAndTheLoopGoesOn) {
    // The writable path ends in a slash, so the first parent_path only drops that slash and the
    // second goes up: /tmp/x/ becomes /tmp/x, then /tmp. That is where "../" leads from the
    // writable folder.
    const std::filesystem::path outside =
        std::filesystem::path(sandbox.writable().path()).parent_path().parent_path() / "vellum-loader-victim.png";
    { std::ofstream(outside.string()) << "keep"; }
    // "../" sorts before "ok.png", so the refused download comes first and ok.png is reached only
    // if the loop skips it and continues.
    Json::Value list = listOf({{"../vellum-loader-evil.png", "evil"}, {"ok.png", "ok"}});
    list["content"]["delete"]["../vellum-loader-victim.png"] = "1";
    loader()->loadByListData(list);

    EXPECT_TRUE(log.contains("LoaderManager: refused the unsafe resource name \"../vellum-loader-victim.png\""));
    EXPECT_TRUE(log.contains("LoaderManager: refused the unsafe resource name \"../vellum-loader-evil.png\""));
    EXPECT_TRUE(std::filesystem::exists(outside));
    // The file lies outside the writable folder, so the test removes it itself, and does so before
    // the ASSERT below, which would leave the test on failure.
    std::filesystem::remove(outside);
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(lastFetch().tag, "ok.png");
    EXPECT_FALSE(myResData["content"].isMember("../vellum-loader-evil.png"));
}

TEST_F(ResourceListTest, AJournalThatCannotBeWrittenIsLoggedAndTheUpdateGoesOn) {
    // A directory in the journal's place makes it impossible to open as a file, and the entry
    // inside keeps it from being replaced as an empty directory.
    sandbox.writable().makeDirectory("dowmloadList.myData/blocked");
    loader()->loadByListData(listOf({{"a.png", "aa"}}));
    EXPECT_TRUE(log.contains("LoaderManager: could not write dowmloadList.myData"));
    ASSERT_EQ(fetches.size(), 1u);
    answer("aa");
    EXPECT_TRUE(completing());
}

}  // namespace
}  // namespace loader_test
