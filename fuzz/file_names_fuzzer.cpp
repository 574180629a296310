// Names from the network into the file store. The input is a logical name, a version and
// a content, separated by "====" lines; the name is taken through every translation the
// updater and the loaders make (local name for the version, download name, current copy
// through the version map), and each result is written, read, tested and deleted the way
// the core does, the scripts' stored fetch included. Nothing may land outside the
// writable directory.
#include <cstdint>
#include <string>

#include "Classes/net/messaging_doubles.h"
#include "GameVersion.h"
#include "LoaderFiles.h"
#include "engine/base/release_pool.h"
#include "net/HttpParsing.h"
#include "support/parts.h"
#include "support/sandbox.h"
#include "util/json/JsonUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Sandbox& sandbox = fuzz_support::Sandbox::get();
    const auto parts = fuzz_support::splitParts(data, size, 3);
    const std::string& name = parts[0];
    const std::string& version = parts[1];
    const std::string& content = parts[2];

    // Looked up before any map is loaded, as the first loaders do, then through a map
    // that names it; every other name is absent from that map.
    const std::string beforeTheMap = GameVersion::getResNameByName(name);
    Json::Value map(Json::objectValue);
    map[name] = version;
    GameVersion::setResMap(map);
    const std::string names[] = {
        GameVersion::getResNameByName(name, version, true),
        GameVersion::getResNameByName(name, version, false),
        GameVersion::getResDownNameByName(name, version),
        GameVersion::getResNameByName(name),
        beforeTheMap,
    };
    for (const std::string& stored : names) {
        JsonUtil::checkFileHave(stored.c_str());
        JsonUtil::saveFile(stored.c_str(), content);
        JsonUtil::saveJsonFile(stored.c_str(), content);
        JsonUtil::ParseJsonFromFile(stored.c_str(), true);
        HttpParsing::getInstance()->onGetResFinished(nullptr, messaging_test::makeResponse(stored, 200, content));
    }
    JsonUtil::checkFileHave(name.c_str());
    JsonUtil::ParseDataFromFile(name.c_str());
    loader_files::removeDownloaded(names[0]);
    loader_files::removeDownloadsOf(map, false);

    GameVersion::setResMap(Json::Value());
    engine::ReleasePool::getInstance().drain();
    sandbox.checkNothingEscaped();
    sandbox.clearWritable();
    return 0;
}
