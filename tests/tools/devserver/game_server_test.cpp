// The game-server route against requests composed from the wire format: unpacking,
// signature, routing, the packed reply, and the log.
#include <gtest/gtest.h>

#include "build_settings.h"
#include "running_server.h"
#include "support/log_capture.h"
#include "test_content.h"
#include "wire_request.h"

namespace devserver_test {
namespace {

// Sends signed and packed queries to the game route of a running server and unpacks what comes
// back. A query is signed with the session and the digest suffix, scrambled into the "param" field
// and sent by GET or POST. The server answers 400 when it cannot unpack the field, 403 when the
// signature is wrong, and otherwise 200 with a packed array, even for a query it does not know.
// The log is checked along the way, since sessions must be masked in it.
constexpr char kVersionCheck[] = "mod=Version&ctl=Check&act=static_info&version=2";
// Starts with "&" where the version check does not; the server has to accept both forms.
constexpr char kChargeInfo[] = "&mod=Role&ctl=Index&act=charge_info";
constexpr char kSession[] = "S3SS10N-4242";

class GameServer : public ::testing::Test {
protected:
    // The one reply message of a successful request.
    Json::Value onlyMessage(const httplib::Result& result) {
        // A missing result must not be dereferenced. The failure is added by hand because the
        // ASSERT macros can only be used in functions that return void.
        if (!result) {
            ADD_FAILURE() << "no response";
            return Json::Value();
        }
        EXPECT_EQ(result->status, 200);
        EXPECT_TRUE(isPackedAlphabet(result->body)) << result->body;
        const Json::Value reply = unpackReply(result->body);
        EXPECT_TRUE(reply.isArray());
        EXPECT_EQ(reply.size(), 1u);
        // The EXPECT above does not stop the function, so the type is tested again before the
        // element is read.
        return reply.isArray() ? reply[0] : Json::Value();
    }

    test_support::LogCapture log;  // outlives the server, which logs from its threads
    RunningServer server{testSetup()};
};

TEST_F(GameServer, VersionCheckAnswersWithTheResourceListByGetAndByPost) {
    Json::Value expected = testResourceList();
    // The server fills this in from its own address, which is known only once it runs.
    expected["download_dir"] = server.host() + "/download/";
    const std::string form = composeForm(kVersionCheck);
    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        const Json::Value message = onlyMessage(post ? server.postGame(form) : server.getGame(form));
        EXPECT_EQ(message["type"], "version");
        EXPECT_EQ(message["act"], "static");
        EXPECT_EQ(message["data"], expected);
    }
}

TEST_F(GameServer, ServerAddressMayHaveADirectoryBeforeIndexPhp) {
    // The path may have any directories in front here, as long as it ends in index.php; the answer
    // must be that of the plain path.
    const Json::Value message = onlyMessage(server.getGame(composeForm(kVersionCheck), "/s1/game/index.php"));
    EXPECT_EQ(message["type"], "version");
}

TEST_F(GameServer, ChargeInfoGetsTheCannedReply) {
    const Json::Value message = onlyMessage(server.getGame(composeForm(kChargeInfo, kSession)));
    EXPECT_EQ(message["type"], "role");
    EXPECT_EQ(message["act"], "charge_info");
    EXPECT_EQ(message["data"], testChargeInfo());
}

TEST_F(GameServer, UnknownQueriesGetAnErrorMessageInTheReplyForm) {
    struct Case {
        const char* query;
        const char* mod;
        const char* ctl;
        const char* act;
    };
    // "static" is only the beginning of the known act "static_info" and must not match it. The
    // empty query still carries a valid signature, so it is answered as unknown and not refused.
    const Case cases[] = {
        {"&mod=Hero&ctl=List&act=all", "Hero", "List", "all"},
        {"mod=Version&ctl=Check&act=static", "Version", "Check", "static"},
        {"", "", "", ""},  // the signature alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Json::Value message = onlyMessage(server.getGame(composeForm(c.query)));
        EXPECT_EQ(message["type"], "error");
        EXPECT_EQ(message["act"], "unknown_query");
        EXPECT_EQ(message["data"]["mod"], c.mod);
        EXPECT_EQ(message["data"]["ctl"], c.ctl);
        EXPECT_EQ(message["data"]["act"], c.act);
    }
}

// A session may hold "&", "=" and even "&md5=": the whole of it is masked, as the
// client's own log does.
TEST_F(GameServer, RequestLogMasksTheWholeSession) {
    // Each session is built to mislead a simple split: one looks like an extra field, one contains
    // a false "&md5=", one a second "&session_id=". The mask has to run from the first session
    // field to the last "&md5=".
    for (const std::string& session : {std::string(kSession), std::string("tok3n&leak=SECRET1"),
                                      std::string("A&md5=SECRET2&B"), std::string("S&session_id=SECRET3=")}) {
        SCOPED_TRACE(session);
        log.clear();
        const std::string signedQuery = signQuery(kChargeInfo, session, build_settings::kDigestSuffix);
        const auto result = server.getGame("param=" + scramblePayload(signedQuery));
        ASSERT_TRUE(result);
        // Searches from the end because the session may contain "&md5=" itself; 5 is the length of
        // that marker.
        const std::string digest = signedQuery.substr(signedQuery.rfind("&md5=") + 5);
        EXPECT_TRUE(log.contains("game GET /index.php 200 " + std::to_string(result->body.size()) +
                                 " bytes &mod=Role&ctl=Index&act=charge_info&session_id=***&md5=" + digest))
            << ::testing::PrintToString(log.lines());
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find(session), std::string::npos) << line;
            // Looking for the whole session is not enough: a mask that stopped at the first "&"
            // would hide "tok3n" and still leave "leak=SECRET1" in the line.
            EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        }
    }
}

