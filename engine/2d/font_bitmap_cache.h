// The parsed bitmap fonts (".fnt" text files), one per full path.
//
// Bitmap-font labels ask by the name they were given; the name is resolved through the
// file search paths, so names that lead to the same file share one parse. Each font
// knows the full paths of its page pictures: the page file names resolved against the
// directory of the .fnt file (the pictures themselves are loaded by the labels through
// the texture cache). A missing file gives null; a file that does not parse gives null
// and logs "FONT: <full path>: <reason>". Failures are not remembered, so a file that
// arrives later is read on the next request. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/2d/font_fnt_parser.h"

namespace engine {

struct BitmapFont {
    BitmapFontDefinition definition;
    std::vector<std::string> pagePaths;  // by page id
};

class BitmapFontCache {
public:
    static BitmapFontCache& getInstance();

    // Borrowed; valid for the life of the cache. Null when the font cannot be read.
    const BitmapFont* getFont(const std::string& fntFile);

private:
    BitmapFontCache() = default;

    std::map<std::string, std::unique_ptr<BitmapFont>> fonts_;  // by full path of the .fnt
};

}  // namespace engine
