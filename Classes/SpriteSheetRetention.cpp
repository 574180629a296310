#include "SpriteSheetRetention.h"

#include <optional>

#include "GameVersion.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/2d/texture_cache.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/xml/plist_reader.h"

std::map<std::string, std::string> retainResMap;

namespace {

const char* const kLogTag = "sprite";

using Pins = std::vector<engine::RefPtr<engine::Ref>>;

// The references each pinned sheet holds, by frame-list name. Unpinning drops exactly
// these, so a frame that the cache replaced after the pin, or a texture other than the
// pinned one, never loses a reference it did not get from here. Never destroyed: the
// caches the pinned objects belong to may be gone when the process exits.
std::map<std::string, Pins>& sheetPins() {
    static auto* pins = new std::map<std::string, Pins>();
    return *pins;
}

// The member names of the "frames" dictionary of the frame list at a local name; nothing
// when the file cannot be read as a property list.
std::optional<std::vector<std::string>> frameNames(const std::string& localPlist) {
    const std::string fullPath = engine::FileUtils::getInstance().fullPathForFilename(localPlist);
    if (fullPath.empty()) return std::nullopt;
    const std::optional<engine::PlistValue> list = engine::readPropertyListFile(fullPath);
    if (!list) return std::nullopt;
    std::vector<std::string> names;
    if (const engine::PlistValue* frames = list->find("frames")) {
        for (const auto& member : frames->asDictionary()) names.push_back(member.first);
    }
    return names;
}

}  // namespace

void SpriteSheetRetention::addSpriteFrameRes(std::string plist, std::string png) {
    if (!retainResMap[plist].empty()) return;
    if (png.empty()) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "SPRITE SHEETS: %s not pinned: no texture name",
                      plist.c_str());
        return;
    }
    const std::string localPlist = GameVersion::getResNameByName(plist);
    const std::string localPng = GameVersion::getResNameByName(png);
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(localPlist, localPng);
    Pins pins = retainCommonRes(localPlist);
    const std::string texturePath = engine::FileUtils::getInstance().fullPathForFilename(localPng);
    if (engine::Texture2D* texture = engine::TextureCache::getInstance().getTextureForKey(texturePath)) {
        pins.emplace_back(texture);
    }
    sheetPins()[plist] = std::move(pins);
    retainResMap[plist] = png;
}

// The texture given back is the one pinned, whatever name the removal passes.
void SpriteSheetRetention::removeSpriteFrameRes(std::string plist, std::string /*png*/) {
    if (retainResMap[plist].empty()) return;
    if (!frameNames(GameVersion::getResNameByName(plist))) {
        engine::logAt(engine::LogLevel::Error, kLogTag, "SPRITE SHEETS: %s stays pinned: its frame list cannot be read",
                      plist.c_str());
        return;
    }
    sheetPins().erase(plist);
    retainResMap[plist].clear();
}

std::vector<engine::RefPtr<engine::Ref>> SpriteSheetRetention::retainCommonRes(std::string localPlist) {
    Pins pins;
    const std::optional<std::vector<std::string>> names = frameNames(localPlist);
    if (!names) return pins;
    const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (const std::string& name : *names) {
        if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(name)) pins.emplace_back(frame);
    }
    return pins;
}
