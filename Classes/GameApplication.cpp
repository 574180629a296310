#include "GameApplication.h"

#include "GameApplicationProcess.h"
#include "Manage.h"
#include "PixelTestTexture.h"
#include "engine/app/director.h"
#include "engine/platform/view.h"
#include "engine/platform/window_view.h"

namespace {

constexpr float kDesignWidth = 640.f;

}  // namespace

GameApplication::GameApplication() {
    game_process::prepare();
    pixel_test::installPixelTestTextures();
}

GameApplication::~GameApplication() { Manage::deleteGame(); }

void GameApplication::initGLContextAttributes() {
    engine::View::setGLContextAttributes({8, 8, 8, 8, 24, 8});
}

float GameApplication::designHeightFor(float frameWidth, float frameHeight) {
    return kDesignWidth * frameHeight / frameWidth;
}

bool GameApplication::onLaunch() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getView()) {
        // The platform glue made no view: open a phone-shaped window.
        engine::View* window = engine::createWindowView("Vellumreach", engine::Rect(0, 0, 640, 1136), 0.75f);
        if (!window) return false;
        director->setView(window);
    }
    const engine::Size frame = director->getView()->getFrameSize();
    director->getView()->setDesignResolutionSize(kDesignWidth, designHeightFor(frame.width, frame.height),
                                                 engine::ResolutionPolicy::ExactFit);
    director->runWithScene(Manage::scene());
    return true;
}

void GameApplication::onEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void GameApplication::onEnterForeground() { engine::Director::getInstance()->startAnimation(); }
