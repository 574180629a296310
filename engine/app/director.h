// The frame loop: one director drives the main scheduler, action manager and event
// dispatcher, shows the main view, and owns the renderer and the running scene. The
// floors below reach the main instances without it; the director hands out the same ones
// and installs its walk of the running scene on the dispatcher.
//
// The host calls drawFrame once per frame with the elapsed time (tests pass a virtual
// clock). One frame: apply a pending scene replacement; run the main-thread queue; if
// animating, tick the scheduler (which steps actions first) and, when a renderer and a
// running scene exist, visit the scene into the renderer and render; then drain the
// release pool. Stopped animation means no scheduler ticks and no drawing; the
// main-thread queue and the release pool still run. end() only records that the host
// should quit. Main thread only.
#pragma once

#include <memory>
#include "engine/2d/action_manager.h"
#include "engine/app/running_scene_walk.h"
#include "engine/base/event_dispatcher.h"
#include "engine/base/scheduler.h"
#include "engine/math/geometry.h"

namespace engine {

class Renderer;
class Scene;
class View;

class Director {
public:
    static Director* getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // The main view (retained); null drops it.
    void setView(View* view);
    View* getView() const;

    // The director owns the renderer; null removes it (frames then only tick).
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return renderer_.get(); }

    // Makes scene the running scene and enters it now. With a scene running already it
    // acts as replaceScene.
    void runWithScene(Scene* scene);
    // Swaps scenes at the start of the next frame: the old one exits, is cleaned up and
    // released; the new one enters.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }

    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    void drawFrame(float elapsedSeconds);

    // Design units of the view (zero without a view).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    Scheduler* getScheduler() { return getMainScheduler(); }
    ActionManager* getActionManager() { return getMainActionManager(); }
    EventDispatcher* getEventDispatcher() { return getMainEventDispatcher(); }

    // Back to the state after construction, for tests: the scene exits and is released,
    // actions, timers, queued functions and listeners are dropped, the view and renderer
    // are released, animation runs again and the end request is cleared.
    void reset();

private:
    Director();
    ~Director();

    void scheduleActionManager();
    void swapToNextScene();
    void render();

    RunningSceneWalk sceneWalk_{*this};
    std::unique_ptr<Renderer> renderer_;
    Scene* runningScene_ = nullptr;   // retained
    Scene* nextScene_ = nullptr;      // retained until it replaces the running scene
    bool animating_ = true;
    bool ended_ = false;
};

}  // namespace engine
