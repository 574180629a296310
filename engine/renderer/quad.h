// The vertex and quad layout shared by the renderer, its backends and the nodes that draw.
//
// A quad is four corners in the node's own space; the command that carries it also carries
// the transform to world space. Texture coordinates run from (0, 0) at the top-left of the
// picture to (1, 1) at its bottom-right, as the pixel rows are stored top to bottom.
#pragma once

#include "engine/math/geometry.h"

namespace engine {

struct QuadVertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoords;
};

struct Quad {
    QuadVertex bottomLeft;
    QuadVertex bottomRight;
    QuadVertex topLeft;
    QuadVertex topRight;
};

// The GL backend uploads vertices as they are laid out here.
static_assert(sizeof(QuadVertex) == 20, "QuadVertex must stay tightly packed");
static_assert(sizeof(Quad) == 4 * sizeof(QuadVertex), "Quad must be four packed vertices");

}  // namespace engine
