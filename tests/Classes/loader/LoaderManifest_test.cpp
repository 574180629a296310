// The start of the update and the first manifest: what is fetched, the silent repeats and
// the retry prompt, and the decisions the manifest carries (new app version, sandbox mode,
// notice and game-server address).
#include <cstdlib>
#include <set>

#include "Classes/loader/loader_fixture.h"
#include "LoaderBackoff.h"
#include "Manage.h"
#include "UI_Loading.h"
#include "engine/app/director.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"

namespace loader_test {
namespace {

// Tests feed manifests to the updater through the recorded fetches and read its decisions from
// GameInfo, the prompts and the request log. The version check goes out through HttpParsing and
// not as a loader fetch, so it is looked up separately.
class ManifestTest : public LoaderTest {
protected:
    // A manifest of the given elements, in order.
    static std::string manifest(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string xml = "<?xml version=\"1.0\"?><root>";
        for (const auto& [key, value] : entries) xml += "<" + key + ">" + value + "</" + key + ">";
        return xml + "</root>";
    }
    // A manifest that leads straight to the version check: 11 is the app's own version, and the
    // notice address is quoted to show that the quotes are removed.
    static std::string current(const std::string& domain) {
        return manifest({{"app_ver", "11"}, {"gong_gao", "'http://notice/'"}, {"domain", domain}});
    }
    // The version-check queries sent to the game server, as the request log shows them.
    std::vector<std::string> versionChecks() const {
        // Picks out the readable requests that contain the version query, so other traffic in the
        // log does not disturb the counts.
        std::vector<std::string> sent;
        for (const auto& [key, readable] : urlMap)
            if (readable.find("mod=Version&ctl=Check&act=static_info&version=") != std::string::npos)
                sent.push_back(readable);
        return sent;
    }
    void startFirstFetch() {
        loader()->initLoadRes(false);
        // A failed assertion here leaves only this helper; the calling test goes on. Callers must
        // clear earlier fetches first, because exactly one is expected.
        ASSERT_EQ(fetches.size(), 1u);
    }
};

TEST_F(ManifestTest, StartReadsTheSdkSwitchShowsTheScreenAndFetchesTheManifest) {
    engine::Director::getInstance()->runWithScene(Manage::scene());  // no splash pictures: the updater starts
    EXPECT_EQ(GameInfo::getInstance()->getIntValueDic("use_sdk"), 3);
    ASSERT_TRUE(UI_Loading::checkInstance());
    EXPECT_EQ(UI_Loading::getInstance(false)->getParent(), Manage::getInstance());
    EXPECT_TRUE(log.contains("begin get firstXML---http://127.0.0.1:9/first.xml"));
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].kind, LoaderFetchKind::Manifest);
    EXPECT_EQ(fetches[0].tag, "firstXML");
    EXPECT_EQ(fetches[0].address, "http://127.0.0.1:9/first.xml");
}

TEST_F(ManifestTest, HundredSilentRepeatsThenThePromptWhoseButtonStartsAgain) {
    startFirstFetch();
    // One first fetch plus 100 silent repeats gives 101; only the next failure shows the prompt.
    failRepeated(100);
    EXPECT_EQ(fetches.size(), 101u);
    EXPECT_TRUE(dialogs().empty());

    fail();
    EXPECT_EQ(fetches.size(), 101u);
    ASSERT_EQ(dialogs().size(), 1u);
    const Dialog prompt = dialogs()[0];
    EXPECT_EQ(prompt.event, "reDownLoadFirst");
    EXPECT_EQ(prompt.title, kCue);
    EXPECT_EQ(prompt.message, kLinkLost);
    EXPECT_EQ(prompt.button, kRetry);
    // The count returns to 0 when the prompt appears, not when its button is pressed.
    EXPECT_EQ(reTryConst, 0);

    pressDialogButton();
    ASSERT_EQ(fetches.size(), 102u);
    EXPECT_EQ(lastFetch().tag, "firstXML");
    EXPECT_EQ(lastFetch().address, "http://127.0.0.1:9/first.xml");
    // The listener went with the press: a second press fetches nothing.
    pressDialogButton();
    EXPECT_EQ(fetches.size(), 102u);
    // The count starts again: another hundred repeats before the next prompt.
    failRepeated(100);
    // The one dialog is still the first prompt, so these hundred failures were silent again; the
    // next one adds the second.
    EXPECT_EQ(dialogs().size(), 1u);
    fail();
    EXPECT_EQ(dialogs().size(), 2u);
}

