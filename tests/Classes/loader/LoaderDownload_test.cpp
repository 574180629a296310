// The download loop: digest checks (a failing body is never stored), silent repeats and
// the retry prompt, the journal after every verified file, and resuming an interrupted
// update without fetching verified files again.
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>

#include "Classes/loader/loader_fixture.h"
#include "Manage.h"
#include "UI_Loading.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/label_ttf.h"
#include "engine/app/director.h"
#include "util/base64/MD5.h"

namespace loader_test {
namespace {

// Downloads are driven by hand: loadByListData starts a fetch, then answer or fail ends the latest
// one and the loader decides what follows. The tests compare the recorded fetches with what
// reached the writable directory, the journal and the screen.
class DownloadTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        screen = showLoadingScreen();
    }
    // The loader is scheduled for updates only once the download loop has ended and the completion
    // frames are due, so this tells a finished loop from a stopped one.
    bool completing() { return engine::Director::getInstance()->getScheduler()->hasUpdate(loader()); }
    std::string title() const { return screen->getTitleLabel()->getString(); }
    std::string percent() const { return screen->getNumberLabel()->getString(); }
    // Reads the journal from disk at each call, so it shows what a restart would find; a missing
    // or empty journal gives a null value.
    Json::Value journal() const { return readListFile(sandbox.writable(), "dowmloadList.myData"); }

    UI_Loading* screen = nullptr;
};

TEST_F(DownloadTest, EachVerifiedFileIsStoredAndJournalledBeforeTheNext) {
    // The total of 11 is the 7 bytes of the config text plus the 4 of the picture. The picture is
    // answered first although it is listed second, because JSON object keys are sorted and a.png
    // comes before config/x.json.
    loader()->loadByListData(listOf({{"config/x.json", "{\"x\":1}"}, {"a.png", "aaaa"}}, "2", 11));
    answer("aaaa");
    EXPECT_EQ(sandbox.writable().read("a.png"), "aaaa");
    Json::Value expected(Json::objectValue);
    // A journal entry maps digest, underscore, listed name to the size in bytes, so another
    // version of the same file gets a different key.
    expected[md5("aaaa") + "_a.png"] = 4;
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(myResData["content"]["a.png"].asString(), md5("aaaa"));

    answer("{\"x\":1}");
    // Config files are stored under their digest with the extension kept, while the picture above
    // keeps its listed name.
    EXPECT_EQ(sandbox.writable().read("config/" + md5("{\"x\":1}") + ".json"), "{\"x\":1}");
    expected[md5("{\"x\":1}") + "_config/x.json"] = 7;
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(percent(), "100.0%");
    EXPECT_TRUE(completing());
}

TEST_F(DownloadTest, ABodyFailingItsDigestIsNeverStoredAndSixFailuresStopTheUpdate) {
    loader()->loadByListData(listOf({{"a.png", "good"}}));
    // The first five failures each lead to another fetch, and the sixth leads to none, so a
    // seventh fetch must not appear.
    for (int attempt = 1; attempt <= 6; ++attempt) {
        ASSERT_TRUE(frameUntilFetched(attempt));
        answer("evil");
        EXPECT_FALSE(sandbox.writable().exists("a.png"));
    }
    EXPECT_FALSE(frameUntilFetched(7));
    EXPECT_EQ(title(), std::string("[a.png]") + kBroken);
    EXPECT_TRUE(log.contains("LoaderManager: a.png keeps failing its digest check; the update stops"));
    // Unlike a lost connection, repeated digest failures offer no retry button: the title names
    // the file and the update neither completes nor prompts.
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(completing());
    EXPECT_EQ(journal(), Json::Value());
}

TEST_F(DownloadTest, AGoodBodyAfterBadOnesIsStoredAndClearsTheCount) {
    loader()->loadByListData(listOf({{"a.png", "good"}, {"b.png", "bee"}}));
    answer("evil");
    ASSERT_TRUE(frameUntilFetched(2));
    // A digest failure and a network failure stand in the same counter when the good body arrives;
    // storing it returns the count to 0 and moves on to b.png.
    fail();
    ASSERT_TRUE(frameUntilFetched(3));
    answer("good");
    EXPECT_EQ(reTryConst, 0);
    EXPECT_EQ(sandbox.writable().read("a.png"), "good");
    EXPECT_EQ(lastFetch().tag, "b.png");
}

