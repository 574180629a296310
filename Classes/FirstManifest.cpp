#include "FirstManifest.h"

#include <cstdlib>

#include "engine/base/ref_dictionary.h"
#include "engine/base/ref_string.h"
#include "util/TransformType.h"

namespace {

const char* const kServerPath = "index.php?";

}  // namespace

FirstManifest::FirstManifest(const std::string& body) : parser_(MyXmlParser::createWithData(body.c_str())) {}

std::string FirstManifest::text(const std::string& key) const {
    const engine::RefString* found = value(key);
    return found ? found->getCString() : "";
}

std::string FirstManifest::unquoted(const std::string& key) const {
    const std::string written = text(key);
    if (written.find('\'') == std::string::npos) return written;
    return written.size() < 2 ? std::string() : written.substr(1, written.size() - 2);
}

int FirstManifest::number(const std::string& key) const { return TransformType::CharToInt(text(key).c_str()); }

std::string FirstManifest::drawGameServerKey() const {
    int alternatives = 0;
    for (const auto& entry : parser_->getData()->entries())
        alternatives += entry.first != "domain" && entry.first.find("domain") != std::string::npos;
    if (alternatives == 0) return "domain";
    return "domain" + TransformType::IntToString(static_cast<int>(lrand48() % alternatives) + 1);
}

std::string FirstManifest::gameServerAddress(const std::string& key) const {
    std::string server = unquoted(key);
    if (server.find(kServerPath) == std::string::npos) server += kServerPath;
    return server;
}

const engine::RefString* FirstManifest::value(const std::string& key) const {
    return static_cast<const engine::RefString*>(parser_->getData()->objectForKey(key));
}
