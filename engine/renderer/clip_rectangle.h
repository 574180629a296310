// Where a quad lands in clip space, for the GL backend's checks of what a draw covers and
// how it samples its texture: only quads that stay rectangles with edges along the axes
// are answered, since those are the ones whose coverage and texel spacing are exact.
#pragma once

#include "engine/renderer/quad.h"

namespace engine {

struct Mat4;

// The clip-space x of the quad's left corners and of its right corners (as the quad names
// them: a flipped quad has x1 below x0), and the y of its bottom and top corners.
struct ClipRectangle {
    float x0, x1;  // bottom-left (= top-left), bottom-right (= top-right)
    float y0, y1;  // bottom-left (= bottom-right), top-left (= top-right)
};

// False when toClipSpace divides by w, a corner lies outside the depth range, or the quad
// is not a rectangle with edges along the axes in clip space.
bool clipRectangleOf(const Quad& quad, const Mat4& toClipSpace, ClipRectangle& rectangle);

}  // namespace engine