TEST_F(DownloadTest, NetworkFailuresAfterADigestFailureCountTowardTheDigestLimit) {
    loader()->loadByListData(listOf({{"a.png", "good"}}));
    // Five network failures leave the sixth fetch in flight. Its bad digest is only the first of
    // its kind but the sixth failure in a row, which reaches the digest limit at once.
    failRepeated(5);
    answer("evil");  // the sixth failure in a row
    EXPECT_EQ(title(), std::string("[a.png]") + kBroken);
    EXPECT_EQ(fetches.size(), 6u);
}

TEST_F(DownloadTest, HundredNetworkRepeatsThenThePromptWhoseButtonFetchesAgain) {
    loader()->loadByListData(listOf({{"a.png", "good"}}));
    // A copy, so that the fetch after the button press can be compared with the first one after a
    // hundred more have been recorded.
    const Fetch first = lastFetch();
    failRepeated(100);
    EXPECT_EQ(fetches.size(), 101u);
    EXPECT_TRUE(dialogs().empty());
    // One first fetch and 100 repeats make 101; the failure of the last starts no fetch 102 and
    // brings up the prompt instead.
    fail();
    EXPECT_FALSE(frameUntilFetched(102));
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

// One way to make storing fail. The fault is set after the fetch has begun and undone right after
// the answer, so only the store itself meets it.
struct StorageFault {
    const char* name;
    // Makes storing a.png fail; the returned function undoes it, as freeing space would.
    std::function<std::function<void()>(const test_support::TempDir&)> inflict;
    const char* reason;  // the system's reason, as logged
};

TEST_F(DownloadTest, AFileThatCannotBeStoredStopsTheUpdateWithTheStoragePromptUntilRetried) {
    const StorageFault faults[] = {
        {"nothing can be renamed over a directory",
         [](const test_support::TempDir& dir) -> std::function<void()> {
             // The child directory keeps a.png from being empty, and the undo must therefore
             // remove the whole tree before the retry can store the file.
             dir.makeDirectory("a.png/blocked");
             return [&dir] { std::filesystem::remove_all(dir.path() + "a.png"); };
         },
         "Is a directory"},
        {"the file-size limit",
         [](const test_support::TempDir&) -> std::function<void()> {
             // The limit applies to the whole process, so the old value is kept and put back
             // before anything else is checked.
             rlimit previous{};
             getrlimit(RLIMIT_FSIZE, &previous);
             rlimit small = previous;
             // Two bytes are fewer than the four of the body "good". Only the soft limit is
             // lowered; the hard limit stays, so the process may raise the soft one again without
             // privileges.
             small.rlim_cur = 2;
             setrlimit(RLIMIT_FSIZE, &small);
             return [previous] { setrlimit(RLIMIT_FSIZE, &previous); };
         },
         "File too large"},
    };
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the loader can report.
    std::signal(SIGXFSZ, SIG_IGN);  // as the application does at launch
    for (const StorageFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Both faults run inside one test, so SetUp does not run between them and the records must
        // be emptied by hand for the counts below to hold.
        fetches.clear();
        platform.calls.clear();
        log.clear();
        loader()->loadByListData(listOf({{"a.png", "good"}}));
        const std::function<void()> undo = fault.inflict(sandbox.writable());
        answer("good");
        undo();

        EXPECT_TRUE(log.contains("LoaderManager: could not store " + sandbox.writable().path() + "a.png: " +
                                 fault.reason + "; the update waits for the player"));
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0].event, "reDownLoad");
        EXPECT_EQ(dialogs()[0].message, kStorageFull);
        EXPECT_EQ(dialogs()[0].button, kRetry);
        EXPECT_EQ(title(), kStorageFull);
        // Only the first fetch is on record: unlike network and digest failures, this one waits
        // for the button instead of repeating by itself.
        EXPECT_FALSE(frameUntilFetched(2)) << "a storage failure is not repeated";
        EXPECT_EQ(journal(), Json::Value());
        EXPECT_FALSE(completing());

        pressDialogButton();
        ASSERT_EQ(fetches.size(), 2u);
        answer("good");
        EXPECT_EQ(sandbox.writable().read("a.png"), "good");
        // The entry appears only now, after the retry has stored the file; the failed attempt left
        // the journal empty.
        EXPECT_EQ(journal().size(), 1u);
        EXPECT_TRUE(completing());
        // The next fault needs a new loader and fresh globals. The journal is emptied as well,
        // because its entry and the stored a.png would match the digest and the next round would
        // fetch nothing.
        Manage::deleteGame();
        resetLoaderGlobals();
        sandbox.writable().write("dowmloadList.myData", "");
    }
}

