// The textures made from picture files, one per full path.
//
// addImage resolves a name through the search paths; the same full path always gives the
// same texture, so a picture is decoded and uploaded once however it is named. The cache
// holds one reference on each texture; removeUnusedTextures drops the textures that
// nobody else holds. A hook slot lets behaviour added outside the engine see each texture
// the cache makes from a file, with the name as the caller wrote it, before its pixel
// data is set (to attach a TextureExtension, for instance). Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include "engine/renderer/image.h"
#include "engine/renderer/texture2d.h"

namespace engine {

class TextureCache {
public:
    // requestedPath: the name given to addImage, unchanged; fullPath: where it was found.
    using TextureCreatedHook =
        std::function<void(Texture2D& texture, const std::string& requestedPath, const std::string& fullPath)>;

    static TextureCache& getInstance();
    ~TextureCache();

    // One slot: a new hook replaces the previous one; an empty function clears it.
    void setTextureCreatedHook(TextureCreatedHook hook) { textureCreatedHook_ = std::move(hook); }

    // The texture of the picture file, loaded on first use; borrowed (the cache holds it).
    // Null, with a log line, when the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // A texture of an image made in memory, stored under key as it is (no path lookup);
    // an existing texture of that key is returned unchanged.
    Texture2D* addImage(const Image& image, const std::string& key);

    // The loaded texture of a name (resolved like addImage) or key; null when not loaded.
    Texture2D* getTextureForKey(const std::string& pathOrKey) const;
    // The key a texture is stored under (its full path for files), or the empty text.
    std::string getKeyOf(const Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& pathOrKey);
    // Drops every texture whose only reference is the cache's.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& pathOrKey) const;

    std::map<std::string, Texture2D*> textures_;  // one reference held on each
    TextureCreatedHook textureCreatedHook_;
};

}  // namespace engine
