// The first manifests of a release store as static files: each entry of the operator's
// manifest.json (a file name below www/ and its keys and values) written as the XML text
// table the client reads, so a web server can serve it as a plain file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace respack {

struct ManifestFile {
    std::string name;      // below www/
    std::string document;  // the XML text table
};

// Every manifest of the store's manifest.json, none when there is no manifest.json.
// Nothing, with r_error, for a manifest.json of the wrong shape: a name that is not a
// relative ".xml" path outside download/, a table the client cannot read.
std::optional<std::vector<ManifestFile>> readManifests(const std::string& store, std::string& r_error);
bool writeManifests(const std::string& store, const std::vector<ManifestFile>& manifests, std::string& r_error);

}  // namespace respack
