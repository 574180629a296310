/*
 * Prepares a run of the sample game whose first manifest address the test picks, and clears the
 * shared state afterwards. The constructor copies the packaged config with the new address into
 * the writable directory and fills the options, which a test may still change before it starts the
 * host. The bound port supplies an address for runs that should get no manifest.
 */
#include "sample_run.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <gtest/gtest.h>

#include "engine/script/lua_engine.h"
#include "lua/LuaManage.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "util/LanManager.h"

namespace host_test {

namespace {

const std::string kSampleResources = std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res/";

// An unreadable file gives an empty string, which has no serverUrl element to replace.
std::string packagedConfig() {
    std::ifstream file(kSampleResources + "config/config.xml");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

SampleRun::SampleRun(const std::string& manifestUrl) {
    options.resources = kSampleResources;
    options.writable = output.path() + "writable/";
    options.headless = true;
    const std::string config = std::regex_replace(packagedConfig(), std::regex("<serverUrl>[^<]*</serverUrl>"),
                                                  "<serverUrl>" + manifestUrl + "</serverUrl>");
    // With no match, regex_replace returns the text unchanged, so a missing address shows that
    // nothing was replaced.
    if (config.find(manifestUrl) == std::string::npos) throw std::runtime_error("the sample config has no serverUrl");
    writeResource("config/config.xml", config);
}

SampleRun::~SampleRun() {
    // The script host goes before the script engine. This body runs before the members are
    // destroyed, so the output directory object still exists meanwhile.
    if (LuaManage* host = LuaManage::sharedHD(false)) host->release();
    engine::LuaEngine::destroyInstance();
    HttpParsing::destroyInstance();
    LanManager::destroyInstance();
    GameInfo::destroyInstance();
}

void SampleRun::writeResource(const std::string& relativePath, const std::string& bytes) const {
    output.write("writable/" + relativePath, bytes);
}

RefusingPort::RefusingPort() {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { close(socket_); }

std::string RefusingPort::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace host_test
