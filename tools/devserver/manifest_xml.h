// The first manifest as the client reads it: an XML text table, one root element with one
// child element per key whose text is the value, and the JSON table it is written from
// (the dev server's config, a release store's manifest settings). Pure; any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>
#include <json/value.h>

namespace devserver {

using ManifestEntries = std::vector<std::pair<std::string, std::string>>;

// Whether a key can be written as an element name: an ASCII letter or "_" first, then
// letters, digits, "_", "-" or ".".
bool isManifestKey(const std::string& key);

// The document, entries in the given order, values with "&", "<", ">" escaped. Keys must
// satisfy isManifestKey.
std::string renderManifest(const ManifestEntries& entries);

// The entries of a JSON object of keys and texts or whole numbers, in key order. False
// with r_error naming the first fault: not an object, a key that is no element name, a
// value of another type.
bool readManifestTable(const Json::Value& table, ManifestEntries& r_entries, std::string& r_error);

}  // namespace devserver
