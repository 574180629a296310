// The view without a window that still draws: an OpenGL ES 2.0 context on EGL, drawing
// into an off-screen pbuffer of the frame size. It needs no display server: it asks
// Mesa's surfaceless platform first and falls back to EGL's default display. CI and the
// headless host run on it; the frames are read back with Renderer::readFramebuffer.
//
// The surface has the colour channels of the GL context attributes but no depth or
// stencil buffer, whatever the attributes ask: the renderer tests neither, and on a
// software rasteriser such as Mesa's llvmpipe a depth-stencil buffer costs CPU time on
// every frame even unused (more than a tenth of an empty frame's, and more again under
// pictures). A window view (view_glfw.h) still gets what was asked for.
//
// Creating one makes its context current and starts a new GL context generation (see
// gl_context.h); destroying it ends that context. One GL view at a time is supported.
// There is no input: pollEvents does nothing, and touches come only from whoever calls
// the View's touch sink. Open until close(). Main thread only.
#pragma once

#include <EGL/egl.h>
#include "engine/platform/view.h"

namespace engine {

class ViewEglOffscreen : public View {
public:
    // Null, with a log line, when EGL cannot give a GL ES 2 context and a surface of that
    // size. Autoreleased.
    static ViewEglOffscreen* create(Size frameSize);
    ~ViewEglOffscreen() override;

    bool isOpen() const override { return open_; }
    // Finishes the frame's drawing; a pbuffer has nothing to present.
    void swapBuffers() override;
    void pollEvents() override {}
    void makeCurrent() override;
    bool hasGLContext() const override { return true; }
    // Makes a new pbuffer of the new size, keeping the context and what was uploaded.
    void setFrameSize(Size frameSize) override;

    void close() { open_ = false; }

private:
    explicit ViewEglOffscreen(Size frameSize);
    bool initContext();
    bool createSurface();
    void destroySurface();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    bool open_ = true;
};

}  // namespace engine
