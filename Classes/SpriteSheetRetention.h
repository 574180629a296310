// Sprite sheets that the game scripts pin in the engine's caches: a frame list (a
// property list in the engine's sprite-sheet format) and its texture, loaded once and kept
// through the purges that drop frames and textures nobody holds, until the scripts unpin
// the sheet. Pinning holds one extra reference on every frame the list names and on the
// texture; unpinning gives back exactly the references the pin took.
//
// Sheets are named by logical names and opened under their local names from the version
// map, so a downloaded replacement is the one pinned. retainResMap records which sheets
// are pinned; a sheet is pinned at most once however often it is added. It lives for the
// whole process. Main thread only (called from script functions).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"

// Frame-list name (logical) -> its texture's logical name while the sheet is pinned, the
// empty text when it is not. Looking up a sheet that is not present adds it unpinned.
extern std::map<std::string, std::string> retainResMap;

class SpriteSheetRetention {
public:
    // Loads the sheet into the sprite-frame cache and pins it, unless it is pinned. An
    // unreadable frame list pins no frames; the texture is pinned if the cache holds it,
    // and the sheet counts as pinned either way. An empty texture name is refused.
    static void addSpriteFrameRes(std::string plist, std::string png);
    // Gives back the pin's references, if the sheet is pinned and its frame list can still
    // be read; otherwise the sheet stays pinned and a later removal can try again. The
    // frames and the texture stay in the caches until the next purge.
    static void removeSpriteFrameRes(std::string plist, std::string png);
    // One reference on each frame that the frame list at localPlist (a local name) names
    // and the sprite-frame cache holds; a list that cannot be read gives none.
    static std::vector<engine::RefPtr<engine::Ref>> retainCommonRes(std::string localPlist);
};