TEST_F(GameServer, BadSignaturesAreRefusedWith403AndLogged) {
    const std::string query = kVersionCheck;
    const std::string good = signQuery(query, kSession, build_settings::kDigestSuffix);
    std::string flippedDigest = good;
    // Picks a digit that differs from the one in place, so the digest always changes while its
    // length stays the same.
    flippedDigest.back() = flippedDigest.back() == '0' ? '1' : '0';
    std::string upperDigest = good;
    // The cast to unsigned char is needed because toupper is undefined for negative values. Only
    // the digest is changed, to show that its comparison is case-sensitive.
    for (std::size_t i = good.rfind("&md5=") + 5; i < upperDigest.size(); ++i)
        upperDigest[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upperDigest[i])));
    std::string alteredQuery = good;
    // Both texts are 9 characters long, so only the value changes and the digest no longer belongs
    // to the query.
    alteredQuery.replace(alteredQuery.find("version=2"), 9, "version=9");

    struct Case {
        const char* name;
        std::string signedQuery;
    };
    const Case cases[] = {
        {"another suffix", signQuery(query, kSession, "another-suffix-17")},
        {"digest changed", flippedDigest},
        {"query changed after signing", alteredQuery},
        {"digest in upper case", upperDigest},
        {"no signature", query + "&session_id=" + kSession},
        {"digest cut short", good.substr(0, good.size() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const auto result = server.getGame("param=" + scramblePayload(c.signedQuery));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 403);
        std::string masked = c.signedQuery;
        // sizeof counts the terminating zero, so 1 is taken off: 13 less 1 gives the 12 characters
        // of the session. The log must show the refused query with just this part replaced.
        masked.replace(masked.find(kSession), sizeof(kSession) - 1, "***");
        EXPECT_TRUE(log.contains("bad signature: " + masked)) << ::testing::PrintToString(log.lines());
        for (const std::string& line : log.lines()) {
            // A refusal must not reveal the suffix the server signs with, nor the session that
            // came with the request.
            EXPECT_EQ(line.find(build_settings::kDigestSuffix), std::string::npos) << line;
            EXPECT_EQ(line.find(kSession), std::string::npos) << line;
        }
    }
}

TEST_F(GameServer, UnreadableParamsAreRefusedWith400) {
    const std::string payload = scramblePayload(signQuery(kVersionCheck, "", build_settings::kDigestSuffix));
    std::string upperCase = payload;
    upperCase[payload.size() / 2] = 'Q';
    struct Case {
        const char* name;
        std::string form;
        const char* body;
    };
    // A payload has four drawn characters at each end and the packed text reversed between them:
    // "pd3ywsbn" is "nbswy3dp" backwards. Eight characters thus leave nothing in the middle. In
    // the truncated case the second half keeps its own four at the end, and WXYZ stands in for the
    // four lost at the front.
    const Case cases[] = {
        {"no param field", "version=2&md5=00", "missing param\n"},
        {"payload of only the drawn characters", "param=abcdEFGH", "malformed param\n"},
        {"a character outside the packed alphabet", "param=" + upperCase, "malformed param\n"},
        // "nbswy3dp" is base32 of "hello": no zlib stream.
        {"not a zlib stream", "param=ABCDpd3ywsbnWXYZ", "malformed param\n"},
        // The payload's second half carries the start of the packed text.
        {"truncated zlib stream", "param=WXYZ" + payload.substr(payload.size() / 2), "malformed param\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool post : {false, true}) {
            const auto result = post ? server.postGame(c.form) : server.getGame(c.form);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 400);
            EXPECT_EQ(result->body, c.body);
        }
    }
}

TEST(GameServerWithoutResourceList, VersionCheckSaysThereIsNone) {
    devserver::ServerSetup setup = testSetup();
    // A null value stands for no list. The query is still recognized, so the error carries the act
    // "static_info" and not "unknown_query".
    setup.content.resourceList = Json::Value();
    RunningServer server(std::move(setup));
    const auto result = server.getGame(composeForm(kVersionCheck));
    ASSERT_TRUE(result);
    const Json::Value reply = unpackReply(result->body);
    ASSERT_TRUE(reply.isArray());
    EXPECT_EQ(reply[0]["type"], "error");
    EXPECT_EQ(reply[0]["act"], "static_info");
    EXPECT_EQ(reply[0]["data"]["msg"], "no resource list configured");
}

}  // namespace
}  // namespace devserver_test
