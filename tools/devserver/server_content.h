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
// Its first manifests are the files a web server serves from the store's www/ (every
// ".xml" outside download/, which each publish writes), read once at start.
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

// Makes the store answer the version check and adds its manifests (below). False with
// r_error, r_content unchanged, when the store has no readable lists.json or a manifest
// is refused.
bool loadStore(const std::string& store, ServerContent& r_content, std::string& r_error);

// Adds the store's manifests to r_content's, each at "/" + its name below www/, as the
// client reads it (each element's first text; the root's children in name order). False
// with r_error, r_content unchanged, for a file that is not an XML text table, and for a
// path r_content already serves: the manifest would then be kept in two places.
bool loadStoreManifests(const std::string& store, ServerContent& r_content, std::string& r_error);

// Every "{{host}}" in text replaced by host.
std::string expandHost(std::string text, const std::string& host);

}  // namespace devserver
