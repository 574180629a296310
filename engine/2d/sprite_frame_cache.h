// The sprite frames known by name, mostly loaded from sprite-sheet property lists.
//
// A sheet is a property list whose "frames" dictionary maps frame names to frame
// descriptions, with the texture named by "metadata"/"textureFileName" (looked up beside
// the sheet; without one, the sheet's name ending in ".png") unless the caller names it. Two description forms are read:
//   "frame" "{{x,y},{w,h}}", "rotated", "offset" "{x,y}", "sourceSize" "{w,h}"
//   "textureRect", "textureRotated", "spriteOffset", "spriteSourceSize", and "aliases"
//   (more names for the same frame)
// A name already in the cache keeps its frame: loading a sheet again is harmless, and a
// frame that someone holds stays the one the cache gives out. The cache holds one
// reference on each frame; removeUnusedSpriteFrames drops the frames nobody else holds.
// Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include "engine/2d/sprite_frame.h"

namespace engine {

class PlistValue;

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    ~SpriteFrameCache();

    // Each returns false (with a log line) when the sheet or its texture cannot be read;
    // frames whose description cannot be read are skipped with a log line.
    bool addSpriteFramesWithFile(const std::string& sheetPath);
    bool addSpriteFramesWithFile(const std::string& sheetPath, const std::string& texturePath);
    bool addSpriteFramesWithFile(const std::string& sheetPath, Texture2D* texture);

    // Stores frame under name unless the name is taken; a null frame is ignored.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Borrowed; null when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    void addFramesFromSheet(const PlistValue& frames, Texture2D* texture, const std::string& sheetPath);

    std::map<std::string, SpriteFrame*> frames_;  // one reference held on each
};

}  // namespace engine
