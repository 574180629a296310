// Publishing a resource set: what the resource server offers one version of the game's
// resources with, and what the updater compares against.
//
// A source directory holds the set's files under their logical names. Publishing gives
// every file its version (the MD5 digest of the bytes as published; scripts are signed
// and enciphered first when asked), copies it under its download name into the download
// directory, and writes the resource list the version check answers with: the files
// that differ from the previous set ("modify", logical name to version), the ones it no
// longer has ("delete"), their total size, and the set's version and sequence number.
// The full set (every file with its version) is written too, to publish the next one
// against. Names that are not plain relative paths are refused.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>
#include <json/value.h>

namespace respack {

struct PublishOptions {
    std::string source;              // the set's files, by logical name
    std::string output;              // gets download/, resource_list.json, resource_set.json
    std::string version;             // the set's version text
    int indx = 1;                    // its sequence number; larger is newer
    std::string shortVersion;        // shown to players
    std::string downloadDir;         // download base without scheme, ending in "/"
    std::string previousSet;         // resource_set.json of the set before, or empty
    bool signScripts = false;        // encipher ".lua" files with the build's script key
    bool discardEarlier = false;     // "exception": clients drop every earlier download
};

// Logical name to version.
using Versions = std::map<std::string, std::string>;

struct PublishResult {
    Versions full;                   // every file of the set
    Versions modified;               // new or changed against the previous set
    std::vector<std::string> deleted;
    long long modifiedBytes = 0;
};

// The published bytes of a file: scripts signed and enciphered when asked.
std::string publishedBytes(const std::string& logicalName, const std::string& bytes, bool signScripts);
// The resource list as the version check's "data".
Json::Value resourceList(const PublishOptions& options, const PublishResult& result);
// "512 B", "12.3 KB", "4.5 MB".
std::string readableSize(long long bytes);

// Publishes; on failure returns nothing and fills error.
std::optional<PublishResult> publish(const PublishOptions& options, std::string& error);

}  // namespace respack
