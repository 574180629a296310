/*
 * Carries a quad's corners through a matrix into clip space and answers only when they still form
 * an axis-aligned rectangle. Every failed test returns before rectangle is written, so the
 * caller's value stays as it was.
 */
#include "engine/renderer/clip_rectangle.h"

#include <initializer_list>
#include "engine/math/mat4.h"

namespace engine {

namespace {

struct ClipPoint {
    float x, y, z;
};

ClipPoint toClip(const Mat4& toClipSpace, Vec2 p) {
    const float* m = toClipSpace.m;
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13], m[2] * p.x + m[6] * p.y + m[14]};
}

}  // namespace

bool clipRectangleOf(const Quad& quad, const Mat4& toClipSpace, ClipRectangle& rectangle) {
    const float* m = toClipSpace.m;
    // With these entries w is 1 for any point at z = 0, so toClip can leave it out.
    if (m[3] != 0.f || m[7] != 0.f || m[15] != 1.f) return false;
    const ClipPoint bottomLeft = toClip(toClipSpace, quad.bottomLeft.position);
    const ClipPoint bottomRight = toClip(toClipSpace, quad.bottomRight.position);
    const ClipPoint topLeft = toClip(toClipSpace, quad.topLeft.position);
    const ClipPoint topRight = toClip(toClipSpace, quad.topRight.position);
    for (const ClipPoint& corner : {bottomLeft, bottomRight, topLeft, topRight}) {
        if (corner.z < -1.f || corner.z > 1.f) return false;
    }
    // Exact comparison: corners that differ by one rounding step count as tilted.
    const bool axisAligned = bottomLeft.y == bottomRight.y && topLeft.y == topRight.y &&
                             bottomLeft.x == topLeft.x && bottomRight.x == topRight.x;
    if (!axisAligned) return false;
    rectangle = {bottomLeft.x, bottomRight.x, bottomLeft.y, topLeft.y};
    return true;
}

}  // namespace engine
