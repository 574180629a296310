// Quads for tests that submit draws by hand.
#pragma once

#include "engine/renderer/quad.h"

namespace test_support {

// A quad covering a rectangle, one colour at every corner, the whole texture mapped on it.
inline engine::Quad rectangleQuad(engine::Rect rect, engine::Color4B color) {
    engine::Quad quad;
    quad.bottomLeft = {{rect.minX(), rect.minY()}, color, {0.f, 1.f}};
    quad.bottomRight = {{rect.maxX(), rect.minY()}, color, {1.f, 1.f}};
    quad.topLeft = {{rect.minX(), rect.maxY()}, color, {0.f, 0.f}};
    quad.topRight = {{rect.maxX(), rect.maxY()}, color, {1.f, 0.f}};
    return quad;
}

}  // namespace test_support
