// A layer filled with one colour: a quad over its content rectangle (the whole window
// unless sized otherwise), drawn with the colour-only program in the layer's displayed
// colour and opacity, alpha blended. Its opacity does not pass down to its children.
// Main thread only.
#pragma once

#include "engine/2d/layer.h"
#include "engine/renderer/quad.h"
#include "engine/renderer/quad_command.h"

namespace engine {

class LayerColor : public Layer {
public:
    // All autoreleased. The plain one is transparent black.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    // Colour and opacity over the whole window; false when the layer cannot be set up.
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    LayerColor() = default;

private:
    Quad quad_{};
    QuadCommand command_;
};

}  // namespace engine
