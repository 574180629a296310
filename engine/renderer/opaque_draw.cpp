#include "engine/renderer/opaque_draw.h"

#include <algorithm>
#include "engine/math/mat4.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/program_state.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/texture2d.h"

namespace engine {

namespace {

// In clip units, where the frame spans 2: a tenth of a pixel on a frame of 2000 pixels, so
// a quad missing the edge by this much still holds the centre of every edge pixel.
constexpr float kClipTolerance = 1e-4f;

bool isStandardProgram(const Program* program, const char* name) {
    return program == ProgramCache::getInstance().getProgram(name);
}

bool hasOpaqueSource(const QuadCommand& command) {
    const Program* program = command.getProgramState()->getProgram();
    if (isStandardProgram(program, ProgramCache::kPositionColorNoMvp)) return true;
    if (!isStandardProgram(program, ProgramCache::kPositionTextureColorNoMvp) &&
        !isStandardProgram(program, ProgramCache::kPositionTextureColor)) {
        return false;
    }
    const Texture2D* texture = command.getTexture();
    return texture != nullptr && texture->getGLName() != 0 && texture->getPixelFormat() == PixelFormat::RGB888;
}

// With a source alpha of one: a source factor of one and a destination factor of zero.
bool takesTheSourceWhole(BlendFunc blend) {
    const bool sourceWhole = blend.source == BlendFactor::One || blend.source == BlendFactor::SourceAlpha;
    const bool nothingBelow =
        blend.destination == BlendFactor::Zero || blend.destination == BlendFactor::OneMinusSourceAlpha;
    return sourceWhole && nothingBelow;
}

bool hasOpaqueVertices(const QuadCommand& command) {
    const Quad* quads = command.getQuads();
    return std::all_of(quads, quads + command.getQuadCount(), [](const Quad& quad) {
        return quad.bottomLeft.color.a == 255 && quad.bottomRight.color.a == 255 && quad.topLeft.color.a == 255 &&
               quad.topRight.color.a == 255;
    });
}

struct ClipPoint {
    float x, y, z;
};

ClipPoint toClip(const Mat4& toClipSpace, Vec2 p) {
    const float* m = toClipSpace.m;
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13], m[2] * p.x + m[6] * p.y + m[14]};
}

bool insideDepthRange(const ClipPoint& p) { return p.z >= -1.f && p.z <= 1.f; }

bool holdsClipSpace(const Quad& quad, const Mat4& toClipSpace) {
    const ClipPoint bottomLeft = toClip(toClipSpace, quad.bottomLeft.position);
    const ClipPoint bottomRight = toClip(toClipSpace, quad.bottomRight.position);
    const ClipPoint topLeft = toClip(toClipSpace, quad.topLeft.position);
    const ClipPoint topRight = toClip(toClipSpace, quad.topRight.position);
    for (const ClipPoint& corner : {bottomLeft, bottomRight, topLeft, topRight}) {
        if (!insideDepthRange(corner)) return false;
    }
    const bool axisAligned = bottomLeft.y == bottomRight.y && topLeft.y == topRight.y &&
                             bottomLeft.x == topLeft.x && bottomRight.x == topRight.x;
    if (!axisAligned) return false;
    const float left = std::min(bottomLeft.x, bottomRight.x);
    const float right = std::max(bottomLeft.x, bottomRight.x);
    const float bottom = std::min(bottomLeft.y, topLeft.y);
    const float top = std::max(bottomLeft.y, topLeft.y);
    const float inner = 1.f - kClipTolerance;
    return left <= -inner && right >= inner && bottom <= -inner && top >= inner;
}

}  // namespace

bool isOpaqueDraw(const QuadCommand& command) {
    return command.getProgramState() != nullptr && hasOpaqueSource(command) &&
           takesTheSourceWhole(command.getBlendFunc()) && hasOpaqueVertices(command);
}

bool coversClipSpace(const QuadCommand& command, const Mat4& projection) {
    const Mat4 toClipSpace = projection * command.getTransform();
    const float* m = toClipSpace.m;
    if (m[3] != 0.f || m[7] != 0.f || m[15] != 1.f) return false;  // a perspective divide: not a flat rectangle
    const Quad* quads = command.getQuads();
    return std::any_of(quads, quads + command.getQuadCount(),
                       [&](const Quad& quad) { return holdsClipSpace(quad, toClipSpace); });
}

}  // namespace engine
