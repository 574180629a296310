#include "GameVersion.h"

#include "util/TransformType.h"

Json::Value versionDic;
bool useDownLua = true;

namespace {

bool contains(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isVersioned(const std::string& name, bool force) {
    bool versioned = contains(name, "config/");
    if (contains(name, "luaScript/")) versioned = useDownLua || force;
    return versioned;
}

}  // namespace

void GameVersion::setResMap(Json::Value map) { versionDic = std::move(map); }

void GameVersion::deleteGame() {
    if (versionDic.isObject() || versionDic.isNull()) versionDic.clear();
}

std::string GameVersion::getResNameByName(std::string name) {
    std::string version;
    if (versionDic.isObject()) {
        const Json::Value* member = versionDic.find(name.data(), name.data() + name.size());
        if (member) version = TransformType::JsonToStr(*member);
    }
    if (!version.empty()) return getResNameByName(name, version, false);
    // A script missing from the map is looked for in its compiled form. Only a name that
    // ends in ".lua" has one: "a.lua.bak" + "c" would never end, and its lookups neither.
    if (endsWith(name, ".lua") && !contains(name, ".luac")) return getResNameByName(name + "c");
    return name;
}

std::string GameVersion::getResNameByName(std::string name, std::string version, bool force) {
    if (!isVersioned(name, force)) return name;
    // The stem is what lies between the last "/" and the first "." of the whole name;
    // a name without a usable "." loses everything after the last "/".
    const std::string::size_type slash = name.rfind('/');
    const std::string::size_type stemStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = name.find('.');
    const std::string::size_type stemEnd = (dot == std::string::npos || dot < stemStart) ? name.size() : dot;
    name.replace(stemStart, stemEnd - stemStart, version);
    return name;
}

std::string GameVersion::getResDownNameByName(std::string name, std::string version) {
    const std::string::size_type dot = name.rfind('.');
    name.insert(dot == std::string::npos ? name.size() : dot, "_" + version);
    return name;
}
