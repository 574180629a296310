/*
 * Checks that an application object registers itself as the single global instance while it lives,
 * that a later one leaves that registration alone, and that its context attributes hook, called
 * through the instance, changes settings kept by the view class.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>
#include "engine/platform/view.h"
#include "support/log_capture.h"

namespace {

class TestApplication : public engine::Application {
public:
    bool onLaunch() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
    void initGLContextAttributes() override { engine::View::setGLContextAttributes({5, 6, 5, 0, 16, 0}); }
};

TEST(Application, TheInstanceRegistersItselfUntilItIsDestroyed) {
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    {
        TestApplication app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST(Application, ASecondLiveInstanceIsRefused) {
    test_support::LogCapture capture;
    TestApplication first;
    {
        TestApplication second;
        // The refusal has to hold in the destructor too: when second goes out of scope it must not
        // clear the pointer that still belongs to first.
        EXPECT_EQ(engine::Application::getInstance(), &first);
        EXPECT_TRUE(capture.contains("APP: an application exists already; this one is not registered"));
    }
    EXPECT_EQ(engine::Application::getInstance(), &first);
}

TEST(Application, ContextAttributesHookReachesTheView) {
    // The attributes are static state of the view class and outlive this test, so the old value is
    // put back at the end.
    const engine::GLContextAttributes previous = engine::View::getGLContextAttributes();
    TestApplication app;
    engine::Application::getInstance()->initGLContextAttributes();
    EXPECT_EQ(engine::View::getGLContextAttributes().green, 6);
    EXPECT_EQ(engine::View::getGLContextAttributes().depth, 16);
    engine::View::setGLContextAttributes(previous);
}

}  // namespace
