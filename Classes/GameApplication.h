// The game's application object: the engine calls its hooks to launch the game, send it
// to the background and bring it back. It fixes the view and the design resolution and
// runs the root scene; everything else starts from there. Its construction, once per
// process, prepares the process (GameApplicationProcess.h).
#pragma once

#include "engine/app/application.h"

class GameApplication : public engine::Application {
public:
    GameApplication();
    ~GameApplication() override;

    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void initGLContextAttributes() override;

    // 640 wide; the height follows the surface's aspect ratio, in single precision.
    static float designHeightFor(float frameWidth, float frameHeight);
};