TEST_F(ManifestTest, ASuccessResetsTheFailureCount) {
    startFirstFetch();
    failRepeated(60);
    // Version 12 against the app's 11 ends at the new-version prompt, so no later request can
    // alter the count before it is checked.
    answer(manifest({{"app_ver", "12"}}));  // outdated: a usable manifest
    EXPECT_EQ(reTryConst, 0);
}

TEST_F(ManifestTest, OutdatedAppShowsTheNewVersionPromptAndSendsNoVersionCheck) {
    startFirstFetch();
    // The notice and server address are given as well, to show that an outdated app acts on
    // neither of them.
    answer(manifest({{"app_ver", "12"}, {"downUrl", "'http://store/app'"}, {"gong_gao", "x"}, {"domain", "http://127.0.0.1:9/s/"}}));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].event, "downLoadNewVersion");
    EXPECT_EQ(dialogs()[0].title, kCue);
    EXPECT_EQ(dialogs()[0].message, kNewVersion);
    EXPECT_EQ(dialogs()[0].button, kSure);
    EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("downUrl"), "http://store/app");
    EXPECT_TRUE(versionChecks().empty());
    EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("game_url"), "");

    pressDialogButton();
    ASSERT_EQ(platform.count("openURL"), 1);
    EXPECT_EQ(platform.calls.back().arguments[0].getText(), "http://store/app");
    // With an address to open, the press leaves the game running; without one, as in the next
    // test, it ends the director.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(ManifestTest, OutdatedAppWithoutADownloadAddressQuitsOnThePress) {
    startFirstFetch();
    answer(manifest({{"app_ver", "12"}}));
    // The manifest had no downUrl, so there is no page to open and the press ends the game.
    pressDialogButton();
    EXPECT_EQ(platform.count("openURL"), 0);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

// A domain as the manifest writes it and as the game uses it. Quotes are removed and "&amp;"
// becomes "&". An address that already contains "index.php?" stays as it is, and any other gets
// that text appended, even one that ends in "index.php" without the question mark.
struct ServerAddressCase {
    const char* written;
    const char* used;
};

TEST_F(ManifestTest, CurrentAppSetsTheNoticeAndServerAddressThenSendsTheVersionCheck) {
    const ServerAddressCase cases[] = {
        {"http://127.0.0.1:9/index.php?", "http://127.0.0.1:9/index.php?"},
        {"'http://127.0.0.1:9/game/'", "http://127.0.0.1:9/game/index.php?"},
        {"http://127.0.0.1:9/index.php?zone=2&amp;", "http://127.0.0.1:9/index.php?zone=2&"},
        {"http://127.0.0.1:9/index.php", "http://127.0.0.1:9/index.phpindex.php?"},
    };
    for (const ServerAddressCase& c : cases) {
        SCOPED_TRACE(c.written);
        fetches.clear();
        // Drops the server address set by the previous case, so each round begins with a new
        // HttpParsing object.
        HttpParsing::destroyInstance();
        startFirstFetch();
        answer(current(c.written));
        EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("gonggaoUrl"), "http://notice/");
        EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("game_url"), c.used);
        EXPECT_EQ(HttpParsing::getInstance()->getServerUrl(), c.used);
        ASSERT_EQ(versionChecks().size(), 1u);
        // A reverse search limited to position 0 can match only at the start, so this checks that
        // the request begins with the server address.
        EXPECT_EQ(versionChecks()[0].rfind(c.used, 0), 0u);
    }
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(ManifestTest, VersionCheckCarriesTheLocalListsVersion) {
    // Set before the manifest arrives, since the version check that its answer triggers takes the
    // version from the local list.
    myResData["version"] = "1.4.2";
    startFirstFetch();
    answer(current("http://127.0.0.1:9/index.php?"));
    ASSERT_EQ(versionChecks().size(), 1u);
    // The closing "&" in the searched text makes sure that the version ends there and is not the
    // beginning of a longer one.
    EXPECT_NE(versionChecks()[0].find("mod=Version&ctl=Check&act=static_info&version=1.4.2&"), std::string::npos)
        << versionChecks()[0];
    EXPECT_EQ(res_version, "1.4.2");
}

