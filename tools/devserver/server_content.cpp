#include "tools/devserver/server_content.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <json/reader.h>

#include "engine/xml/sax_parser.h"
#include "release_store.h"
#include "store_lists.h"

namespace devserver {

namespace {

constexpr char kHostPlaceholder[] = "{{host}}";

bool readTextFile(const std::string& path, std::string& r_text, std::string& r_error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r_error = "cannot read " + path;
        return false;
    }
    r_text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool readJsonFile(const std::string& path, Json::Value& r_value, std::string& r_error) {
    std::string text;
    if (!readTextFile(path, text, r_error)) return false;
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
    r_error = where + ": " + r_error;
    return false;
}

// A manifest file's table as the client's reader takes it: each element's first text
// under the element's name (white space between tags is no text, so the root adds none).
class ManifestTableReader : public engine::SaxDelegate {
public:
    void startElement(void*, const char* name, const char**) override { key_ = name; }
    void endElement(void*, const char*) override {}
    void textHandler(void*, const char* text, int length) override {
        if (length >= 0) table_.emplace(key_, std::string(text, static_cast<std::size_t>(length)));
    }
    const std::map<std::string, std::string>& table() const { return table_; }

private:
    std::string key_;
    std::map<std::string, std::string> table_;  // emplace keeps the first text
};

bool readManifestFile(const std::string& path, ManifestEntries& r_entries, std::string& r_error) {
    std::string text;
    if (!readTextFile(path, text, r_error)) return false;
    ManifestTableReader reader;
    engine::SaxParser parser;
    parser.setDelegate(&reader);
    if (!parser.parse(text.data(), text.size(), path)) {
        r_error = path + " is not an XML document";
        return false;
    }
    r_entries.assign(reader.table().begin(), reader.table().end());
    return true;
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
    r_content.manifests = std::move(manifests);
    r_content.chargeInfo = config.isMember("charge_info") ? config["charge_info"] : Json::Value(Json::objectValue);
    return true;
}

bool loadResourceList(const std::string& path, ServerContent& r_content, std::string& r_error) {
    Json::Value list;
    if (!readJsonFile(path, list, r_error)) return false;
    if (!list.isObject()) {
        r_error = path + ": the resource list must be a JSON object";
        return false;
    }
    r_content.resourceList = std::move(list);
    return true;
}

Json::Value storeListFor(const std::string& store, const std::string& version, std::string& r_error) {
    Json::Value lists;
    if (!readJsonFile(respack::store_paths::lists(store), lists, r_error)) return Json::Value();
    Json::Value list = respack::listForClient(lists, version);
    if (list.isNull()) r_error = respack::store_paths::lists(store) + " is not a store's lists";
    return list;
}

bool loadStoreManifests(const std::string& store, ServerContent& r_content, std::string& r_error) {
    namespace fs = std::filesystem;
    const fs::path webRoot = respack::store_paths::webRoot(store);
    const fs::path downloads = respack::store_paths::downloadTree(store);
    std::map<std::string, ManifestEntries> manifests = r_content.manifests;
    std::error_code failure;
    if (!fs::is_directory(webRoot, failure)) return true;  // nothing published yet
    for (auto entry = fs::recursive_directory_iterator(webRoot, failure); !failure && entry != fs::end(entry);
         entry.increment(failure)) {
        if (entry->path() == downloads.parent_path()) {
            entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file() || entry->path().extension() != ".xml") continue;
        const std::string urlPath = "/" + fs::relative(entry->path(), webRoot).generic_string();
        if (manifests.count(urlPath)) {
            r_error = "the manifest " + urlPath + " is in the config and in the store's www/: serve it from one";
            return false;
        }
        if (!readManifestFile(entry->path().string(), manifests[urlPath], r_error)) return false;
    }
    if (failure) {
        r_error = "cannot walk " + webRoot.string() + ": " + failure.message();
        return false;
    }
    r_content.manifests = std::move(manifests);
    return true;
}

bool loadStore(const std::string& store, ServerContent& r_content, std::string& r_error) {
    // Checked once here for a clear message; read again on every version check.
    if (storeListFor(store, "", r_error).isNull() || !loadStoreManifests(store, r_content, r_error)) return false;
    r_content.storeDirectory = store;
    return true;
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
