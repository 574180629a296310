// The open TrueType faces, one per font file's full path, and the FreeType library
// they belong to.
//
// TrueType labels ask for a face by the font name they were given; the cache resolves it
// through the file search paths, so names that lead to the same file share one face.
// A name that resolves to nothing, or a file FreeType cannot open, gives null and is not
// remembered, so a font that arrives later (a download) is found on the next request.
// Faces live until the cache goes (end of the process). Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include "engine/2d/font_face.h"

namespace engine {

class FontFaceCache {
public:
    static FontFaceCache& getInstance();
    ~FontFaceCache();
    FontFaceCache(const FontFaceCache&) = delete;
    FontFaceCache& operator=(const FontFaceCache&) = delete;

    // Borrowed; valid for the life of the cache. Null when the font cannot be found or opened.
    FontFace* getFace(const std::string& fontFile);
    std::size_t getFaceCount() const { return faces_.size(); }

private:
    FontFaceCache();

    FT_LibraryRec_* library_ = nullptr;  // null when FreeType failed to start
    std::map<std::string, std::unique_ptr<FontFace>> faces_;  // by full path; closed before the library
};

}  // namespace engine
