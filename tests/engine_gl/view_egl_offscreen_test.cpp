/*
 * Checks that an offscreen EGL view makes its context current, keeps that context's textures when
 * the frame size changes, and ends the context when it is destroyed. The tests on the GLTest
 * fixture use its ready view and renderer. The create tests call ViewEglOffscreen::create
 * themselves, without that fixture, so they can also observe that no context is current.
 */
#include "engine/platform/view_egl_offscreen.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <string>
#include "engine/base/release_pool.h"
#include "engine/platform/gl_context.h"
#include "gl_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace engine;
using gl_fixture::GLTest;

using ViewEglOffscreenTest = GLTest;

TEST_F(ViewEglOffscreenTest, GivesACurrentGLES2ContextWithTheFrameAsViewport) {
    EXPECT_TRUE(view->hasGLContext());
    EXPECT_TRUE(view->isOpen());
    EXPECT_TRUE(isGLContextCurrent());
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], gl_fixture::kWidth);
    EXPECT_EQ(viewport[3], gl_fixture::kHeight);
    EXPECT_EQ(view->getFrameSize(), Size(gl_fixture::kWidth, gl_fixture::kHeight));
    view->close();
    EXPECT_FALSE(view->isOpen());
}

TEST_F(ViewEglOffscreenTest, ANewFrameSizeMakesANewSurfaceAndKeepsTextures) {
    // Made before the resize, so drawing it afterwards shows that the texture outlived the old
    // surface.
    Texture2D* texture = makeTexture(1, 1, {9, 8, 7, 255});
    view->setFrameSize(Size(20, 10));
    // The projection is set to the new 20 x 10 frame, so the quad fills it up to the far corner
    // pixel (19, 9).
    renderer.setProjection(Mat4::orthographic(0.f, 20.f, 0.f, 10.f, -1.f, 1.f));
    submit(gl_fixture::rectangleQuad(Rect(0, 0, 20, 10), {255, 255, 255, 255}),
           standardState(ProgramCache::kPositionTextureColorNoMvp), texture);
    renderer.render();
    const Image frame = readBack();
    EXPECT_EQ(frame.getWidth(), 20);
    EXPECT_EQ(frame.getHeight(), 10);
    EXPECT_EQ(frame.pixelAt(19, 9), (Color4B{9, 8, 7, 255}));
    EXPECT_EQ(view->getFrameSize(), Size(20, 10));
}

TEST(ViewEglOffscreenCreateTest, RefusesAnEmptyFrame) {
    test_support::LogCapture log;
    EXPECT_EQ(ViewEglOffscreen::create(Size(0, 10)), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"VIEW: EGL frame 0 x 10 refused"});
    EXPECT_FALSE(isGLContextCurrent());
}

TEST(ViewEglOffscreenCreateTest, DestroyingTheViewEndsItsContext) {
    ViewEglOffscreen* view = ViewEglOffscreen::create(Size(8, 8));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(isGLContextCurrent());
    // The pool holds the only reference to the new view, so draining it destroys the view.
    ReleasePool::getInstance().drain();
    EXPECT_FALSE(isGLContextCurrent());
}

}  // namespace
