// The root scene: it puts downloaded files ahead of packaged ones on the search paths,
// plays the numbered splash pictures "scene/splash_1.png", "scene/splash_2.png", ... in
// turn, and at the first missing number hands over to the resource updater. There is one
// for the whole process; the director's running-scene reference keeps it alive.
#pragma once

#include <functional>

#include "engine/2d/scene.h"

namespace engine {
class Sprite;
}

class Manage : public engine::Scene {
public:
    // Creates the root scene (autoreleased), remembers it and starts it off.
    static Manage* scene();
    // The root scene; null before scene() ran.
    static Manage* getInstance();
    // Releases the resource updater if there is one.
    static void deleteGame();
    // What the end of the splash sequence starts: the resource updater, unless a host
    // that runs a script of its own instead (the desktop host's script runs) replaces it.
    // An empty function restores the updater.
    static void setSplashSequel(std::function<void()> sequel);

    // Sets the search paths and shows the first splash picture.
    void InitManage();
    // Shows the next splash picture or, when there is none, starts the updater.
    void splashImg();

private:
    Manage() = default;

    int splashCounter_ = 1;                      // number of the next splash picture to try
    engine::Sprite* currentSplash_ = nullptr;    // borrowed: the scene owns it as a child
};
