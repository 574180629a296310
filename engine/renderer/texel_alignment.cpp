/*
 * Decides for a whole command whether its texture lands texel for pixel, by comparing each quad's
 * window rectangle with its texture rectangle in texels. Commands without a texture or with a
 * non-standard program are turned down first; then one failing quad is enough for a no. Nothing is
 * changed or cached, so the answer holds only for the projection and viewport passed in.
 */
#include "engine/renderer/texel_alignment.h"

#include <algorithm>
#include <cmath>
#include "engine/math/mat4.h"
#include "engine/renderer/clip_rectangle.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/program_state.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/texture2d.h"

namespace engine {

namespace {

// A thousandth of a pixel: far below what a filter weight of eight bits can tell apart.
constexpr float kPixelTolerance = 1e-3f;

// NaN compares false here, so a broken coordinate counts as not whole.
bool isWhole(float value) { return std::fabs(value - std::round(value)) <= kPixelTolerance; }

// Signs are dropped so that mirrored pictures qualify: 32 pixels upwards match v running from 32
// down to 0.
bool sameLength(float a, float b) { return std::fabs(std::fabs(a) - std::fabs(b)) <= kPixelTolerance; }

bool mapsOneToOne(const Quad& quad, const Mat4& toClipSpace, const Viewport& viewport, Size texels) {
    // Texture coordinates that change along one edge only: u with x, v with y.
    const bool alongEdges = quad.bottomLeft.texCoords.x == quad.topLeft.texCoords.x &&
                            quad.bottomRight.texCoords.x == quad.topRight.texCoords.x &&
                            quad.bottomLeft.texCoords.y == quad.bottomRight.texCoords.y &&
                            quad.topLeft.texCoords.y == quad.topRight.texCoords.y;
    ClipRectangle clip{};
    // Without an upright rectangle in clip space there are no four edges to compare, so such a
    // quad is refused.
    if (!alongEdges || !clipRectangleOf(quad, toClipSpace, clip)) return false;
    // Maps clip -1..1 onto the viewport: with x = 0 and width = 800, clip 0.08 gives 1.08 * 0.5 *
    // 800 = 432.
    const auto windowX = [&](float x) { return viewport.x + (x + 1.f) * 0.5f * viewport.width; };
    const auto windowY = [&](float y) { return viewport.y + (y + 1.f) * 0.5f * viewport.height; };
    const float left = windowX(clip.x0), right = windowX(clip.x1);
    const float bottom = windowY(clip.y0), top = windowY(clip.y1);
    const float u0 = quad.bottomLeft.texCoords.x * texels.width, u1 = quad.bottomRight.texCoords.x * texels.width;
    const float v0 = quad.bottomLeft.texCoords.y * texels.height, v1 = quad.topLeft.texCoords.y * texels.height;
    // The far texture edges need no check of their own: a whole start plus a whole length ends
    // whole. A 32-texel picture drawn 48 pixels wide fails on length, and one drawn from pixel
    // 10.5 fails on its left edge.
    return isWhole(left) && isWhole(right) && isWhole(bottom) && isWhole(top) && isWhole(u0) && isWhole(v0) &&
           sameLength(right - left, u1 - u0) && sameLength(top - bottom, v1 - v0);
}

}  // namespace

bool mapsTexelsOntoPixels(const QuadCommand& command, const Mat4& projection, const Viewport& viewport) {
    const Texture2D* texture = command.getTexture();
    // The order matters: the program state must be known to exist before its program is asked for.
    if (texture == nullptr || command.getProgramState() == nullptr ||
        !ProgramCache::getInstance().isStandardTextured(command.getProgramState()->getProgram())) {
        return false;
    }
    const Mat4 toClipSpace = projection * command.getTransform();
    const Size texels = texture->getContentSize();
    const Quad* quads = command.getQuads();
    // A command with no quads yields true, as all_of does for an empty range.
    return std::all_of(quads, quads + command.getQuadCount(),
                       [&](const Quad& quad) { return mapsOneToOne(quad, toClipSpace, viewport, texels); });
}

}  // namespace engine
