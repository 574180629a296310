/*
 * Runs the GLFW window view against a private X display and checks its context, its zoom
 * arithmetic and its refusals. The first test needs a process without a display, so it must run
 * before a ViewGlfwTest fixture starts the shared one. That fixture holds the view in a RefPtr,
 * and its tests create the window themselves with the size and zoom they need.
 */
#include "engine/platform/view_glfw.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "engine/renderer/image.h"
#include "engine/base/release_pool.h"
#include "engine/platform/gl_context.h"
#include "engine/renderer/gles2_backend.h"
#include "engine/renderer/renderer.h"
#include "gl_fixture.h"
#include "support/log_capture.h"
#include "xvfb_display.h"

namespace {

using namespace engine;

TEST(ViewGlfwNoDisplayTest, WithoutADisplayThereIsNoWindow) {
    // GLFW keeps the display it first connected to: this only means something before the
    // shared display is started, so it stands first (gtest runs suites in file order).
    if (std::getenv("DISPLAY") != nullptr) GTEST_SKIP() << "a display is already set";
    // GLFW builds with Wayland support could otherwise find a display through this variable.
    unsetenv("WAYLAND_DISPLAY");
    test_support::LogCapture log;
    EXPECT_EQ(ViewGlfw::create("none", Rect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(log.linesStartingWith("VIEW: GLFW error ").size(), 1u);
}

class ViewGlfwTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The pool is drained while the fixture still holds the view, so pooled objects are
        // released before the window's context goes.
        ReleasePool::getInstance().drain();
        view.reset();
    }

    // Bound when the fixture is constructed, so DISPLAY is set before a test body opens its
    // window.
    const gl_fixture::XvfbDisplay& display = gl_fixture::sharedXvfbDisplay();
    RefPtr<ViewGlfw> view;
};

TEST_F(ViewGlfwTest, ZoomedWindowShowsTheWholeFrameThroughItsGLES2Context) {
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    // The zoom shrinks only the window: 64 x 32 at 0.5 gives a 32 x 16 framebuffer, while
    // getFrameSize still answers 64 x 32.
    view.reset(ViewGlfw::create("Vellumreach", Rect(0, 0, 64, 32), 0.5f));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isOpen());
    EXPECT_TRUE(view->hasGLContext());
    EXPECT_TRUE(isGLContextCurrent());
    EXPECT_EQ(view->getFrameSize(), Size(64, 32));
    EXPECT_EQ(view->getFrameZoomFactor(), 0.5f);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;

    Renderer renderer;
    renderer.setBackend(std::make_unique<GLES2Backend>());
    renderer.setClearColor({0.f, 1.f, 0.f, 1.f});
    // Nothing was submitted, so this frame is the clear colour alone, and the pixel in the far
    // corner shows that it covers the whole framebuffer.
    renderer.render();
    Image frame;
    ASSERT_TRUE(renderer.readFramebuffer(frame));
    EXPECT_EQ(frame.getWidth(), 32);  // the window's framebuffer: frame × zoom
    EXPECT_EQ(frame.getHeight(), 16);
    EXPECT_EQ(frame.pixelAt(31, 15), (Color4B{0, 255, 0, 255}));
    view->swapBuffers();
    view->pollEvents();

    view->close();
    EXPECT_FALSE(view->isOpen());
}

TEST_F(ViewGlfwTest, WindowPointsScaleBackToFramePixels) {
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    view.reset(ViewGlfw::create("zoom", Rect(0, 0, 640, 1136), 0.75f));
    ASSERT_TRUE(view);
    // Window points are divided by the zoom: 30 / 0.75 = 40 and 60 / 0.75 = 80. At 0.25 the same
    // point gives 120 and 240.
    EXPECT_EQ(view->windowToFrame(Vec2(30.f, 60.f)), Vec2(40.f, 80.f));
    view->setFrameZoomFactor(0.25f);
    EXPECT_EQ(view->windowToFrame(Vec2(30.f, 60.f)), Vec2(120.f, 240.f));
    view->setFrameZoomFactor(0.f);  // refused
    EXPECT_EQ(view->getFrameZoomFactor(), 0.25f);
}

TEST_F(ViewGlfwTest, DestroyingTheWindowEndsItsContext) {
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    view.reset(ViewGlfw::create("short", Rect(0, 0, 16, 16)));
    ASSERT_TRUE(view);
    const unsigned int generation = getGLContextGeneration();
    // Both references have to go before the window is destroyed: the pool's here, and the
    // fixture's in the reset below.
    ReleasePool::getInstance().drain();
    view.reset();
    EXPECT_FALSE(isGLContextCurrent());
    view.reset(ViewGlfw::create("again", Rect(0, 0, 16, 16)));
    ASSERT_TRUE(view);
    // The generation rises by one for the new context, so a holder of GL objects can tell that
    // they belong to an earlier one.
    EXPECT_EQ(getGLContextGeneration(), generation + 1);
}

TEST(ViewGlfwCreateTest, RefusesAnEmptyFrameOrZoom) {
    test_support::LogCapture log;
    EXPECT_EQ(ViewGlfw::create("none", Rect(0, 0, 0, 10)), nullptr);
    EXPECT_EQ(ViewGlfw::create("none", Rect(0, 0, 10, 10), 0.f), nullptr);
    // The first call passes no zoom, so its line shows the default of 1.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"VIEW: window 0 x 10 at zoom 1 refused",
                                                    "VIEW: window 10 x 10 at zoom 0 refused"}));
}

}  // namespace
