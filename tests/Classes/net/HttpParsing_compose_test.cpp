// Composition of game-server requests: what send() queues, what it logs, and the helpers
// that draw and reverse characters. The digest itself is cross-checked against an
// independent MD5 in the integration tests, which see the build's digest suffix.
#include "net/HttpParsing.h"

#include <cctype>
#include <set>
#include <gtest/gtest.h>

#include "Classes/net/messaging_doubles.h"
#include "support/log_capture.h"
#include "support/stage.h"

namespace {

using messaging_test::unscramble;

// Nothing listens there: requests fail in transport, and no test here runs a frame, so
// no reply is ever handled.
const std::string kServer = "http://127.0.0.1:9/game/index.php?";

// Each test gets a new HttpParsing instance that already has the server URL. The stage and the log
// capture are members, so they exist before SetUp creates the instance and are still there when
// TearDown destroys it.
class HttpParsingCompose : public ::testing::Test {
protected:
    void SetUp() override {
        HttpParsing::destroyInstance();
        // The failure counter is a global, not part of the instance, so it is zeroed separately
        // from destroyInstance().
        reQuestLostCount = 0;
        parsing = HttpParsing::getInstance();
        parsing->setServerUrl(kServer);
    }
    void TearDown() override { HttpParsing::destroyInstance(); }

