// A node that shows a picture: a whole texture, a rectangle of one, or a sprite frame.
//
// The sprite's content size is the frame's original (untrimmed) size; its one quad covers
// the trimmed rectangle placed inside it by the frame's offset. Vertex colours are the
// displayed colour and opacity (colour multiplied by opacity for premultiplied
// textures), worked out when it draws. A sprite draws only when its world rectangle
// overlaps what the renderer shows, and then, after its own command, lets a node
// extension draw passes over it with the same transform (see NodeExtension). A sprite
// without a texture draws nothing. It holds one reference on its texture, frame and
// program state; the default program state is the shared one of
// "position_texture_color_no_mvp". Main thread only.
#pragma once

#include <string>
#include "engine/2d/node.h"
#include "engine/2d/sprite_frame.h"
#include "engine/base/ref.h"
#include "engine/renderer/blend_func.h"
#include "engine/renderer/program_state.h"
#include "engine/renderer/quad.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/texture2d.h"

namespace engine {

class Sprite : public Node {
public:
    // All autoreleased. create() has no picture; the others give null (with a log line)
    // when the picture cannot be had.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // The whole texture; null shows nothing.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // A rectangle of the current texture, untrimmed: it also becomes the content size.
    void setTextureRect(const Rect& rect, bool rotated = false);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    // Shows the frame: its texture, rectangle, rotation and trim. Null is ignored.
    void setSpriteFrame(SpriteFrame* frame);
    // The frame last set, or null when the picture came another way.
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Follows the texture's alpha (premultiplied or straight) until set.
    void setBlendFunc(BlendFunc blend);
    BlendFunc getBlendFunc() const { return blend_; }
    // Null restores the default program state.
    void setProgramState(ProgramState* state) override;
    ProgramState* getProgramState() const { return programState_.get(); }

    // Positions and texture coordinates as last laid out; colours as last drawn.
    const Quad& getQuad() const { return quad_; }

    // Whether the content rectangle, taken to world space by transform, overlaps the
    // renderer's visible rectangle (edges touching count).
    bool isInsideVisibleRect(const Renderer& renderer, const Mat4& transform) const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    Sprite();

private:
    // Shows rect of the current texture inside a content area of originalSize, moved by offset.
    void showRect(const Rect& rect, bool rotated, Vec2 offset, Size originalSize);
    void layOutQuad();
    void updateQuadColors();

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    RefPtr<ProgramState> programState_;
    Rect rect_;            // in texture pixels, origin top-left
    bool rotated_ = false;
    Vec2 offset_;          // of the trimmed rectangle's centre from the content centre
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = BlendFunc::alphaNonPremultiplied();
    bool blendSet_ = false;  // set by hand: no longer follows the texture
    Quad quad_{};
    QuadCommand command_;
};

}  // namespace engine
