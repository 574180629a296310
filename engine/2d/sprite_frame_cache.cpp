/*
 * Turns sprite-sheet property lists into frames held by name. The three load overloads differ in
 * how the texture is found, but all end in addFramesFromSheet, which parses the entries and hands
 * a new frame per name to addSpriteFrame. That method keeps the first frame stored under a name,
 * so loading order decides when two sheets share one. The map owns one reference on each frame,
 * and the removal methods release it when they drop an entry.
 */
#include "engine/2d/sprite_frame_cache.h"

#include <cstdlib>
#include <optional>
#include <vector>
#include "engine/2d/texture_cache.h"
#include "engine/base/log.h"
#include "engine/xml/plist_reader.h"

namespace engine {

namespace {

const char* const kLogTag = "sprite";

// Reads exactly count numbers from a text such as "{{1,2},{3,4}}"; braces, commas and
// spaces only separate them.
bool readNumbers(const std::string& text, float* numbers, int count) {
    // With separators blanked, "{{1,2},{3,4}}" leaves 1 2 3 4, and strtof skips the blanks before
    // each number.
    std::string spaced = text;
    for (char& c : spaced) {
        if (c == '{' || c == '}' || c == ',') c = ' ';
    }
    const char* at = spaced.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        numbers[i] = std::strtof(at, &end);
        // No progress means a number is missing: "{1,2}" read with a count of 4 fails on the third
        // pass, with the first two slots already written.
        if (end == at) return false;
        at = end;
    }
    while (*at == ' ') ++at;
    // Leftovers are refused too: "{1,2,3}" read with a count of 2 stops at the 3 and fails.
    return *at == '\0';
}

struct FrameDescription {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// The keys of one of the two description forms.
struct DescriptionKeys {
    const char* rect;
    const char* rotated;
    const char* offset;
    const char* originalSize;
};
constexpr DescriptionKeys kFrameKeys{"frame", "rotated", "offset", "sourceSize"};
constexpr DescriptionKeys kTextureRectKeys{"textureRect", "textureRotated", "spriteOffset", "spriteSourceSize"};

std::optional<FrameDescription> readDescription(const PlistValue& entry) {
    // The rectangle's key picks the form for the whole entry, and the two forms are not mixed: an
    // entry with "frame" has its "textureRotated" ignored.
    const DescriptionKeys& keys = entry.find(kFrameKeys.rect) ? kFrameKeys : kTextureRectKeys;
    const PlistValue* rect = entry.find(keys.rect);
    float r[4];
    if (rect == nullptr || !readNumbers(rect->asString(), r, 4)) return std::nullopt;
    FrameDescription description;
    description.rect = Rect(r[0], r[1], r[2], r[3]);
    const PlistValue* rotated = entry.find(keys.rotated);
    description.rotated = rotated != nullptr && rotated->asBoolean();
    float pair[2];
    if (const PlistValue* offset = entry.find(keys.offset)) {
        if (!readNumbers(offset->asString(), pair, 2)) return std::nullopt;
        description.offset = Vec2(pair[0], pair[1]);
    }
    // Set before the lookup so that an entry without an original size describes an untrimmed
    // picture; a size that is present but malformed rejects the frame.
    description.originalSize = description.rect.size;
    if (const PlistValue* original = entry.find(keys.originalSize)) {
        if (!readNumbers(original->asString(), pair, 2)) return std::nullopt;
        description.originalSize = Size(pair[0], pair[1]);
    }
    if (const PlistValue* aliases = entry.find("aliases")) {
        for (const PlistValue& alias : aliases->asArray()) description.aliases.push_back(alias.asString());
    }
    return description;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash stays in the result so that a texture name can be appended directly; a path
    // without a slash gives an empty text.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "sheets/hero.plist" gives "sheets/hero.png".
std::string pictureBeside(const std::string& sheetPath) {
    const std::size_t slash = sheetPath.rfind('/');
    const std::size_t dot = sheetPath.rfind('.');
    // A dot counts only after the last slash: in "v1.2/hero" the dot is at 2 and the slash at 4,
    // so the result is "v1.2/hero.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? sheetPath.substr(0, dot) : sheetPath) + ".png";
}

// The sheet's "frames" dictionary; nothing (with a log line) when there is none.
std::optional<PlistValue> readSheet(const std::string& sheetPath) {
    std::optional<PlistValue> sheet = readPropertyListFile(sheetPath);
    if (!sheet) return std::nullopt;
    const PlistValue* frames = sheet->find("frames");
    if (frames == nullptr || !frames->isDictionary()) {
        logAt(LogLevel::Error, kLogTag, "SPRITE FRAMES: %s has no frames", sheetPath.c_str());
        return std::nullopt;
    }
    // The whole sheet is returned because one caller also reads "metadata"; the check above lets
    // callers dereference find("frames") without testing it again.
    return sheet;
}

Texture2D* loadTexture(const std::string& texturePath, const std::string& sheetPath) {
    Texture2D* texture = TextureCache::getInstance().addImage(texturePath);
    if (texture == nullptr) {
        logAt(LogLevel::Error, kLogTag, "SPRITE FRAMES: no texture %s for %s", texturePath.c_str(), sheetPath.c_str());
    }
    return texture;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::~SpriteFrameCache() { removeAllSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath) {
    std::optional<PlistValue> sheet = readSheet(sheetPath);
    if (!sheet) return false;
    std::string textureName;
    if (const PlistValue* metadata = sheet->find("metadata")) {
        if (const PlistValue* name = metadata->find("textureFileName")) textureName = name->asString();
    }
    const std::string texturePath =
        textureName.empty() ? pictureBeside(sheetPath) : directoryOf(sheetPath) + textureName;
    Texture2D* texture = loadTexture(texturePath, sheetPath);
    if (texture == nullptr) return false;
    addFramesFromSheet(*sheet->find("frames"), texture, sheetPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath, const std::string& texturePath) {
    Texture2D* texture = loadTexture(texturePath, sheetPath);
    // The texture is loaded first, so it stays in the texture cache even if the sheet then turns
    // out to be unreadable.
    return texture != nullptr && addSpriteFramesWithFile(sheetPath, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath, Texture2D* texture) {
    if (texture == nullptr) return false;
    std::optional<PlistValue> sheet = readSheet(sheetPath);
    if (!sheet) return false;
    addFramesFromSheet(*sheet->find("frames"), texture, sheetPath);
    return true;
}

void SpriteFrameCache::addFramesFromSheet(const PlistValue& frames, Texture2D* texture, const std::string& sheetPath) {
    for (const auto& [name, entry] : frames.asDictionary()) {
        std::optional<FrameDescription> description = readDescription(entry);
        if (!description) {
            logAt(LogLevel::Error, kLogTag, "SPRITE FRAMES: frame %s in %s cannot be read", name.c_str(),
                  sheetPath.c_str());
            continue;
        }
        // An alias is a frame of its own, so each name is held and purged on its own.
        description->aliases.insert(description->aliases.begin(), name);
        for (const std::string& frameName : description->aliases) {
            addSpriteFrame(SpriteFrame::create(texture, description->rect, description->rotated,
                                               description->offset, description->originalSize),
                           frameName);
        }
    }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr || frames_.count(name) != 0) return;
    // create returns an autoreleased frame, so this reference keeps it alive after the release
    // pool drains; a frame turned away above is left to the pool.
    frame->retain();
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = frames_.find(name);
    if (found == frames_.end()) return;
    found->second->release();
    frames_.erase(found);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of one is the cache's own reference. Freeing a frame also drops its reference on
        // the texture, so purge frames before calling TextureCache::removeUnusedTextures if their
        // textures should go as well.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeAllSpriteFrames() {
    for (auto& [name, frame] : frames_) frame->release();
    frames_.clear();
}

}  // namespace engine
