/*
 * Sets up an EGL display, configuration, GL ES 2 context and pbuffer, in that order, and replaces
 * the pbuffer when the frame size changes. create runs the whole setup; if a step fails it drops
 * the half-built view, and the destructor frees only the handles that were obtained. A handle
 * equal to its EGL_NO_ value means there is nothing to free, and cleanup relies on that.
 * createSurface serves both the first setup and later resizing, and leaves the context current on
 * the new pbuffer.
 */
#include "engine/platform/view_egl_offscreen.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <cmath>
#include <cstring>
#include <memory>
#include "engine/base/log.h"
#include "engine/platform/gl_context.h"

namespace engine {

namespace {

const char* const kLogTag = "view";

// Matches whole names in the space-separated list, since one extension's name can begin another's.
// Looking for EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image" passes over the first hit, which
// is followed by an underscore, and accepts the second.
bool hasExtension(const char* extensions, const char* name) {
    // The query made without a display returns null where EGL has no client extensions.
    if (extensions == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name)) {
        // The test for the start of the list comes first, so at[-1] is not read in front of the
        // string.
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

EGLDisplay openDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        // The address is asked for only once the extension is listed, because a non-null result
        // from eglGetProcAddress does not by itself prove support.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY) return display;
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

EGLint pixels(float size) { return static_cast<EGLint>(std::lround(size)); }

// Tests the rounded size, which is what createSurface gives to EGL: a width of 0.5 rounds to 1 and
// passes, 0.4 rounds to 0 and is refused.
bool isDrawableFrame(Size frame) {
    if (pixels(frame.width) > 0 && pixels(frame.height) > 0) return true;
    logAt(LogLevel::Error, kLogTag, "VIEW: EGL frame %g x %g refused", double(frame.width), double(frame.height));
    return false;
}

}  // namespace

ViewEglOffscreen* ViewEglOffscreen::create(Size frameSize) {
    if (!isDrawableFrame(frameSize)) return nullptr;
    // Owns the view until setup succeeds, so an early return destroys it; only then does release
    // pass it to autorelease.
    std::unique_ptr<ViewEglOffscreen> view(new ViewEglOffscreen(frameSize));
    if (!view->initContext()) return nullptr;
    return static_cast<ViewEglOffscreen*>(view.release()->autorelease());
}

ViewEglOffscreen::ViewEglOffscreen(Size frameSize) : View(frameSize) {}

bool ViewEglOffscreen::initContext() {
    display_ = openDisplay();
    EGLint major = 0;
    EGLint minor = 0;
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
        logAt(LogLevel::Error, kLogTag, "VIEW: no EGL display (error 0x%x)", static_cast<unsigned>(eglGetError()));
        // The destructor returns at once for this value, so no cleanup is tried on a display that
        // failed to initialise.
        display_ = EGL_NO_DISPLAY;
        return false;
    }
    const GLContextAttributes wanted = getGLContextAttributes();
    // The colour channels asked for and no depth or stencil buffer, whatever was asked:
    // see the header.
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, wanted.red,
        EGL_GREEN_SIZE, wanted.green,
        EGL_BLUE_SIZE, wanted.blue,
        EGL_ALPHA_SIZE, wanted.alpha,
        EGL_DEPTH_SIZE, 0,
        EGL_STENCIL_SIZE, 0,
        EGL_NONE,
    };
    EGLint configCount = 0;
    // eglChooseConfig can succeed without finding a match, so the count is tested as well.
    if (!eglChooseConfig(display_, configAttributes, &config_, 1, &configCount) || configCount == 0) {
        logAt(LogLevel::Error, kLogTag, "VIEW: no EGL configuration for RGBA %d/%d/%d/%d", wanted.red, wanted.green,
              wanted.blue, wanted.alpha);
        return false;
    }
    // The bound API decides which kind of context eglCreateContext makes, so this has to come
    // before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        logAt(LogLevel::Error, kLogTag, "VIEW: EGL has no OpenGL ES");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        logAt(LogLevel::Error, kLogTag, "VIEW: no GL ES 2 context (error 0x%x)", static_cast<unsigned>(eglGetError()));
        return false;
    }
    // The context becomes current in here, so beginGLContext runs only once GL calls can reach it.
    if (!createSurface()) return false;
    beginGLContext();
    return true;
}

bool ViewEglOffscreen::createSurface() {
    const Size frame = getFrameSize();
    const EGLint surfaceAttributes[] = {EGL_WIDTH, pixels(frame.width), EGL_HEIGHT, pixels(frame.height), EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE || !eglMakeCurrent(display_, surface_, surface_, context_)) {
        logAt(LogLevel::Error, kLogTag, "VIEW: no %d x %d EGL surface (error 0x%x)", pixels(frame.width),
              pixels(frame.height), static_cast<unsigned>(eglGetError()));
        return false;
    }
    // GL takes the viewport from the surface only the first time a context is made current, so
    // after a resize it must be set explicitly.
    glViewport(0, 0, pixels(frame.width), pixels(frame.height));
    return true;
}

void ViewEglOffscreen::destroySurface() {
    if (surface_ == EGL_NO_SURFACE) return;
    // Unbinds the pbuffer while asking to keep the context current; eglDestroySurface only marks a
    // surface for deletion while it is still bound.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    eglDestroySurface(display_, surface_);
    surface_ = EGL_NO_SURFACE;
}

ViewEglOffscreen::~ViewEglOffscreen() {
    if (display_ == EGL_NO_DISPLAY) return;
    // If setup failed early or another context is current, the binding is left alone and
    // endGLContext is not called.
    if (context_ != EGL_NO_CONTEXT && eglGetCurrentContext() == context_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        endGLContext();
    }
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    // The display stays initialised: it is one per process, a later view uses it again,
    // and terminating it unloads the driver with memory still allocated inside it.
}

void ViewEglOffscreen::swapBuffers() { glFinish(); }

void ViewEglOffscreen::makeCurrent() { eglMakeCurrent(display_, surface_, surface_, context_); }

void ViewEglOffscreen::setFrameSize(Size frameSize) {
    if (!isDrawableFrame(frameSize)) return;
    // Stored first, because createSurface reads its size from getFrameSize. A refused size has
    // already returned, leaving the old frame and pbuffer in place.
    View::setFrameSize(frameSize);
    destroySurface();
    // With no surface left to draw into, the view reports itself closed.
    if (!createSurface()) open_ = false;
}

}  // namespace engine
