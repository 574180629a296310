/*
 * Resolves a font name to a full path and returns the parse stored under it, or reads, parses and
 * stores the file. Only a successful parse enters the map; the fonts sit behind unique_ptr and are
 * not removed, so pointers handed out stay good while the map grows.
 */
#include "engine/2d/font_bitmap_cache.h"

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash is kept, so "fonts/a.fnt" gives "fonts/" and a page name can be appended directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

BitmapFontCache& BitmapFontCache::getInstance() {
    static BitmapFontCache cache;
    return cache;
}

const BitmapFont* BitmapFontCache::getFont(const std::string& fntFile) {
    const FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(fntFile);
    if (fullPath.empty()) return nullptr;
    auto found = fonts_.find(fullPath);
    if (found != fonts_.end()) return found->second.get();

    BitmapFontParse parse = parseBitmapFont(files.getStringFromFile(fullPath));
    if (!parse.ok()) {
        logAt(LogLevel::Error, "font", "FONT: %s: %s", fullPath.c_str(), parse.error.c_str());
        return nullptr;
    }
    auto font = std::make_unique<BitmapFont>();
    font->definition = std::move(parse.font);
    const std::string directory = directoryOf(fullPath);
    for (const std::string& page : font->definition.pageFiles)
        font->pagePaths.push_back(!page.empty() && page[0] == '/' ? page : directory + page);
    return (fonts_[fullPath] = std::move(font)).get();
}

}  // namespace engine
