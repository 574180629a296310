// The resource set the kill test updates to: a few hundred files made from a fixed seed
// (pictures, config tables and scripts of a few KiB, and a few sounds and maps of MiBs),
// published with the built vellum-respack into a download directory and the resource list
// the version check answers with. Its news script writes a known line to the log when the
// game's entry function runs it, which shows the game was entered with the new set.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <json/value.h>

namespace kill_test {

// The line the published news script prints.
extern const char* const kEnteredLine;

struct PublishedSet {
    std::string downloadDirectory;
    std::string resourceListFile;
    Json::Value resourceList;                     // the version check's "data"
    std::map<std::string, std::string> versions;  // logical name -> MD5 of its bytes
    std::map<std::string, std::size_t> sizes;     // logical name -> bytes
};

// Makes the set's files under sourceDirectory and publishes them into outputDirectory
// (both ending in "/"); on failure returns nothing and fills r_error.
std::optional<PublishedSet> publishSeededSet(const std::string& sourceDirectory, const std::string& outputDirectory,
                                             std::string& r_error);

}  // namespace kill_test
