// What the dev server serves besides files: the first manifests and the game server's
// data, read once at start from the config file and the resource list file.
//
// Config file (JSON):
//   {
//     "manifests":   { "/manifest.xml": { "app_ver": "1", "domain": "http://{{host}}/index.php?", ... },
//                      "/sandbox.xml":  { ... } },
//     "charge_info": <any JSON: the data of the charge-info reply; {} when absent>
//   }
// Each manifest is served at its URL path; its values are texts or whole numbers.
// Resource list file (JSON): the object the version check hands to the updater.
// Release store (a directory made by vellum-respack): the version check answers each
// client with the store's list for the version it sends, read from the store's lists.json
// on every request, so a publish or rollback reaches the next client at once.
// In every served text, "{{host}}" stands for the server's own "127.0.0.1:PORT".
#pragma once

#include <map>
#include <string>
#include <json/value.h>

#include "tools/devserver/manifest_xml.h"

namespace devserver {

struct ServerContent {
    std::map<std::string, ManifestEntries> manifests;  // by URL path
    Json::Value chargeInfo = Json::Value(Json::objectValue);
    Json::Value resourceList;  // null when no list is configured
    std::string storeDirectory;  // a release store; when set, it answers the version check
};

// Fill r_content's manifests and charge info, or give false with r_error naming the
// fault; r_content is unchanged on failure.
bool loadServerConfig(const std::string& path, ServerContent& r_content, std::string& r_error);
bool loadResourceList(const std::string& path, ServerContent& r_content, std::string& r_error);

// The store's list for a client at version; null with r_error when the store has no
// readable lists.json.
Json::Value storeListFor(const std::string& store, const std::string& version, std::string& r_error);

// Every "{{host}}" in text replaced by host.
std::string expandHost(std::string text, const std::string& host);

}  // namespace devserver
