/*
 * Builds sprite frames that share a texture by reference count; both factories return null without
 * a texture, which the constructor relies on because it retains the pointer unchecked.
 */
#include "engine/2d/sprite_frame.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (texture == nullptr) return nullptr;
    const Size size = texture->getContentSize();
    return create(texture, Rect(0.f, 0.f, size.width, size.height));
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    if (texture == nullptr) return nullptr;
    // Size() doubles as "not given": an untrimmed 30 by 40 rectangle then gets an original size of
    // 30 by 40.
    if (originalSize == Size()) originalSize = rect.size;
    return static_cast<SpriteFrame*>((new SpriteFrame(texture, rect, rotated, offset, originalSize))->autorelease());
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize)
    : texture_(texture), rect_(rect), rotated_(rotated), offset_(offset), originalSize_(originalSize) {
    texture_->retain();
}

SpriteFrame::~SpriteFrame() { texture_->release(); }

}  // namespace engine
