// The first manifests, read back with the core's own text-table parser.
#include <map>
#include <memory>
#include <gtest/gtest.h>

#include "engine/base/ref_string.h"
#include "engine/base/release_pool.h"
#include "running_server.h"
#include "support/log_capture.h"
#include "test_content.h"
#include "util/MyXmlParser.h"

namespace devserver_test {
namespace {

using Table = std::map<std::string, std::string>;

// Fetches the manifests from a running server and reads them with the parser the client core uses,
// so the XML is judged by what that parser makes of it. The helper here turns a document into a
// plain map of strings, which is compared with the whole expected table; a missing or extra entry
// fails as well. The strings are copied before the parser is destroyed and the release pool
// drained.
Table parseTextTable(const std::string& document) {
    Table table;
    std::unique_ptr<MyXmlParser> parser(MyXmlParser::createWithData(document.c_str()));
    for (const auto& [key, value] : parser->getData()->entries())
        table[key] = static_cast<engine::RefString*>(value)->getString();
    parser.reset();
    engine::ReleasePool::getInstance().drain();
    return table;
}

class Manifest : public ::testing::Test {
protected:
    // Declared before the server so that it is destroyed after it.
    test_support::LogCapture log;
    RunningServer server{testSetup()};
};

TEST_F(Manifest, EachConfiguredPathServesItsTableWithTheHostFilledIn) {
    const std::string host = server.host();
    // The quotes around domain1 belong to the value. The "&" and "<2>" in gong_gao are special in
    // XML and must come through escaping and parsing unchanged.
    const std::map<std::string, Table> expected = {
        {"/manifest.xml",
         {
             {"app_ver", "11"},
             {"domain", "http://" + host + "/index.php?"},
             {"domain1", "'http://" + host + "/s1/index.php?'"},
             {"gong_gao", "http://" + host + "/download/notice.html?a=1&b=<2>"},
             {"sandbox_first_xml", "http://" + host + "/sandbox.xml"},
             {"sandbox_ver", "12"},
             {"testType", "qa"},
         }},
        {"/sandbox.xml", {{"app_ver", "12"}, {"domain", "http://" + host + "/index.php?"}}},
    };
    for (const auto& [path, table] : expected) {
        SCOPED_TRACE(path);
        const auto result = server.get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(parseTextTable(result->body), table) << result->body;
    }
    EXPECT_EQ(log.linesStartingWith("manifest GET /manifest.xml 200 ").size(), 1u);
}

TEST_F(Manifest, OtherPathsAndMethodsAreNotFound) {
    // A trailing slash makes a different path, and a configured path answers GET only.
    for (const auto& [method, path] : {std::pair<std::string, std::string>{"GET", "/other.xml"},
                                       {"GET", "/manifest.xml/"},
                                       {"POST", "/manifest.xml"}}) {
        SCOPED_TRACE(method + " " + path);
        const auto result = method == "GET" ? server.get(path) : server.client()->Post(path.c_str(), "", "text/plain");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
        // Requests that no route takes are logged too, under "none".
        EXPECT_TRUE(log.contains("none " + method + " " + path + " 404 10 bytes")) << ::testing::PrintToString(log.lines());
    }
}

}  // namespace
}  // namespace devserver_test
