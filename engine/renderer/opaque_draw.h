// Which quad draws replace what lies below them outright, and which of those hide the
// whole frame. The GL backend asks, to spare a software rasteriser work that changes no
// pixel: it draws an opaque command without blending (blending that cannot mix anything
// in still reads every pixel below), and it drops the commands that an opaque command
// covering all of clip space paints over.
//
// A command is opaque when every pixel it writes is its own colour with alpha one,
// whatever was below: it uses a standard program (whose output is the vertex colour
// times the texture, or the vertex colour alone), the texture, for the textured ones, is
// live and has no alpha channel, every vertex alpha is 255, and the blend function then
// takes the source whole and nothing of the destination. Programs of other names may
// compute any alpha and are never opaque.
#pragma once

namespace engine {

struct Mat4;
class QuadCommand;

bool isOpaqueDraw(const QuadCommand& command);

// Whether one of the command's quads, taken to clip space by projection × its transform,
// is a rectangle holding all of clip space (to within a small fraction of a pixel).
bool coversClipSpace(const QuadCommand& command, const Mat4& projection);

}  // namespace engine