TEST_F(ManifestTest, NumberedAlternativesAreChosenAtRandomNeverThePlainDomain) {
    std::set<std::string> chosen;
    for (long seed = 1; seed <= 40; ++seed) {
        // A fixed seed makes each draw repeatable; forty different seeds are enough for each of
        // the three alternatives to turn up.
        srand48(seed);
        fetches.clear();
        startFirstFetch();
        answer(manifest({{"app_ver", "11"}, {"gong_gao", "n"}, {"domain", "http://127.0.0.1:9/plain/"},
                         {"domain1", "http://127.0.0.1:9/one/"}, {"domain2", "http://127.0.0.1:9/two/"}, {"domain3", "http://127.0.0.1:9/three/"}}));
        chosen.insert(GameInfo::getInstance()->getStringValueDic("game_url"));
    }
    // Comparing whole sets checks both sides: each numbered address was chosen at least once, and
    // the plain one was not chosen at all.
    EXPECT_EQ(chosen, (std::set<std::string>{"http://127.0.0.1:9/one/index.php?", "http://127.0.0.1:9/two/index.php?",
                                             "http://127.0.0.1:9/three/index.php?"}));
}

TEST_F(ManifestTest, SandboxVersionFetchesTheSandboxManifestWhichDecides) {
    startFirstFetch();
    answer(manifest({{"app_ver", "11"}, {"sandbox_ver", "11"}, {"sandbox_first_xml", "'http://sb/first.xml'"},
                     {"gong_gao", "n"}, {"domain", "http://127.0.0.1:9/normal/"}}));
    // Sandbox mode is on because sandbox_ver equals the app's version, and it is set before the
    // second manifest arrives.
    EXPECT_EQ(GameInfo::getInstance()->getIntValueDic("isSandBox"), 1);
    ASSERT_EQ(fetches.size(), 2u);
    EXPECT_EQ(lastFetch().tag, "firstXML");
    EXPECT_EQ(lastFetch().address, "http://sb/first.xml");
    // The first manifest's own domain is left unused; the server address waits for the sandbox
    // manifest.
    EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("game_url"), "");

    // This manifest has no sandbox_ver, so it is judged like an ordinary one and its domain
    // becomes the server address.
    answer(manifest({{"app_ver", "11"}, {"gong_gao", "n"}, {"domain", "http://127.0.0.1:9/sandbox/"}}));
    EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("game_url"), "http://127.0.0.1:9/sandbox/index.php?");
}

TEST_F(ManifestTest, SandboxWithoutItsOwnManifestGoesOnWithThisOne) {
    startFirstFetch();
    answer(manifest({{"app_ver", "11"}, {"sandbox_ver", "11"}, {"testType", "'beta'"}, {"gong_gao", "n"},
                     {"domain", "http://127.0.0.1:9/normal/"}}));
    EXPECT_EQ(GameInfo::getInstance()->getIntValueDic("isSandBox"), 1);
    // The value keeps its quotes, unlike the addresses, from which they are removed.
    EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("testType"), "'beta'");
    EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("game_url"), "http://127.0.0.1:9/normal/index.php?");
}

TEST_F(ManifestTest, OtherSandboxVersionLeavesSandboxModeOff) {
    startFirstFetch();
    // Sandbox version 10 differs from the app's 11, so the sandbox address is ignored and the
    // ordinary domain is used with no second fetch.
    answer(manifest({{"app_ver", "11"}, {"sandbox_ver", "10"}, {"sandbox_first_xml", "http://sb/"}, {"gong_gao", "n"},
                     {"domain", "http://127.0.0.1:9/normal/"}}));
    EXPECT_EQ(GameInfo::getInstance()->getIntValueDic("isSandBox"), 0);
    EXPECT_EQ(fetches.size(), 1u);
}

