/*
 * Turns a rectangle of a texture into a single quad and submits it when the sprite is in view.
 * Each way of setting the picture ends in showRect, which stores the rectangle, trim and content
 * size and has layOutQuad rebuild positions and texture coordinates; flipping repeats only the
 * layout. Colours wait until draw because they depend on the ancestors, whose changes are not
 * announced to the sprite.
 */
#include "engine/2d/sprite.h"

#include <algorithm>
#include <memory>
#include <utility>
#include "engine/2d/sprite_frame_cache.h"
#include "engine/2d/texture_cache.h"
#include "engine/base/log.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/renderer.h"

namespace engine {

namespace {

// Runs init on a new sprite and hands it to the release pool, or deletes it.
template <typename Init>
Sprite* made(std::unique_ptr<Sprite> sprite, Init init) {
    if (!init(*sprite)) return nullptr;
    return static_cast<Sprite*>(sprite.release()->autorelease());
}

}  // namespace

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    programState_.reset(ProgramCache::getInstance().getProgramState(ProgramCache::kPositionTextureColorNoMvp));
}

Sprite* Sprite::create() {
    // Leaves the sprite without a texture, so draw returns early until a picture is set.
    return made(std::unique_ptr<Sprite>(new Sprite()), [](Sprite& s) { return s.Node::init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return made(std::unique_ptr<Sprite>(new Sprite()), [&](Sprite& s) { return s.initWithFile(file); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    // Checked here because the size is read before initWithTexture makes its own null check.
    if (texture == nullptr) return nullptr;
    const Size size = texture->getContentSize();
    return createWithTexture(texture, Rect(0.f, 0.f, size.width, size.height));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return made(std::unique_ptr<Sprite>(new Sprite()),
                [&](Sprite& s) { return s.initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return made(std::unique_ptr<Sprite>(new Sprite()), [&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (frame == nullptr) {
        logAt(LogLevel::Error, "sprite", "SPRITE: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (texture == nullptr) return false;
    const Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0.f, 0.f, size.width, size.height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (texture == nullptr || !Node::init()) return false;
    // The order matters: setTexture selects the whole texture and would overwrite a rectangle set
    // before it.
    setTexture(texture);
    setTextureRect(rect, rotated);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr || !Node::init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_.reset(texture);
    frame_.reset();
    // The blend must match how the texture stores alpha, unless the caller has chosen one. A null
    // texture leaves the previous blend in place.
    if (!blendSet_ && texture != nullptr) {
        blend_ = texture->hasPremultipliedAlpha() ? BlendFunc::alphaPremultiplied()
                                                  : BlendFunc::alphaNonPremultiplied();
    }
    const Size size = texture ? texture->getContentSize() : Size();
    showRect(Rect(0.f, 0.f, size.width, size.height), false, Vec2(), size);
}

// With no offset and a content area equal to the rectangle, the quad starts at (0, 0) and fills
// the node.
void Sprite::setTextureRect(const Rect& rect, bool rotated) { showRect(rect, rotated, Vec2(), rect.size); }

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return;
    // If frame_ held the only reference, resetting it would destroy the frame while it is still
    // being read below.
    RefPtr<SpriteFrame> keep(frame);  // setTexture forgets the frame
    // Skipped for frames of the same texture, which saves a layout that showRect would replace at
    // once.
    if (frame->getTexture() != texture_.get()) setTexture(frame->getTexture());
    frame_ = keep;
    showRect(frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize());
}

// The fields and content size must be stored before layOutQuad, which reads them all.
void Sprite::showRect(const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    setContentSize(originalSize);
    layOutQuad();
}

void Sprite::setFlippedX(bool flipped) {
    flippedX_ = flipped;
    layOutQuad();
}

void Sprite::setFlippedY(bool flipped) {
    flippedY_ = flipped;
    layOutQuad();
}

void Sprite::setBlendFunc(BlendFunc blend) {
    blend_ = blend;
    // Never cleared again, so later textures do not change the blend.
    blendSet_ = true;
}

void Sprite::setProgramState(ProgramState* state) {
    programState_.reset(state ? state
                              : ProgramCache::getInstance().getProgramState(ProgramCache::kPositionTextureColorNoMvp));
}

void Sprite::layOutQuad() {
    // Positions: the trimmed rectangle inside the content area, mirrored when flipped.
    const Size content = getContentSize();
    // The offset is measured from the centre, so negating it mirrors the trimmed area. With
    // content 100 x 80, rectangle 60 x 40 and offset (10, -5), the quad spans x 30 to 90 and y 15
    // to 55; flipped in x it spans 10 to 70.
    const float offsetX = flippedX_ ? -offset_.x : offset_.x;
    const float offsetY = flippedY_ ? -offset_.y : offset_.y;
    const float left = (content.width - rect_.size.width) / 2.f + offsetX;
    const float bottom = (content.height - rect_.size.height) / 2.f + offsetY;
    const float right = left + rect_.size.width;
    const float top = bottom + rect_.size.height;
    quad_.bottomLeft.position = Vec2(left, bottom);
    quad_.bottomRight.position = Vec2(right, bottom);
    quad_.topLeft.position = Vec2(left, top);
    quad_.topRight.position = Vec2(right, top);

    // Without a texture there is no size to divide by; setTexture lays the quad out again when one
    // arrives.
    if (!texture_) return;
    // Texture coordinates: a rotated frame lies in the texture turned clockwise, its
    // width along the texture's v axis.
    const float width = static_cast<float>(texture_->getPixelsWide());
    const float height = static_cast<float>(texture_->getPixelsHigh());
    // rect_ keeps the upright width and height even for a rotated frame, so they trade places
    // here. A 60 x 40 rectangle at (10, 20) in a 200 x 100 texture covers u 0.05 to 0.35 and v 0.2
    // to 0.6 upright, but u 0.05 to 0.25 and v 0.2 to 0.8 rotated.
    const float spanU = rotated_ ? rect_.size.height : rect_.size.width;
    const float spanV = rotated_ ? rect_.size.width : rect_.size.height;
    float u0 = rect_.origin.x / width;
    float u1 = (rect_.origin.x + spanU) / width;
    float v0 = rect_.origin.y / height;  // top of the region
    float v1 = (rect_.origin.y + spanV) / height;
    if (!rotated_) {
        if (flippedX_) std::swap(u0, u1);
        if (flippedY_) std::swap(v0, v1);
        // v grows downwards in the texture while y grows upwards in the node, so the bottom
        // corners take v1.
        quad_.bottomLeft.texCoords = Vec2(u0, v1);
        quad_.bottomRight.texCoords = Vec2(u1, v1);
        quad_.topLeft.texCoords = Vec2(u0, v0);
        quad_.topRight.texCoords = Vec2(u1, v0);
    } else {
        // The picture's x axis runs along v and its y axis along u, so each flip swaps the other
        // pair than in the upright case.
        if (flippedX_) std::swap(v0, v1);
        if (flippedY_) std::swap(u0, u1);
        quad_.bottomLeft.texCoords = Vec2(u0, v0);
        quad_.bottomRight.texCoords = Vec2(u0, v1);
        quad_.topLeft.texCoords = Vec2(u1, v0);
        quad_.topRight.texCoords = Vec2(u1, v1);
    }
}

void Sprite::updateQuadColors() {
    const Color3B color = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    Color4B vertex{color.r, color.g, color.b, opacity};
    // Premultiplied blending does not scale the source colour by alpha, so it is done here: 200 at
    // opacity 128 becomes 100. Leaving it out would make faded sprites too bright.
    if (texture_ && texture_->hasPremultipliedAlpha()) {
        vertex.r = static_cast<uint8_t>(color.r * opacity / 255);
        vertex.g = static_cast<uint8_t>(color.g * opacity / 255);
        vertex.b = static_cast<uint8_t>(color.b * opacity / 255);
    }
    quad_.bottomLeft.color = quad_.bottomRight.color = quad_.topLeft.color = quad_.topRight.color = vertex;
}

// Tests the upright box around the four transformed corners, as rotation or mirroring can put any
// corner at the edge. For a turned sprite the box is larger than the picture, so one just outside
// the view may still be submitted.
bool Sprite::isInsideVisibleRect(const Renderer& renderer, const Mat4& transform) const {
    const Size size = getContentSize();
    const Vec2 corners[4] = {transform.transformPoint(Vec2(0.f, 0.f)),
                             transform.transformPoint(Vec2(size.width, 0.f)),
                             transform.transformPoint(Vec2(0.f, size.height)),
                             transform.transformPoint(Vec2(size.width, size.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY).intersectsRect(renderer.getVisibleRect());
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr || !texture_ || !isInsideVisibleRect(*renderer, transform)) return;
    // Must precede submission, since the command refers to quad_ by address. The quad and the
    // command are members so that they outlast this call.
    updateQuadColors();
    command_.init({getGlobalZOrder(), texture_.get(), programState_.get(), blend_, &quad_, 1, transform, flags});
    renderer->addCommand(&command_);
    if (NodeExtension* extension = getExtension()) extension->drawOver(*this, renderer, transform, flags);
}

}  // namespace engine