    test_support::Stage stage;
    test_support::LogCapture log;
    HttpParsing* parsing = nullptr;
};

// The cast matters because isalnum is undefined for a negative char, which a byte above 127 can
// be.
bool isAlphabetCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

TEST_F(HttpParsingCompose, SignedQueryCarriesSessionOnlyWhenSet) {
    struct Case {
        const char* query;
        const char* session;
        std::string toSign;
    };
    // An empty session leaves the query untouched; a set one is appended as "&session_id=...",
    // even to an empty query.
    const Case cases[] = {
        {"&mod=Role&ctl=Index&act=charge_info", "", "&mod=Role&ctl=Index&act=charge_info"},
        {"&mod=Role&ctl=Index&act=charge_info", "s3ss10n", "&mod=Role&ctl=Index&act=charge_info&session_id=s3ss10n"},
        {"mod=Version&ctl=Check&act=static_info&version=12", "", "mod=Version&ctl=Check&act=static_info&version=12"},
        {"", "", ""},
        {"", "abc", "&session_id=abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.session);
        // Every case needs its own instance: the key list must hold exactly one entry, and a
        // session from the previous case must not carry over. The URL has to be set again because
        // it belongs to the instance.
        HttpParsing::destroyInstance();
        parsing = HttpParsing::getInstance();
        parsing->setServerUrl(kServer);
        parsing->setSession(c.session);
        parsing->send(c.query, false, false);

        ASSERT_EQ(parsing->getKeyList().size(), 1u);
        const std::string& key = parsing->getKeyList()[0];
        // rfind with position 0 can match only at the start, so this is a prefix test.
        ASSERT_EQ(key.rfind(kServer + "param=", 0), 0u);
        // The 6 is the length of "param="; what follows is the scrambled payload.
        const std::string signedQuery = unscramble(key.substr(kServer.size() + 6));
        // The digest covers the query with its session but not the "&md5=" part, which is appended
        // afterwards.
        EXPECT_EQ(signedQuery, c.toSign + "&md5=" + HttpParsing::getMD5URL(c.toSign));
    }
}

// The last argument of send() chooses POST. A GET has the whole URL as both target and key; a POST
// goes to the bare server URL, and its key is the "param=..." body.
TEST_F(HttpParsingCompose, GetAndPostWireForms) {
    parsing->send("&a=1", false, false);
    parsing->send("&b=2", true, true);
    ASSERT_EQ(parsing->getTargetList().size(), 2u);

    const std::string& getKey = parsing->getKeyList()[0];
    EXPECT_EQ(parsing->getTargetList()[0], getKey);
    EXPECT_EQ(getKey.rfind(kServer + "param=", 0), 0u);

    const std::string& postKey = parsing->getKeyList()[1];
    EXPECT_EQ(parsing->getTargetList()[1], kServer);
    ASSERT_EQ(postKey.rfind("param=", 0), 0u);

    for (const std::string& payload : {getKey.substr(kServer.size() + 6), postKey.substr(6)}) {
        SCOPED_TRACE(payload);
        // This must stop the test on a short payload: size() is unsigned, so subtracting 8 below
        // would wrap around.
        ASSERT_GT(payload.size(), 8u);
        EXPECT_TRUE(std::all_of(payload.begin(), payload.end(), isAlphabetCharacter));
        // Between the drawn characters sits the packed text: lower-case base32 without pad.
        const std::string packed = payload.substr(4, payload.size() - 8);
        EXPECT_EQ(packed.find_first_not_of("abcdefghijklmnopqrstuvwxyz234567"), std::string::npos);
    }
    EXPECT_EQ(unscramble(postKey.substr(6)), "&b=2&md5=" + HttpParsing::getMD5URL("&b=2"));
}

TEST_F(HttpParsingCompose, OnlyTheFirstOfTwoRequestsIsSentAtOnce) {
    parsing->send("&first=1", false, false);
    parsing->send("&second=2", false, false);
    EXPECT_EQ(parsing->getKeyList().size(), 2u);
    EXPECT_EQ(log.lines().size(), 4u);  // one request log: begin, method, URL, end
    // The size is checked before the lookup below, because operator[] would itself insert a
    // missing key. The map leads from the scrambled key to the readable URL.
    EXPECT_EQ(urlMap.size(), 2u);
    EXPECT_EQ(urlMap[parsing->getKeyList()[1]], kServer + "&second=2&md5=" + HttpParsing::getMD5URL("&second=2"));
}

TEST_F(HttpParsingCompose, RequestLogMasksTheSession) {
    parsing->setSession("s3cr3t-session");
    parsing->send("&mod=Role&ctl=Index&act=charge_info", false, true);

    // The digest is taken over the real session, while the logged URL shows "***" in its place.
    const std::string digest = HttpParsing::getMD5URL("&mod=Role&ctl=Index&act=charge_info&session_id=s3cr3t-session");
    const std::vector<std::string> expected = {
        "send =================== begin\n",
        "send is post\n",
        kServer + "&mod=Role&ctl=Index&act=charge_info&session_id=***&md5=" + digest,
        "\nsend =================== end",
    };
    EXPECT_EQ(log.lines(), expected);
    // Searching for the start of the session only also catches a shortened copy of it in a log
    // line.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

// urlMap is global and outlives the instance, so destroying must remove the entries of requests
// still queued, here two.
TEST_F(HttpParsingCompose, DestroyingDropsTheQueueAndItsLogEntries) {
    parsing->send("&a=1", false, false);
    parsing->send("&b=2", false, false);
    HttpParsing::destroyInstance();
    EXPECT_TRUE(urlMap.empty());
    EXPECT_TRUE(HttpParsing::getInstance()->getKeyList().empty());
}

TEST(HttpParsingHelpers, RandomCharactersComeFromTheWholeAlphabet) {
    EXPECT_EQ(HttpParsing::get_rand_str(0), "");
    EXPECT_EQ(HttpParsing::get_rand_str(-3), "");
    const std::string four = HttpParsing::get_rand_str(4);
    EXPECT_EQ(four.size(), 4u);
    EXPECT_TRUE(std::all_of(four.begin(), four.end(), isAlphabetCharacter));

    const std::string many = HttpParsing::get_rand_str(20000);
    EXPECT_TRUE(std::all_of(many.begin(), many.end(), isAlphabetCharacter));
    // 62 is 26 lower-case and 26 upper-case letters plus 10 digits. With 20000 even draws, the
    // chance that a character is absent is negligible.
    EXPECT_EQ(std::set<char>(many.begin(), many.end()).size(), 62u);
}

TEST(HttpParsingHelpers, UnPrintReversesBytes) {
    EXPECT_EQ(HttpParsing::UnPrint(""), "");
    EXPECT_EQ(HttpParsing::UnPrint(nullptr), "");
    EXPECT_EQ(HttpParsing::UnPrint("a"), "a");
    EXPECT_EQ(HttpParsing::UnPrint("abc2"), "2cba");
}

TEST(HttpParsingHelpers, FlipWrapsTheReversedTextInFourDrawnCharacters) {
    const std::string flipped = HttpParsing::getflipURL("abcdef");
    // 14 is 4 drawn characters, the 6 reversed ones and 4 more drawn. Empty text therefore still
    // gives 8, which is the shortest payload unscramble() takes apart.
    ASSERT_EQ(flipped.size(), 14u);
    EXPECT_EQ(flipped.substr(4, 6), "fedcba");
    EXPECT_EQ(HttpParsing::getflipURL("").size(), 8u);
}

}  // namespace
