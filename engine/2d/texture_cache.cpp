/*
 * Makes and shares textures, keyed by full path for files and by the caller's own key for images
 * made in memory. Both addImage overloads look in the map first, build a texture only on a miss,
 * and store it only once its pixel data is set, so a failed load leaves no entry and can be tried
 * again. Lookup and removal by name go through keyFor.
 */
#include "engine/2d/texture_cache.h"

#include <memory>
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

// A texture being made: its one reference is dropped unless the cache takes it over.
struct ReleaseReference {
    void operator()(Texture2D* texture) const { texture->release(); }
};
using PendingTexture = std::unique_ptr<Texture2D, ReleaseReference>;

}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyFor(const std::string& pathOrKey) const {
    // Stored keys win over the file search, since in-memory images were never resolved to a path;
    // "hero.png" is resolved only when no entry has exactly that key.
    if (textures_.count(pathOrKey) != 0) return pathOrKey;
    return FileUtils::getInstance().fullPathForFilename(pathOrKey);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        logAt(LogLevel::Error, "texture", "TEXTURE: file not found: %s", path.c_str());
        return nullptr;
    }
    auto found = textures_.find(fullPath);
    if (found != textures_.end()) return found->second;

    Image image;
    if (!image.initWithImageFile(fullPath)) return nullptr;
    PendingTexture texture(new Texture2D());
    if (textureCreatedHook_) textureCreatedHook_(*texture, path, fullPath);
    if (!texture->initWithImage(image)) return nullptr;
    // unique_ptr's release hands the pointer over without dropping the reference, which becomes
    // the cache's; on the early return above, ReleaseReference drops it instead.
    return textures_[fullPath] = texture.release();
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second;
    PendingTexture texture(new Texture2D());
    if (!texture->initWithImage(image)) return nullptr;
    return textures_[key] = texture.release();
}

Texture2D* TextureCache::getTextureForKey(const std::string& pathOrKey) const {
    auto found = textures_.find(keyFor(pathOrKey));
    return found == textures_.end() ? nullptr : found->second;
}

std::string TextureCache::getKeyOf(const Texture2D* texture) const {
    for (const auto& [key, held] : textures_) {
        if (held == texture) return key;
    }
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            texture->release();
            textures_.erase(it);
            // Stopping is required because erase invalidates the iterator, and enough because each
            // stored texture is newly made and so has one key.
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& pathOrKey) {
    auto found = textures_.find(keyFor(pathOrKey));
    if (found == textures_.end()) return;
    found->second->release();
    textures_.erase(found);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Textures used by living sprite frames have a higher count, because each frame retains
        // its texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& [key, texture] : textures_) texture->release();
    textures_.clear();
}

}  // namespace engine