TEST_F(DownloadTest, AFailedStoreClearsTemporariesThatInterruptedWritesLeft) {
    // The leftover belongs to a different file than the one being stored, so the clearing must
    // cover the writable directory and not just the target's own temporaries.
    sandbox.writable().write("config/item.json.tmp-4242-0", std::string(64, 'x'));
    loader()->loadByListData(listOf({{"a.png", "good"}}));
    sandbox.writable().makeDirectory("a.png/blocked");
    answer("good");
    EXPECT_FALSE(sandbox.writable().exists("config/item.json.tmp-4242-0"));
    EXPECT_TRUE(log.contains("AtomicFile: removed the leftover " + sandbox.writable().path() + "config/item.json.tmp-4242-0"));
}

TEST_F(DownloadTest, JournalledFilesAreSkippedAndCountTowardTheProgress) {
    // a.png at the listed version is in the journal; b.png only at another version.
    Json::Value recorded(Json::objectValue);
    recorded[md5("aaaaa") + "_a.png"] = 5;
    // The digest in this key is not the listed one, so the entry does not vouch for b.png and the
    // file is fetched.
    recorded[md5("old") + "_b.png"] = 3;
    sandbox.writable().write("dowmloadList.myData", listFile(recorded));
    // The journal entry alone is not enough: a copy with the matching digest must be on disk for
    // a.png to be skipped.
    sandbox.writable().write("a.png", "aaaaa");
    loader()->loadByListData(listOf({{"a.png", "aaaaa"}, {"b.png", "bbbbb"}, {"config/language_en.xml", "<t/>"}}));

    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(lastFetch().tag, "b.png");
    EXPECT_EQ(percent(), "50.0%");  // 5 of the list's 10 bytes
    // A skipped file is still entered in the local list, just like one that was downloaded, or the
    // list stored at the end would lack it.
    EXPECT_EQ(myResData["content"]["a.png"].asString(), md5("aaaaa"));
    // The language file comes after b.png in key order, so the flag is still down while b.png is
    // in flight.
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
    sandbox.writable().write("config/" + md5("<t/>") + ".xml", "<t/>");
    loader()->loadByListData(listOf({{"config/language_en.xml", "<t/>"}}));
    // Everything listed is already stored, so completion starts inside loadByListData without a
    // single fetch, and the language flag stays down.
    EXPECT_TRUE(fetches.empty());
    EXPECT_FALSE(needReLan);
    EXPECT_TRUE(completing());
}

TEST_F(DownloadTest, AnUpdateDestroyedMidLoopResumesWithoutFetchingVerifiedFiles) {
    const Json::Value list = listOf({{"a.png", "aa"}, {"b.png", "bbb"}, {"c.png", "c"}});
    loader()->loadByListData(list);
    answer("aa");
    ASSERT_EQ(lastFetch().tag, "b.png");
    // At this point a.png is stored and journalled, while b.png has neither a copy nor an entry.
    Manage::deleteGame();  // killed while b.png is in flight
    ASSERT_EQ(LoaderManager::getInstance(false), nullptr);

    // The next launch: the old local list (none), the same list again.
    fetches.clear();
    // The global list outlives the loader object, so it is reset by hand to stand for a new
    // process; only the files on disk carry over.
    myResData = Json::Value();
    loader()->loadByListData(list);
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(lastFetch().tag, "b.png");
    answer("bbb");
    answer("c");
    // The records were cleared before the second launch, so this count covers that launch alone.
    EXPECT_EQ(fetchCount("a.png"), 0);
    EXPECT_TRUE(completing());
    EXPECT_EQ(journal().size(), 3u);
}

