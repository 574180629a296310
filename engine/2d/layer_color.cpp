/*
 * Fills a node's rectangle with one colour, without a texture. The colour given at creation is
 * split into the node's colour and opacity, and drawing reads back the displayed values, so later
 * changes and cascaded tints show up without further work.
 */
#include "engine/2d/layer_color.h"

#include <memory>
#include "engine/renderer/program_cache.h"
#include "engine/renderer/renderer.h"

namespace engine {

// Alpha 0 makes this layer invisible until its opacity is raised.
LayerColor* LayerColor::create() { return create(Color4B{0, 0, 0, 0}); }

LayerColor* LayerColor::create(const Color4B& color) {
    std::unique_ptr<LayerColor> layer(new LayerColor());
    if (!layer->initWithColor(color)) return nullptr;
    // autorelease() returns a base-class pointer, hence the cast back.
    return static_cast<LayerColor*>(layer.release()->autorelease());
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    std::unique_ptr<LayerColor> layer(new LayerColor());
    if (!layer->initWithColor(color, width, height)) return nullptr;
    return static_cast<LayerColor*>(layer.release()->autorelease());
}

bool LayerColor::initWithColor(const Color4B& color) {
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!initWithColor(color)) return false;
    // Must follow the call above, because Layer::init sets the size to the window's and would
    // overwrite this one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr) return;
    const Size size = getContentSize();
    const Color3B color = getDisplayedColor();
    // The colour channels are not scaled by alpha here, which is why the command uses
    // non-premultiplied blending.
    const Color4B vertex{color.r, color.g, color.b, getDisplayedOpacity()};
    quad_.bottomLeft = {Vec2(0.f, 0.f), vertex, Vec2(0.f, 1.f)};
    quad_.bottomRight = {Vec2(size.width, 0.f), vertex, Vec2(1.f, 1.f)};
    quad_.topLeft = {Vec2(0.f, size.height), vertex, Vec2(0.f, 0.f)};
    quad_.topRight = {Vec2(size.width, size.height), vertex, Vec2(1.f, 0.f)};
    ProgramState* colourOnly = ProgramCache::getInstance().getProgramState(ProgramCache::kPositionColorNoMvp);
    // The values follow the setup's field order; the null is the texture, and the quad and command
    // are members so that they outlive this call.
    command_.init({getGlobalZOrder(), nullptr, colourOnly, BlendFunc::alphaNonPremultiplied(), &quad_, 1, transform,
                   flags});
    renderer->addCommand(&command_);
}

}  // namespace engine
