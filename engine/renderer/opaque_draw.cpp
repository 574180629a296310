#include "engine/renderer/opaque_draw.h"

#include <algorithm>
#include "engine/math/mat4.h"
#include "engine/renderer/clip_rectangle.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/program_state.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/texture2d.h"

namespace engine {

namespace {

// In clip units, where the frame spans 2: a tenth of a pixel on a frame of 2000 pixels, so
// a quad missing the edge by this much still holds the centre of every edge pixel.
constexpr float kClipTolerance = 1e-4f;

bool hasOpaqueSource(const QuadCommand& command) {
    const ProgramCache& programs = ProgramCache::getInstance();
    const Program* program = command.getProgramState()->getProgram();
    if (program == programs.getProgram(ProgramCache::kPositionColorNoMvp)) return true;
    if (!programs.isStandardTextured(program)) return false;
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

bool holdsClipSpace(const Quad& quad, const Mat4& toClipSpace) {
    ClipRectangle rectangle{};
    if (!clipRectangleOf(quad, toClipSpace, rectangle)) return false;
    const float inner = 1.f - kClipTolerance;
    return std::min(rectangle.x0, rectangle.x1) <= -inner && std::max(rectangle.x0, rectangle.x1) >= inner &&
           std::min(rectangle.y0, rectangle.y1) <= -inner && std::max(rectangle.y0, rectangle.y1) >= inner;
}

}  // namespace

bool isOpaqueDraw(const QuadCommand& command) {
    return command.getProgramState() != nullptr && hasOpaqueSource(command) &&
           takesTheSourceWhole(command.getBlendFunc()) && hasOpaqueVertices(command);
}

bool coversClipSpace(const QuadCommand& command, const Mat4& projection) {
    const Mat4 toClipSpace = projection * command.getTransform();
    const Quad* quads = command.getQuads();
    return std::any_of(quads, quads + command.getQuadCount(),
                       [&](const Quad& quad) { return holdsClipSpace(quad, toClipSpace); });
}

}  // namespace engine
