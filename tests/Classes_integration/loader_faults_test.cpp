// The update under faults, against the dev server and across launches: files that go back
// to an earlier version or are deleted and listed again, a resumed update that fetches
// nothing twice, a language table downloaded in an earlier launch, and version-check
// replies that carry no messages.
#include "loader_server_fixture.h"

#include <filesystem>

#include "UI_Loading.h"
#include "engine/2d/label_ttf.h"
#include "util/LanManager.h"
#include "util/base64/MD5.h"

namespace loader_integration {
namespace {

using loader_test::readListFile;

class LoaderFaults : public LoaderServerTest {
protected:
    std::string download(const std::string& name, const std::string& body) const {
        return "/download/" + GameVersion::getResDownNameByName(name, md5(body));
    }
    Json::Value storedContent() const { return readListFile(sandbox.writable(), "resList/res.myData")["content"]; }
};

TEST_F(LoaderFaults, AFileBackAtItsFirstVersionIsFetchedAgainAndALaterLaunchFetchesNothing) {
    const char* const versions[] = {"version A", "version B", "version A"};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        beginResourceSet(2 + run);
        publish("a.png", versions[run]);
        if (run == 0) {
            startServer();
            launch();
        } else {
            relaunch();
        }
        ASSERT_TRUE(untilEntered());
        EXPECT_EQ(sandbox.writable().read("a.png"), versions[run]);
        EXPECT_EQ(storedContent()["a.png"].asString(), md5(versions[run]));
    }
    EXPECT_EQ(served(download("a.png", "version A")), 2);
    EXPECT_EQ(served(download("a.png", "version B")), 1);

    // Once more with the same set: the local list is current, nothing is fetched.
    relaunch();
    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(served(download("a.png", "version A")), 2);
    EXPECT_TRUE(dialogEvents().empty());
}

// An empty file is a version like any other: it replaces the bytes the name held, both
// for a name stored in place and for a versioned one, and is journalled only once stored.
TEST_F(LoaderFaults, AFileEmptiedOnTheServerIsEmptiedOnTheClient) {
    beginResourceSet(2);
    publish("ui/a.png", "old bytes");
    publish("config/t.json", "{\"a\":1}");
    startServer();
    launch();
    ASSERT_TRUE(untilEntered());

    beginResourceSet(3);
    publish("ui/a.png", "");
    publish("config/t.json", "");
    relaunch();
    ASSERT_TRUE(untilEntered());
    EXPECT_TRUE(sandbox.writable().exists("ui/a.png"));
    EXPECT_EQ(sandbox.writable().read("ui/a.png"), "");
    const std::string versioned = GameVersion::getResNameByName("config/t.json", md5(""), true);
    EXPECT_TRUE(sandbox.writable().exists(versioned)) << versioned;
    EXPECT_EQ(storedContent()["ui/a.png"].asString(), md5(""));

    // The next launch finds both copies in step and fetches nothing.
    relaunch();
    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(served(download("ui/a.png", "")), 1);
    EXPECT_EQ(served(download("config/t.json", "")), 1);
}

TEST_F(LoaderFaults, AFileDeletedAndListedAgainAtItsVersionIsFetchedAgain) {
    beginResourceSet(2);
    publish("ui/a.png", "picture");
    startServer();
    launch();
    ASSERT_TRUE(untilEntered());

    beginResourceSet(3);
    resourceList["content"]["delete"]["ui/a.png"] = "1";
    relaunch();
    ASSERT_TRUE(untilEntered());
    EXPECT_FALSE(sandbox.writable().exists("ui/a.png"));
    EXPECT_FALSE(storedContent().isMember("ui/a.png"));
    EXPECT_EQ(readListFile(sandbox.writable(), "dowmloadList.myData").size(), 0u);

    beginResourceSet(4);
    publish("ui/a.png", "picture");
    relaunch();
    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(sandbox.writable().read("ui/a.png"), "picture");
    EXPECT_EQ(served(download("ui/a.png", "picture")), 2);
}

TEST_F(LoaderFaults, ALanguageTableDownloadedEarlierIsShownOnTheNextLaunchesLoadingScreen) {
    const std::string downloaded = "<t><loading_title_1>Neu wird geprueft</loading_title_1></t>";
    beginResourceSet(2);
    publish("config/language_en.xml", downloaded);
    startServer();
    launch();
    ASSERT_TRUE(untilEntered());

    relaunch();
    ASSERT_TRUE(UI_Loading::checkInstance());
    EXPECT_EQ(UI_Loading::getInstance(false)->getTitleLabel()->getString(), "Neu wird geprueft");
    ASSERT_TRUE(untilEntered());
    EXPECT_EQ(served(download("config/language_en.xml", downloaded)), 1);
}

struct ReplyFault {
    const char* faults;                 // applied to the game route
    std::vector<std::string> prompts;   // the dialogs the player answers on the way
    int versionChecks;                  // requests the game server sees
};

TEST_F(LoaderFaults, AVersionCheckReplyWithoutMessagesIsRetriedLikeAFailedRequest) {
    const ReplyFault cases[] = {
        {R"({"route":"game","empty":1})", {}, 2},
        {R"({"route":"game","corrupt":1})", {}, 2},
        {R"({"route":"game","empty":2})", {"tryLinkAgain"}, 3},
    };
    beginResourceSet(2);
    publish("a.png", "bytes of a");
    for (const ReplyFault& c : cases) {
        SCOPED_TRACE(c.faults);
        std::filesystem::remove_all(sandbox.writable().path() + "resList");
        log.clear();
        platform.calls.clear();
        relaunch();
        setFaults(c.faults);
        ASSERT_TRUE(untilEntered());
        EXPECT_EQ(dialogEvents(), c.prompts);
        EXPECT_EQ(static_cast<int>(log.linesStartingWith("game ").size()), c.versionChecks);
        EXPECT_TRUE(log.contains(
            "HttpParsing: the reply to the version check carries no messages; counted as a failed attempt"));
    }
}

}  // namespace
}  // namespace loader_integration
