// Quads for the labels: a picture region put on a rectangle of the node, and the vertex
// colour that carries the label's tint and fade. Shared by the TrueType and the
// bitmap-font label so both draw text the same way.
#pragma once

#include "engine/math/geometry.h"
#include "engine/renderer/quad.h"

namespace engine {

class Node;

// textColor multiplied by the node's displayed colour, its alpha by the displayed opacity.
Color4B labelVertexColor(const Node& node, Color4B textColor);

// A quad over nodeRect (node space, y up) showing region (pixels of a picture
// textureSize large, origin at its top-left, y down), every corner coloured color.
Quad texturedQuad(const Rect& nodeRect, const Rect& region, Size textureSize, Color4B color);

}  // namespace engine