// One state of the stored copy set against a journal entry that is the same in each case: the
// digest of "aa" for a.png.
struct JournalCase {
    const char* name;
    const char* onDisk;  // what the stored copy holds when the entry is looked at; null: no copy
    bool fetched;
};

TEST_F(DownloadTest, AJournalEntryCountsOnlyWhileTheStoredCopyHasItsDigest) {
    const JournalCase cases[] = {
        {"the copy it vouches for", "aa", false},
        {"another version stored since", "bb", true},
        {"a truncated copy", "a", true},
        {"no copy", nullptr, true},
    };
    for (const JournalCase& c : cases) {
        SCOPED_TRACE(c.name);
        fetches.clear();
        Json::Value recorded(Json::objectValue);
        recorded[md5("aa") + "_a.png"] = 2;
        sandbox.writable().write("dowmloadList.myData", listFile(recorded));
        // Clears the copy left by the case before; removing a file that does not exist is no error
        // here.
        std::filesystem::remove(sandbox.writable().path() + "a.png");
        if (c.onDisk) sandbox.writable().write("a.png", c.onDisk);
        myResData = Json::Value();
        loader()->loadByListData(listOf({{"a.png", "aa"}}));
        // When the copy matches, nothing is fetched and completion has already begun; otherwise
        // one fetch is pending and completion waits for it.
        EXPECT_EQ(fetches.size(), c.fetched ? 1u : 0u);
        EXPECT_EQ(completing(), !c.fetched);
        Manage::deleteGame();
    }
}

// The journal and the stored files persist through the three rounds, while the loader and its
// local list start afresh each time. In the third round the journal holds entries for A from the
// first, but only the config copy still has that digest.
TEST_F(DownloadTest, AFileBackAtAnEarlierVersionIsFetchedAgainUnlessThatCopyIsStillStored) {
    // a.png keeps its name, so B overwrote A; config/x.json is stored per version, so A stays.
    const std::pair<const char*, const char*> versions[] = {{"2", "A"}, {"3", "B"}, {"4", "A"}};
    for (const auto& [listVersion, body] : versions) {
        fetches.clear();
        myResData = Json::Value();
        loader()->loadByListData(listOf({{"a.png", body}, {"config/x.json", body}}, listVersion));
        while (!fetches.empty() && !completing() && fetches.size() <= 2) answer(body);
        // The answering loop above gives up after more than two fetches, so an endless repeat ends
        // as a failure here and not as a hang.
        ASSERT_TRUE(completing());
        if (std::string(listVersion) == "4") {
            EXPECT_EQ(fetchCount("a.png"), 1);
            // Version B went into a file named by its own digest, so the file named by A's digest
            // is still intact and its entry counts.
            EXPECT_EQ(fetchCount("config/" + md5("A") + ".json"), 0);
        }
        Manage::deleteGame();
    }
    EXPECT_EQ(sandbox.writable().read("a.png"), "A");
}

TEST_F(DownloadTest, ADeletedNameLosesItsJournalEntries) {
    Json::Value recorded(Json::objectValue);
    recorded[md5("aa") + "_a.png"] = 2;
    // Entries of every version of the deleted name must go, not just that of the latest digest.
    recorded[md5("old") + "_a.png"] = 3;
    recorded[md5("bb") + "_b_a.png"] = 2;  // another name that merely ends the same way
    sandbox.writable().write("dowmloadList.myData", listFile(recorded));
    Json::Value list = listOf({});
    // Deletions sit inside the list's content under the key "delete", with the file name as the
    // member name.
    list["content"]["delete"]["a.png"] = "1";
    loader()->loadByListData(list);
    Json::Value kept(Json::objectValue);
    // Comparing only the end of the key with "_a.png" would drop this entry too; the name has to
    // be everything after the digest and its underscore.
    kept[md5("bb") + "_b_a.png"] = 2;
    EXPECT_EQ(journal(), kept);
}

}  // namespace
}  // namespace loader_test
