// The download loop: digest checks (a failing body is never stored), silent repeats and
// the retry prompt, the journal after every verified file, and resuming an interrupted
// update without fetching verified files again.
#include "Classes/loader/loader_fixture.h"
#include "Manage.h"
#include "UI_Loading.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/label_ttf.h"
#include "engine/app/director.h"
#include "util/base64/MD5.h"

namespace loader_test {
namespace {

class DownloadTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        screen = showLoadingScreen();
    }
    bool completing() { return engine::Director::getInstance()->getScheduler()->hasUpdate(loader()); }
    std::string title() const { return screen->getTitleLabel()->getString(); }
    std::string percent() const { return screen->getNumberLabel()->getString(); }
    Json::Value journal() const { return readListFile(sandbox.writable(), "dowmloadList.myData"); }

    UI_Loading* screen = nullptr;
};

TEST_F(DownloadTest, EachVerifiedFileIsStoredAndJournalledBeforeTheNext) {
    loader()->loadByListData(listOf({{"config/x.json", "{\"x\":1}"}, {"a.png", "aaaa"}}, "2", 11));
    answer("aaaa");
    EXPECT_EQ(sandbox.writable().read("a.png"), "aaaa");
    Json::Value expected(Json::objectValue);
    expected[md5("aaaa") + "_a.png"] = 4;
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(myResData["content"]["a.png"].asString(), md5("aaaa"));

    answer("{\"x\":1}");
    EXPECT_EQ(sandbox.writable().read("config/" + md5("{\"x\":1}") + ".json"), "{\"x\":1}");
    expected[md5("{\"x\":1}") + "_config/x.json"] = 7;
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(percent(), "100.0%");
    EXPECT_TRUE(completing());
}

TEST_F(DownloadTest, ABodyFailingItsDigestIsNeverStoredAndSixFailuresStopTheUpdate) {
    loader()->loadByListData(listOf({{"a.png", "good"}}));
    for (int attempt = 1; attempt <= 6; ++attempt) {
        ASSERT_EQ(fetches.size(), static_cast<std::size_t>(attempt));
        answer("evil");
        EXPECT_FALSE(sandbox.writable().exists("a.png"));
    }
    EXPECT_EQ(fetches.size(), 6u);
    EXPECT_EQ(title(), std::string("[a.png]") + kBroken);
    EXPECT_TRUE(log.contains("LoaderManager: a.png keeps failing its digest check; the update stops"));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(completing());
    EXPECT_EQ(journal(), Json::Value());
}

TEST_F(DownloadTest, AGoodBodyAfterBadOnesIsStoredAndClearsTheCount) {
    loader()->loadByListData(listOf({{"a.png", "good"}, {"b.png", "bee"}}));
    answer("evil");
    fail();
    answer("good");
    EXPECT_EQ(reTryConst, 0);
    EXPECT_EQ(sandbox.writable().read("a.png"), "good");
    EXPECT_EQ(lastFetch().tag, "b.png");
}

TEST_F(DownloadTest, NetworkFailuresAfterADigestFailureCountTowardTheDigestLimit) {
    loader()->loadByListData(listOf({{"a.png", "good"}}));
    for (int failure = 1; failure <= 5; ++failure) fail();
    answer("evil");  // the sixth failure in a row
    EXPECT_EQ(title(), std::string("[a.png]") + kBroken);
    EXPECT_EQ(fetches.size(), 6u);
}

TEST_F(DownloadTest, HundredNetworkRepeatsThenThePromptWhoseButtonFetchesAgain) {
    loader()->loadByListData(listOf({{"a.png", "good"}}));
    const Fetch first = lastFetch();
    for (int failure = 1; failure <= 100; ++failure) fail();
    EXPECT_EQ(fetches.size(), 101u);
    EXPECT_TRUE(dialogs().empty());
    fail();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].event, "reDownLoad");
    EXPECT_EQ(dialogs()[0].title, kCue);
    EXPECT_EQ(dialogs()[0].message, kLinkLost);
    EXPECT_EQ(dialogs()[0].button, kRetry);
    EXPECT_EQ(fetches.size(), 101u);

    pressDialogButton();
    ASSERT_EQ(fetches.size(), 102u);
    EXPECT_EQ(lastFetch().tag, first.tag);
    EXPECT_EQ(lastFetch().address, first.address);
    answer("good");
    EXPECT_TRUE(completing());
}

