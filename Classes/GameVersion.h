// The translator between a resource's logical name, the local name its downloaded copy is
// stored under, and the name it is requested by from the resource server.
//
// Configuration files (names containing "config/") and scripts ("luaScript/") are stored
// under names that carry their version (the file's MD5 digest); everything else keeps its
// logical name. The version map is the "content" object of the current local resource
// list; only the updater sets it. Main thread only.
#pragma once

#include <string>
#include <json/value.h>

// The version map: logical name -> version text. Null until the first setResMap.
extern Json::Value versionDic;
// Build switch: scripts are always looked up under their versioned names.
extern bool useDownLua;

class GameVersion {
public:
    static void setResMap(Json::Value map);
    static void deleteGame();

    // The local name of the current copy of a logical name.
    static std::string getResNameByName(std::string name);
    // The local name of a file of a known version.
    static std::string getResNameByName(std::string name, std::string version, bool force);
    // The name a file version is requested by: "_" + version before the last ".".
    static std::string getResDownNameByName(std::string name, std::string version);
};
