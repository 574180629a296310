// The device a Renderer draws on: OpenGL ES 2.0, or a recording that tests read.
//
// The renderer calls beginFrame, then one call per command in sorted order, then
// endFrame. A backend may gather consecutive compatible draws into one, but must keep
// their order; it may also hold commands back until endFrame (they stay valid until
// then) and leave out draws that later ones hide completely. Main thread only, with the
// GL context current for the GL backend.
#pragma once

#include "engine/math/geometry.h"
#include "engine/math/mat4.h"

namespace engine {

class Image;
class QuadCommand;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // projection takes world space to clip space for the whole frame.
    virtual void beginFrame(const Color4F& clearColor, const Mat4& projection) = 0;
    virtual void drawQuads(const QuadCommand& command) = 0;
    virtual void endFrame() = 0;

    // The last drawn frame as RGBA rows from top to bottom; false (with a log line) when
    // the backend has no pixels to give.
    virtual bool readFramebuffer(Image& image) = 0;
};

}  // namespace engine
