/*
 * Starts FreeType once, on first use, and keeps one open face per resolved path. getFace resolves
 * the name, looks in the map, and only then reads the bytes and hands them to FontFace::open;
 * without a library it gives null.
 */
#include "engine/2d/font_face_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

FontFaceCache& FontFaceCache::getInstance() {
    static FontFaceCache cache;
    return cache;
}

FontFaceCache::FontFaceCache() {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        logAt(LogLevel::Error, "font", "FONT: FreeType failed to start");
    }
}

FontFaceCache::~FontFaceCache() {
    // FT_Done_FreeType also destroys faces still open, so the map must be emptied first or the
    // FontFace destructors would close them a second time.
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
}

FontFace* FontFaceCache::getFace(const std::string& fontFile) {
    if (!library_) return nullptr;
    const FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(fontFile);
    if (fullPath.empty()) return nullptr;
    auto found = faces_.find(fullPath);
    if (found != faces_.end()) return found->second.get();
    std::string bytes = files.getDataFromFile(fullPath);
    if (bytes.empty()) return nullptr;
    std::unique_ptr<FontFace> face = FontFace::open(library_, std::move(bytes), fullPath);
    if (!face) return nullptr;
    return (faces_[fullPath] = std::move(face)).get();
}

}  // namespace engine
