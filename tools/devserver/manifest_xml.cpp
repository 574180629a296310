/*
 * Checks a JSON table of settings and writes such entries as an XML document. readManifestTable
 * lets a key through only if isManifestKey accepts it, and renderManifest relies on that, since it
 * writes keys as they are and escapes only the values.
 */
#include "tools/devserver/manifest_xml.h"

#include <algorithm>

namespace devserver {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string escapeText(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the input, so the "&" of an added entity is not escaped again: "a<b&c" becomes
    // "a&lt;b&amp;c". Quotes can stay because values are written only as element text, not as
    // attributes.
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace

bool isManifestKey(const std::string& key) {
    // The empty test must come before key[0] is looked at. "a9" is accepted, "9a" is not.
    if (key.empty() || !(isAsciiLetter(key[0]) || key[0] == '_')) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    });
}

std::string renderManifest(const ManifestEntries& entries) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest>\n";
    for (const auto& [key, value] : entries)
        document += "    <" + key + ">" + escapeText(value) + "</" + key + ">\n";
    document += "</manifest>\n";
    return document;
}

bool readManifestTable(const Json::Value& table, ManifestEntries& r_entries, std::string& r_error) {
    if (!table.isObject()) {
        r_error = "must be an object of keys and values";
        return false;
    }
    ManifestEntries entries;
    for (const std::string& key : table.getMemberNames()) {
        const Json::Value& value = table[key];
        if (!isManifestKey(key)) {
            r_error = "\"" + key + "\" cannot be an XML element name";
            return false;
        }
        // isIntegral also accepts a real number with a whole value, such as 3.0; 1.5, booleans and
        // null are refused.
        if (!value.isString() && !value.isIntegral()) {
            r_error = "the value of \"" + key + "\" must be a text or a whole number";
            return false;
        }
        entries.emplace_back(key, value.asString());
    }
    // The caller's entries are replaced only here, after every key and value has passed.
    r_entries = std::move(entries);
    return true;
}

}  // namespace devserver
