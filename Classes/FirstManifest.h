// The first manifest as a text table: the reading rules the update applies to it (single
// quotes stripped, numbers read leniently) and the choice of the game-server address among
// "domain" and its numbered alternatives. Shared by the updater and the desktop host's
// script runs, which reach the game server without the update.
#pragma once

#include <memory>
#include <string>

#include "util/MyXmlParser.h"

namespace engine {
class RefString;
}

class FirstManifest {
public:
    explicit FirstManifest(const std::string& body);

    bool has(const std::string& key) const { return value(key) != nullptr; }
    // The value as written; "" for an absent key.
    std::string text(const std::string& key) const;
    // A value that holds a single quote anywhere loses its first and last characters.
    std::string unquoted(const std::string& key) const;
    int number(const std::string& key) const;
    // "domain" when the manifest has no numbered alternatives ("domain1".."domainN": keys
    // that contain "domain" and are not "domain" itself), else one of them drawn at random,
    // which spreads clients over the servers.
    std::string drawGameServerKey() const;
    // The game-server address under key, unquoted, with "index.php?" appended when missing.
    std::string gameServerAddress(const std::string& key) const;

private:
    const engine::RefString* value(const std::string& key) const;

    std::unique_ptr<MyXmlParser> parser_;
};
