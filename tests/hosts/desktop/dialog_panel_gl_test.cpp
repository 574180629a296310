// The stand-in's drawn dialog, drawn for real over a game screen: its panel hides what
// lies beneath it.
#include "platform_standin.h"

#include <gtest/gtest.h>

#include "engine/renderer/image.h"
#include "engine/2d/layer_color.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/platform/jni_desktop.h"
#include "platform/PlatformTools.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace {

TEST(DialogPanelPixels, ThePanelIsOpaqueOverAWhiteGameScreen) {
    test_support::FileSandbox sandbox;
    test_support::Stage stage{{640, 1136}, {640, 1136}, test_support::Stage::Drawing::OffscreenGL};
    ASSERT_TRUE(stage.ready()) << "no off-screen GL context";
    desktop::PlatformStandinOptions options;
    options.headless = true;
    options.dialogAnswerSeconds = 60;
    desktop::installDesktopPlatform(options);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    scene->addChild(engine::LayerColor::create({255, 255, 255, 255}));

    PlatformTools::alertDialogOne("tryLinkAgain", "Network", "Lost the link", "Retry");
    stage.frame();
    const engine::Image frame = stage.framebuffer();
    // The 520 x 320 panel is centred: corners of it that no text or button covers.
    for (const auto& [x, fromTop] : {std::pair{70, 420}, {570, 420}, {70, 715}, {570, 715}}) {
        EXPECT_EQ(frame.pixelAt(x, fromTop), (engine::Color4B{36, 40, 58, 255})) << x << ", " << fromTop;
    }
    // Beside the panel the game shows, dimmed.
    const engine::Color4B beside = frame.pixelAt(30, 568);
    EXPECT_GT(beside.r, 36);
    EXPECT_LT(beside.r, 255);
    engine::jni::clearDesktopHandlers();
}

}  // namespace
