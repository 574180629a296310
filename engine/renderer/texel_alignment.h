// Whether a draw shows its texture one texel per pixel with texel centres on pixel
// centres: unrotated, unscaled and on whole pixels. Each pixel of such a draw then
// samples one texel at its very centre, so nearest filtering gives the colours smooth
// filtering would, and a software rasteriser (Mesa's llvmpipe) does it at a fraction of
// the cost, since smooth filtering fetches and weighs four texels for every pixel all the
// same. The GL backend asks before each draw, for the command's own texture; only the
// standard textured programs count, since another program may sample elsewhere than at
// its vertex coordinates.
#pragma once

namespace engine {

struct Mat4;
class QuadCommand;

// In window pixels, as GL's viewport.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

// True when every quad of the command, taken to the window by projection × its transform
// and the viewport, has whole-pixel corners and texture coordinates that run along its
// edges one texel per pixel from a texel edge.
bool mapsTexelsOntoPixels(const QuadCommand& command, const Mat4& projection, const Viewport& viewport);

}  // namespace engine
