/*
 * Shows a picture file as a widget by drawing an inner sprite by hand from draw. The sprite gets
 * the view's displayed colour, opacity and global order right before each visit, and the view
 * takes its content size from the sprite on loading. Hit tests pass through one optional hook
 * shared by all image views.
 */
#include "engine/ui/image_view.h"

#include <memory>
#include "engine/2d/texture_cache.h"

namespace engine::ui {

namespace {

ImageView::HitTestHook& hitTestHook() {
    static ImageView::HitTestHook hook;
    return hook;
}

}  // namespace

ImageView* ImageView::create() {
    std::unique_ptr<ImageView> view(new ImageView());
    if (!view->init()) return nullptr;
    // Until here the unique_ptr deletes the view if init fails; from now on the autorelease pool
    // holds the reference, so the pointer must let go.
    view->autorelease();
    return view.release();
}

ImageView* ImageView::create(const std::string& file) {
    ImageView* view = create();
    // The load result is dropped: a view is returned even when the picture did not load.
    if (view) view->loadTexture(file);
    return view;
}

ImageView::ImageView() : picture_(Sprite::create()) {
    picture_->setAnchorPoint(Vec2(0.f, 0.f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

bool ImageView::loadTexture(const std::string& file) {
    file_ = file;
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    picture_->setTexture(texture);
    // Must follow setTexture, as the size is read from the sprite.
    setContentSize(picture_->getContentSize());
    return texture != nullptr;
}

void ImageView::setHitTestHook(HitTestHook hook) { hitTestHook() = std::move(hook); }

bool ImageView::hitTest(Vec2 worldPoint) const {
    const bool standard = Widget::hitTest(worldPoint);
    const HitTestHook& hook = hitTestHook();
    // The hook receives the standard answer and its own result replaces it.
    return hook ? hook(*this, worldPoint, standard) : standard;
}

void ImageView::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    picture_->setColor(getDisplayedColor());
    picture_->setOpacity(getDisplayedOpacity());
    picture_->setGlobalZOrder(getGlobalZOrder());
    picture_->visit(renderer, transform, flags);
}

}  // namespace engine::ui
