// The first manifest as the client reads it: an XML text table, one root element with one
// child element per key whose text is the value. Pure; any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace devserver {

using ManifestEntries = std::vector<std::pair<std::string, std::string>>;

// Whether a key can be written as an element name: an ASCII letter or "_" first, then
// letters, digits, "_", "-" or ".".
bool isManifestKey(const std::string& key);

// The document, entries in the given order, values with "&", "<", ">" escaped. Keys must
// satisfy isManifestKey.
std::string renderManifest(const ManifestEntries& entries);

}  // namespace devserver
