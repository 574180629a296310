// The game-server queue against the real dev server on 127.0.0.1: signing and packing that
// the server verifies, one request in flight, the silent resend, the retry dialog and the
// player's answer, empty replies, and replies read natively before the script host.
#include <openssl/evp.h>

#include "build_settings.h"
#include "dev_server_fixture.h"
#include "platform/PlatformCallbacks.h"

namespace {

using messaging_integration::DevServerTest;
namespace jni = engine::jni;

const char* const kVersionCheck = "mod=Version&ctl=Check&act=static_info&version=2";
const char* const kChargeInfo = "&mod=Role&ctl=Index&act=charge_info";

// An independent reference for getMD5URL, giving 32 lowercase hex digits.
std::string opensslMd5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte goes first: 0xa7 gives 10 and then 7, written "a7".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0xf];
    }
    return hex;
}

TEST(HttpParsingDigest, IsTheMd5OfTheQueryAndTheBuildSuffix) {
    // sizeof counts the terminating null, so 18 stands for 17 characters. This holds only while
    // the constant is an array; for a pointer, sizeof would give the pointer's size.
    static_assert(sizeof build_settings::kDigestSuffix == 18, "the digest suffix is 17 bytes");
    // The empty query hashes the suffix alone, and the last one holds bytes above 0x7f, which must
    // be hashed unchanged.
    for (const std::string query : {"", "&mod=Role&ctl=Index&act=charge_info&session_id=abc", "\xe4\xb8\xad&x=1"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(HttpParsing::getMD5URL(query), opensslMd5(query + build_settings::kDigestSuffix));
    }
}

class GameServerQueue : public DevServerTest {};

TEST_F(GameServerQueue, RequestsGoOneAtATimeAndTheServerVerifiesBoth) {
    parsing->setSession("sess-123");
    // Both requests are queued before the first frame, so the order of the log lines below is the
    // order of the queue.
    parsing->send(kVersionCheck, false, false);
    parsing->send(kChargeInfo, false, true);
    ASSERT_TRUE(frameUntil([&] { return parsing->getKeyList().empty(); }));

    const std::vector<std::string> lines = served("game");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("game GET /index.php 200 ", 0), 0u) << lines[0];
    // The log masks the session id, and the digest comes after it in the query.
    EXPECT_NE(lines[0].find("version=2&session_id=***&md5="), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("game POST /index.php 200 ", 0), 0u) << lines[1];

    ASSERT_EQ(versionLists.size(), 1u);
    EXPECT_EQ(versionLists[0]["indx"].asInt(), 3);
    EXPECT_EQ(versionLists[0]["download_dir"].asString(), "http://" + host() + "/download/");
    // The server runs in this process and logs into the same capture, so this loop covers the
    // client's lines and the server's.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("sess-123"), std::string::npos) << line;
        EXPECT_EQ(line.find(build_settings::kDigestSuffix), std::string::npos) << line;
    }
}

TEST_F(GameServerQueue, FirstFailureIsResentSilently) {
    setFaults(R"({"route":"game","fail":1,"fail_mode":"reset"})");
    parsing->send(kVersionCheck, false, false);
    ASSERT_TRUE(frameUntil([&] { return !versionLists.empty(); }));
    // A failed request is logged too: one line for the reset and one for the resend.
    EXPECT_EQ(served("game").size(), 2u);
    EXPECT_EQ(platform.count("alertDialogOne"), 0);
    // The successful resend has not cleared the count by the time the list arrives.
    EXPECT_EQ(reQuestLostCount, 1);
}

TEST_F(GameServerQueue, SecondFailureWaitsForThePlayerThenResends) {
    // Two failures use up the first attempt and the silent resend, so the dialog appears and the
    // third attempt can succeed.
    setFaults(R"({"route":"game","fail":2,"fail_mode":"500"})");
    parsing->send(kVersionCheck, false, false);
    ASSERT_TRUE(frameUntil([&] { return platform.count("alertDialogOne") > 0; }));
    ASSERT_EQ(platform.count("alertDialogOne"), 1);
    EXPECT_EQ(platform.calls.back().arguments,
              (jni::Arguments{jni::text("tryLinkAgain"), jni::text("Network"), jni::text("Lost the link"),
                              jni::text("Retry")}));

    parsing->send(kChargeInfo, false, false);  // queues behind the waiting head
    // This waits in wall time because a request sent too early would need real time to reach the
    // server's thread and be logged.
    frameFor(std::chrono::milliseconds(300));
    EXPECT_EQ(served("game").size(), 2u);
    EXPECT_EQ(platform.count("alertDialogOne"), 1);
    EXPECT_TRUE(versionLists.empty());

    // The dialog's button, as the platform side reports it.
    PlatformCallbacks::cdispatchEvent("tryLinkAgain");
    ASSERT_TRUE(frameUntil([&] { return parsing->getKeyList().empty(); }));
    // Two failed attempts, the version check sent again after the player's answer, and the
    // charge-info request that waited behind it make four.
    EXPECT_EQ(served("game").size(), 4u);
    EXPECT_EQ(versionLists.size(), 1u);
    EXPECT_EQ(reQuestLostCount, 0);
}

TEST_F(GameServerQueue, EmptyReplyRemovesTheHeadAndTheNextGoesOut) {
    // Only one reply is emptied. The charge-info request is first in the queue and takes it,
    // leaving the version check a full reply.
    setFaults(R"({"route":"game","empty":1})");
    parsing->send(kChargeInfo, false, false);
    parsing->send(kVersionCheck, false, false);
    ASSERT_TRUE(frameUntil([&] { return !versionLists.empty(); }));
    EXPECT_TRUE(log.contains("warning! back data is null"));
    // Two lines for two requests show that the one with the empty reply was not sent again.
    EXPECT_EQ(served("game").size(), 2u);
    EXPECT_TRUE(parsing->getKeyList().empty());
}

TEST_F(GameServerQueue, CorruptReplyIsDroppedNatively) {
    setFaults(R"({"route":"game","corrupt":1})");
    parsing->send(kVersionCheck, false, false);
    parsing->send(kVersionCheck, false, false);
    ASSERT_TRUE(frameUntil([&] { return parsing->getKeyList().empty(); }));
    // One reply is spoilt, so only one list reaches the receiver, yet the queue still empties.
    EXPECT_EQ(versionLists.size(), 1u);
}

}  // namespace
