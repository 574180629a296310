// A dev server running in the test process on a free port of 127.0.0.1, on a thread of
// its own, stopped and joined when the object goes; and helpers to talk to it as the
// client does.
#pragma once

#include <memory>
#include <string>
#include <httplib.h>
#include <json/value.h>

#include "support/dev_server_thread.h"
#include "tools/devserver/dev_server.h"

namespace devserver_test {

class RunningServer {
public:
    explicit RunningServer(devserver::ServerSetup setup);

    int port() const { return server_.port(); }
    // "127.0.0.1:PORT"
    std::string host() const;
    // A fresh client without keep-alive, with short time-outs.
    std::unique_ptr<httplib::Client> client() const;

    httplib::Result get(const std::string& path) const;
    // The game route: GET path?form, or POST path with form as the body.
    httplib::Result getGame(const std::string& form, const std::string& path = "/index.php") const;
    httplib::Result postGame(const std::string& form, const std::string& path = "/index.php") const;
    // POST /admin/faults.
    httplib::Result setFaults(const std::string& json) const;

private:
    test_support::DevServerThread server_;
};

// A reply body unpacked and parsed as the client does it; the JSON integer -1 when it
// does not unpack or parse.
Json::Value unpackReply(const std::string& body);

// A JSON text parsed; null when it does not parse.
Json::Value parseJson(const std::string& text);

// Whether every byte of text is a lower-case letter or a digit 2 to 7.
bool isPackedAlphabet(const std::string& text);

}  // namespace devserver_test
