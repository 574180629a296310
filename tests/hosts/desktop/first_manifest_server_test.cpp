// The game server a script run reaches: taken from the first manifest at the config's
// "serverUrl" as the update takes it, or none, with the cause in the log.
#include "first_manifest_server.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "sample_run.h"
#include "support/dev_server_thread.h"
#include "support/log_capture.h"
#include "util/LanManager.h"

namespace host_test {
namespace {

// Serves small manifests from a local server and points a sandboxed config at one of them. The
// function under test then leaves its result in process-wide singletons and in the log, where the
// tests read it.
class FirstManifestServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server.port(), 0);
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    }
    // These singletons outlive a test, so an address stored by one would otherwise still be there
    // for the next.
    void TearDown() override {
        HttpParsing::destroyInstance();
        LanManager::destroyInstance();
        GameInfo::destroyInstance();
    }
    // The config names address as its "serverUrl" (none for an empty one).
    void configure(const std::string& address) {
        // Dropped before the config is rewritten, so that an instance from an earlier case cannot
        // carry its values into this one.
        LanManager::destroyInstance();
        sandbox.packaged().write("config/config.xml",
                                 address.empty() ? "<c><app_ver>1</app_ver></c>"
                                                 : "<c><serverUrl>" + address + "</serverUrl></c>");
    }
    // Static because the initialiser of server calls it while the fixture is still being built.
    // The host placeholder stands for the server's address and port, as the expected results show.
    // The address in the serverless manifest is under another key than domain, so it must not be
    // taken.
    static devserver::ServerSetup manifests() {
        devserver::ServerSetup setup;
        auto& served = setup.content.manifests;
        served["/plain.xml"] = {{"app_ver", "1"}, {"domain", "http://{{host}}/game/index.php?zone=2&"}};
        served["/quoted.xml"] = {{"domain", "'http://{{host}}/game/'"}};
        served["/numbered.xml"] = {{"domain", "http://{{host}}/unused/"}, {"domain1", "http://{{host}}/one/"}};
        served["/serverless.xml"] = {{"app_ver", "1"}, {"gong_gao", "http://{{host}}/notice"}};
        return setup;
    }

    test_support::FileSandbox sandbox;
    test_support::DevServerThread server{manifests()};
    // Declared last, so it is built after the server and destroyed before it.
    test_support::LogCapture log;
};

TEST_F(FirstManifestServer, TakesTheAddressAsTheUpdateDoes) {
    const std::string host = "http://127.0.0.1:" + std::to_string(server.port());
    const std::pair<const char*, std::string> cases[] = {
        {"/plain.xml", host + "/game/index.php?zone=2&"},  // used as it is
        {"/quoted.xml", host + "/game/index.php?"},        // quotes stripped, the path appended
        {"/numbered.xml", host + "/one/index.php?"},       // the one numbered alternative
    };
    // HttpParsing is kept from case to case here, so each address has to replace the one before
    // it.
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        configure(server.url(path));
        log.clear();
        EXPECT_TRUE(desktop::pointGameServerAtFirstManifest());
        EXPECT_EQ(HttpParsing::getInstance()->getServerUrl(), expected);
        EXPECT_EQ(GameInfo::getInstance()->getStringValueDic("game_url"), expected);
        EXPECT_TRUE(log.contains("HOST: the game server is " + expected + ", from the first manifest " +
                                 server.url(path)));
    }
}

TEST_F(FirstManifestServer, WithoutAnAddressThereIsNoGameServerAndTheLogSaysWhy) {
    RefusingPort refusing;
    // Each expected text is compared as the start of the line. The refused connection's text stops
    // at the bracket, which leaves the wording of the network error open.
    const std::pair<std::string, std::string> cases[] = {
        {"", "HOST: the config names no serverUrl: no game server"},
        {server.url("/missing.xml"), "HOST: no first manifest from " + server.url("/missing.xml") +
                                         " (HTTP status 404): no game server"},
        {server.url("/serverless.xml"),
         "HOST: the first manifest from " + server.url("/serverless.xml") + " names no domain: no game server"},
        {refusing.url("/manifest.xml"), "HOST: no first manifest from " + refusing.url("/manifest.xml") + " ("},
    };
    for (const auto& [address, line] : cases) {
        SCOPED_TRACE(line);
        configure(address);
        // A new instance starts without the address of an earlier case, so the empty result below
        // belongs to this call.
        HttpParsing::destroyInstance();
        log.clear();
        EXPECT_FALSE(desktop::pointGameServerAtFirstManifest());
        EXPECT_EQ(HttpParsing::getInstance()->getServerUrl(), "");
        const std::vector<std::string> told = log.linesStartingWith("HOST: ");
        // Exactly one host line may be written per failure, and the assertion also guards the
        // index that follows.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].rfind(line, 0), 0u) << told[0];
    }
}

}  // namespace
}  // namespace host_test