TEST_F(DownloadTest, AFileThatCannotBeStoredIsFetchedAgainAndNotJournalled) {
    loader()->loadByListData(listOf({{"a.png", "good"}}));
    sandbox.writable().makeDirectory("a.png/blocked");  // nothing can be renamed over it
    answer("good");
    EXPECT_TRUE(log.contains("LoaderManager: could not store a.png"));
    EXPECT_EQ(fetches.size(), 2u);
    EXPECT_EQ(journal(), Json::Value());
    EXPECT_FALSE(completing());
}

TEST_F(DownloadTest, JournalledFilesAreSkippedAndCountTowardTheProgress) {
    // a.png at the listed version is in the journal; b.png only at another version.
    Json::Value recorded(Json::objectValue);
    recorded[md5("aaaaa") + "_a.png"] = 5;
    recorded[md5("old") + "_b.png"] = 3;
    sandbox.writable().write("dowmloadList.myData", listFile(recorded));
    loader()->loadByListData(listOf({{"a.png", "aaaaa"}, {"b.png", "bbbbb"}, {"config/language_en.xml", "<t/>"}}));

    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(lastFetch().tag, "b.png");
    EXPECT_EQ(percent(), "50.0%");  // 5 of the list's 10 bytes
    EXPECT_EQ(myResData["content"]["a.png"].asString(), md5("aaaaa"));
    EXPECT_FALSE(needReLan);
    answer("bbbbb");
    // The language file is fetched: the table is reloaded at the end.
    EXPECT_TRUE(needReLan);
    EXPECT_EQ(lastFetch().tag, "config/" + md5("<t/>") + ".xml");
}

TEST_F(DownloadTest, ASkippedLanguageFileLeavesTheTableAlone) {
    Json::Value recorded(Json::objectValue);
    recorded[md5("<t/>") + "_config/language_en.xml"] = 4;
    sandbox.writable().write("dowmloadList.myData", listFile(recorded));
    loader()->loadByListData(listOf({{"config/language_en.xml", "<t/>"}}));
    EXPECT_TRUE(fetches.empty());
    EXPECT_FALSE(needReLan);
    EXPECT_TRUE(completing());
}

TEST_F(DownloadTest, AnUpdateDestroyedMidLoopResumesWithoutFetchingVerifiedFiles) {
    const Json::Value list = listOf({{"a.png", "aa"}, {"b.png", "bbb"}, {"c.png", "c"}});
    loader()->loadByListData(list);
    answer("aa");
    ASSERT_EQ(lastFetch().tag, "b.png");
    Manage::deleteGame();  // killed while b.png is in flight
    ASSERT_EQ(LoaderManager::getInstance(false), nullptr);

    // The next launch: the old local list (none), the same list again.
    fetches.clear();
    myResData = Json::Value();
    loader()->loadByListData(list);
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(lastFetch().tag, "b.png");
    answer("bbb");
    answer("c");
    EXPECT_EQ(fetchCount("a.png"), 0);
    EXPECT_TRUE(completing());
    EXPECT_EQ(journal().size(), 3u);
}

TEST_F(DownloadTest, JournalEntriesOutliveCompletionAndSpareALaterIdenticalFile) {
    loader()->loadByListData(listOf({{"a.png", "aa"}}, "2"));
    answer("aa");
    ASSERT_TRUE(completing());
    Manage::deleteGame();

    // A later update lists a.png at another version, then one at the first version again.
    fetches.clear();
    myResData = Json::Value();
    loader()->loadByListData(listOf({{"a.png", "other"}}, "3"));
    answer("other");
    Manage::deleteGame();
    fetches.clear();
    myResData = Json::Value();
    loader()->loadByListData(listOf({{"a.png", "aa"}}, "4"));
    EXPECT_TRUE(fetches.empty());
}

}  // namespace
}  // namespace loader_test