TEST_F(ManifestTest, AManifestLackingWhatTheDecisionNeedsCountsAsAFailedFetch) {
    // A seed whose first draw picks the second of two alternatives.
    long pickSecond = 1;
    for (;; ++pickSecond) {
        srand48(pickSecond);
        // An odd first draw, taken modulo two alternatives, gives 1 and thus the second of them,
        // domain2.
        if (lrand48() % 2 == 1) break;
    }
    const std::string unusable[] = {
        "",                                                      // empty body
        "<html>gateway error</html>",                            // not a manifest
        manifest({{"app_ver", "11"}, {"domain", "http://127.0.0.1:9/s/"}}),  // no notice
        manifest({{"app_ver", "11"}, {"gong_gao", "n"}}),        // no server
        // Two alternatives, domain1 and domain3: the draw picks domain2, which is missing.
        manifest({{"app_ver", "11"}, {"gong_gao", "n"}, {"domain1", "http://127.0.0.1:9/a/"}, {"domain3", "http://127.0.0.1:9/c/"}}),
    };
    for (const std::string& body : unusable) {
        SCOPED_TRACE(body);
        fetches.clear();
        platform.calls.clear();
        startFirstFetch();
        // The first 100 answers each lead to another fetch, and answer 101 brings up the prompt,
        // exactly as network failures do.
        for (int attempt = 1; attempt <= 101; ++attempt) {
            // Seeding again before each answer repeats the same draw. Without it some attempt
            // could pick domain1, which exists, and the manifest would count as usable.
            srand48(pickSecond);
            answer(body);
            if (attempt <= 100) {
                ASSERT_TRUE(frameUntilFetched(attempt + 1));
            }
        }
        EXPECT_TRUE(versionChecks().empty());
        EXPECT_EQ(fetches.size(), 101u);
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0].event, "reDownLoadFirst");
        // The prompt has reset the counter, so the next body starts with its full hundred repeats.
        EXPECT_EQ(reTryConst, 0);
    }
    // The log is not cleared between bodies, so it now holds the reasons from all of them.
    EXPECT_TRUE(log.contains("LoaderManager: the manifest has no app_ver"));
    EXPECT_TRUE(log.contains("LoaderManager: the manifest has no gong_gao"));
    EXPECT_TRUE(log.contains("LoaderManager: the manifest has no domain"));
    EXPECT_TRUE(log.contains("LoaderManager: the manifest has no domain2"));
}

TEST_F(ManifestTest, NoManifestAddressFailsAtEveryRepeatUntilThePrompt) {
    // This config gives the language and app version but no manifest address, so each fetch has an
    // empty address.
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language><app_ver>11</app_ver></c>");
    // An empty starter takes the test's recorder out of the way, so failures now come from the
    // loader itself and need no call to fail().
    setLoaderFetchStarter({});  // the updater's own fetch path
    loader()->initLoadRes(false);
    // The failure is not reported within the starting call; it is counted during the next frame.
    EXPECT_EQ(reTryConst, 0);
    stage.frame();
    EXPECT_EQ(reTryConst, 1);
    // Each repeat fails at the start of the frame after it is started.
    const double giveUp = stage.now() + 100 * loader_backoff::kLongestDelay;
    while (reTryConst < 100 && stage.now() < giveUp) stage.frame();
    // The loop above also ends at a time limit of 100 times the longest delay, so a stalled repeat
    // shows as a wrong count here and not as a hang.
    EXPECT_EQ(reTryConst, 100);
    EXPECT_TRUE(dialogs().empty());
    while (dialogs().empty() && stage.now() < giveUp) stage.frame();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0].event, "reDownLoadFirst");
    // The tag and address of the failed fetch are kept in globals, even when the address is empty.
    EXPECT_EQ(_reLoad_tagName, "firstXML");
    EXPECT_EQ(_reLoad_tagUrl, "");
}

TEST_F(ManifestTest, AnAnswerToAnotherTagEndsThere) {
    startFirstFetch();
    // The body would be a usable manifest, but the tag is not "firstXML", so it sets off neither a
    // version check nor a repeat.
    answer({LoaderFetchKind::Manifest, "other", "http://x/", 0}, current("http://127.0.0.1:9/"));
    EXPECT_TRUE(versionChecks().empty());
    EXPECT_EQ(fetches.size(), 1u);
}

}  // namespace
}  // namespace loader_test
