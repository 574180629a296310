/*
 * Reads the server's JSON files and fills ServerContent from them. Both loaders parse and check
 * into local values and assign to r_content last, so a failed load leaves it as it was.
 * storeListFor keeps nothing between calls and opens the store's lists each time. Loaded texts
 * still contain the host placeholder; expandHost replaces it in a text handed to it.
 */
#include "tools/devserver/server_content.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <json/reader.h>

#include "release_store.h"
#include "store_lists.h"

namespace devserver {

namespace {

constexpr char kHostPlaceholder[] = "{{host}}";

bool readJsonFile(const std::string& path, Json::Value& r_value, std::string& r_error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r_error = "cannot read " + path;
        return false;
    }
    // The braces matter: with parentheses this line would declare a function instead of reading
    // the file.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string parseErrors;
    if (!reader->parse(text.data(), text.data() + text.size(), &r_value, &parseErrors)) {
        r_error = path + " is not JSON: " + parseErrors;
        return false;
    }
    return true;
}

bool readManifest(const std::string& urlPath, const Json::Value& table, ManifestEntries& r_entries,
                  std::string& r_error) {
    const std::string where = "manifest \"" + urlPath + "\"";
    if (urlPath.empty() || urlPath[0] != '/') {
        r_error = where + ": the URL path must start with \"/\"";
        return false;
    }
    if (readManifestTable(table, r_entries, r_error)) return true;
    // Each level puts its own place in front of the error, so the user reads, for example:
    // config.json: manifest "/a.xml": must be an object of keys and values.
    r_error = where + ": " + r_error;
    return false;
}

}  // namespace

bool loadServerConfig(const std::string& path, ServerContent& r_content, std::string& r_error) {
    Json::Value config;
    if (!readJsonFile(path, config, r_error)) return false;
    if (!config.isObject()) {
        r_error = path + ": the config must be a JSON object";
        return false;
    }
    std::map<std::string, ManifestEntries> manifests;
    // A missing "manifests" reads as null, which has no member names, so the loop below does
    // nothing and the config is still valid.
    const Json::Value& tables = config["manifests"];
    if (!tables.isNull() && !tables.isObject()) {
        r_error = path + ": \"manifests\" must be an object keyed by URL path";
        return false;
    }
    for (const std::string& urlPath : tables.getMemberNames()) {
        ManifestEntries entries;
        if (!readManifest(urlPath, tables[urlPath], entries, r_error)) {
            r_error = path + ": " + r_error;
            return false;
        }
        manifests[urlPath] = std::move(entries);
    }
    // The whole map is replaced, not merged with manifests loaded before.
    r_content.manifests = std::move(manifests);
    // isMember tells an absent key from an explicit null: absent gives {}, while null is kept as
    // the reply's data.
    r_content.chargeInfo = config.isMember("charge_info") ? config["charge_info"] : Json::Value(Json::objectValue);
    return true;
}

bool loadResourceList(const std::string& path, ServerContent& r_content, std::string& r_error) {
    Json::Value list;
    if (!readJsonFile(path, list, r_error)) return false;
    // A file holding just null is refused too, as a null resourceList means that no list is
    // configured.
    if (!list.isObject()) {
        r_error = path + ": the resource list must be a JSON object";
        return false;
    }
    r_content.resourceList = std::move(list);
    return true;
}

Json::Value storeListFor(const std::string& store, const std::string& version, std::string& r_error) {
    Json::Value lists;
    // r_error is written only on failure, so callers must test the returned value for null, not
    // the text.
    if (!readJsonFile(respack::store_paths::lists(store), lists, r_error)) return Json::Value();
    Json::Value list = respack::listForClient(lists, version);
    if (list.isNull()) r_error = respack::store_paths::lists(store) + " is not a store's lists";
    return list;
}

std::string expandHost(std::string text, const std::string& host) {
    const std::string placeholder = kHostPlaceholder;
    for (std::string::size_type at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + host.size())) {
        text.replace(at, placeholder.size(), host);
    }
    return text;
}

}  // namespace devserver
