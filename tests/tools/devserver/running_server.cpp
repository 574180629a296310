/*
 * Starts a real dev server for a test and talks to it over HTTP, so replies pass through the same
 * socket and routing as a client's. The request helpers go through client(), which makes a new
 * connection to whatever port the server got. A game form travels either in the query or in the
 * body. Replies can then go through unpackReply when packed, or through parseJson when they are
 * plain JSON.
 */
#include "running_server.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <utility>

#include "util/json/JsonUtil.h"

namespace devserver_test {

RunningServer::RunningServer(devserver::ServerSetup setup) : server_(std::move(setup)) {
    // ADD_FAILURE marks the test as failed but does not end it, so a test that builds on the port
    // still asserts it.
    if (port() <= 0) ADD_FAILURE() << "the dev server could not bind a port";
}

std::string RunningServer::host() const { return "127.0.0.1:" + std::to_string(port()); }

std::unique_ptr<httplib::Client> RunningServer::client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port());
    client->set_connection_timeout(5);
    client->set_read_timeout(5);
    return client;
}

httplib::Result RunningServer::get(const std::string& path) const { return client()->Get(path.c_str()); }

httplib::Result RunningServer::getGame(const std::string& form, const std::string& path) const {
    return get(path + "?" + form);
}

httplib::Result RunningServer::postGame(const std::string& form, const std::string& path) const {
    return client()->Post(path.c_str(), form, "application/x-www-form-urlencoded");
}

httplib::Result RunningServer::setFaults(const std::string& json) const {
    return client()->Post("/admin/faults", json, "application/json");
}

Json::Value unpackReply(const std::string& body) {
    const std::string text = JsonUtil::unencryptWithZipAndBase32(body);
    // An empty text stands for a body that did not unpack, and it never reaches the parser.
    if (text.empty()) return Json::Value(-1);
    return JsonUtil::JsonFromJsonStr(text.c_str());
}

Json::Value parseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    // A failed parse may leave value partly filled, so a new null value is returned instead.
    if (!reader->parse(text.data(), text.data() + text.size(), &value, nullptr)) return Json::Value();
    return value;
}

bool isPackedAlphabet(const std::string& text) {
    // An empty text passes, since it holds no byte outside the set.
    return text.find_first_not_of("abcdefghijklmnopqrstuvwxyz234567") == std::string::npos;
}

}  // namespace devserver_test
