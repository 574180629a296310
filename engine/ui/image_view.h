// A widget that shows one picture file, loaded through the texture cache, at its natural
// size: the content size is the texture's size (zero without a picture).
//
// The picture is drawn by an inner sprite that is not one of the widget's children (so
// the children are only the ones a caller adds); it draws in the widget's place, with
// the widget's displayed colour, opacity and global z-order, after children of negative
// z-order and before the rest.
//
// Hit test hook: behaviour added outside the engine (touches that ignore transparent
// pixels) can replace the answer of every image view's hit test. The hook gets the view,
// the world point and the standard widget answer, and returns the final answer; without
// a hook the standard answer stands. Main thread only.
#pragma once

#include <functional>
#include <string>
#include "engine/2d/sprite.h"
#include "engine/renderer/texture2d.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    using HitTestHook = std::function<bool(const ImageView& view, Vec2 worldPoint, bool standardResult)>;

    // Autoreleased. With a file that cannot be loaded the view exists but shows nothing.
    static ImageView* create();
    static ImageView* create(const std::string& file);

    // Shows the picture file (through the texture cache); false, with the cache's log
    // line, when it cannot be loaded, and the view then shows nothing and has zero size.
    bool loadTexture(const std::string& file);
    // The texture shown; null without one.
    Texture2D* getTexture() const { return picture_->getTexture(); }
    // The name last given to loadTexture.
    const std::string& getTextureFile() const { return file_; }

    // One process-wide slot; an empty function removes the hook.
    static void setHitTestHook(HitTestHook hook);
    bool hitTest(Vec2 worldPoint) const override;

    // The picture draws with it.
    void setProgramState(ProgramState* state) override { picture_->setProgramState(state); }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ImageView();

private:
    RefPtr<Sprite> picture_;  // anchored at the widget's origin; never in the node tree
    std::string file_;
};

}  // namespace engine::ui
