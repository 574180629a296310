// The resource list: the "data" of the version check's reply, what a client reads to know
// which files to fetch and delete to reach a resource set, and the rules on its parts
// that the client relies on. Pure; any thread.
#pragma once

#include <map>
#include <string>
#include <json/value.h>

namespace respack {

// Logical name to version (the MD5 digest of the file as published).
using Versions = std::map<std::string, std::string>;

// Where a list leads and what it asks of a client.
struct ListTarget {
    std::string version;       // the set the client ends at
    int indx = 0;              // its sequence number
    std::string shortVersion;  // shown to players
    std::string downloadDir;   // download base without scheme, ending in "/"
    bool discardEarlier = false;  // "exception": drop every earlier download first
};

struct ListContent {
    Versions modify;           // files to fetch: new or changed
    Versions remove;           // names to delete, to the version the client had
    long long modifyBytes = 0; // bytes of exactly the modify downloads
};

Json::Value resourceList(const ListTarget& target, const ListContent& content);

// The client fetches "http://" + download_dir + download name, so the text must carry no
// scheme and end in "/". False with r_error saying what is wrong.
bool checkDownloadDir(const std::string& downloadDir, std::string& r_error);

// "512 B", "12.3 KB", "4.5 MB".
std::string readableSize(long long bytes);

// Whether text is a version as this tool writes them: 32 lower-case hex digits.
bool isDigest(const std::string& text);

}  // namespace respack
