/*
 * Supplies the labels with the colour and the geometry of a textured quad. Neither function keeps
 * state, so the result depends only on the arguments.
 */
#include "engine/2d/font_quad.h"

#include "engine/2d/node.h"

namespace engine {

namespace {

// Treats 255 as one and rounds down: 200 with 128 gives 25600 / 255 = 100, and 255 leaves the
// other value unchanged.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(unsigned(a) * b / 255u); }

}  // namespace

Color4B labelVertexColor(const Node& node, Color4B textColor) {
    const Color3B tint = node.getDisplayedColor();
    return Color4B{multiply(textColor.r, tint.r), multiply(textColor.g, tint.g), multiply(textColor.b, tint.b),
                   multiply(textColor.a, node.getDisplayedOpacity())};
}

Quad texturedQuad(const Rect& nodeRect, const Rect& region, Size textureSize, Color4B color) {
    // A size of zero or less becomes 1, which keeps the divisions below defined.
    const float width = textureSize.width > 0.f ? textureSize.width : 1.f;
    const float height = textureSize.height > 0.f ? textureSize.height : 1.f;
    const float u0 = region.minX() / width;
    const float u1 = region.maxX() / width;
    const float v0 = region.minY() / height;  // the region's top row
    const float v1 = region.maxY() / height;
    Quad quad;
    // Node y runs up and picture y runs down, so the bottom corners take v1: rows 32 to 64 of 128
    // give v0 = 0.25, v1 = 0.5.
    quad.bottomLeft = {Vec2(nodeRect.minX(), nodeRect.minY()), color, Vec2(u0, v1)};
    quad.bottomRight = {Vec2(nodeRect.maxX(), nodeRect.minY()), color, Vec2(u1, v1)};
    quad.topLeft = {Vec2(nodeRect.minX(), nodeRect.maxY()), color, Vec2(u0, v0)};
    quad.topRight = {Vec2(nodeRect.maxX(), nodeRect.maxY()), color, Vec2(u1, v0)};
    return quad;
}

}  // namespace engine
