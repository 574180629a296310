// One picture in a texture: the region a sprite shows, as a sprite sheet describes it.
//
// The rectangle is in texture pixels with the origin at the picture's top-left corner
// (y down), and its size is the frame as displayed. A rotated frame is stored in the
// texture turned 90 degrees clockwise, so it covers rect.height × rect.width pixels
// there. Sheets trim transparent borders: the original size is the untrimmed picture, and
// the offset is where the trimmed centre sits from the original centre (y up). The frame
// keeps one reference on its texture. Main thread only.
#pragma once

#include "engine/base/ref.h"
#include "engine/math/geometry.h"
#include "engine/renderer/texture2d.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole texture, untrimmed. Null without a texture. Autoreleased.
    static SpriteFrame* createWithTexture(Texture2D* texture);
    // originalSize empty: the rectangle's size. Null without a texture. Autoreleased.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                               Size originalSize = {});
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }

private:
    SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture2D* texture_;  // one reference held
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
