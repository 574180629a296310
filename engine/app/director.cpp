/*
 * Runs the frame loop and the change of scenes. drawFrame applies a pending replacement before it
 * ticks and renders, so a new scene is updated and drawn in the frame it enters, and it drains the
 * release pool last. Scenes arrive through runWithScene or replaceScene, and the running and
 * pending slots each hold their own reference. The scheduler, action manager and dispatcher are
 * shared main instances, which reset empties rather than destroys.
 */
#include "engine/app/director.h"

#include "engine/2d/scene.h"
#include "engine/base/release_pool.h"
#include "engine/platform/view.h"
#include "engine/renderer/renderer.h"

namespace engine {

namespace {

// Depth range of the orthographic projection: enough for any 2D scene's z values.
constexpr float kProjectionDepth = 1024.f;

}  // namespace

Director* Director::getInstance() {
    static Director director;
    return &director;
}

Director::Director() {
    // Constructed first, so destroyed after the director that drains into it; the main
    // instances are made next, in the constructor, so they outlive the director too.
    ReleasePool::getInstance();
    scheduleActionManager();
    getMainEventDispatcher()->setSceneGraphWalk(&sceneWalk_);
}

Director::~Director() {
    reset();
    // The dispatcher was given the address of a member, so the pointer must be cleared before the
    // director is gone.
    getMainEventDispatcher()->setSceneGraphWalk(nullptr);
}

void Director::scheduleActionManager() {
    ActionManager* actionManager = getMainActionManager();
    getMainScheduler()->scheduleUpdate(actionManager, Scheduler::kSystemPriority,
                                       [actionManager](float dt) { actionManager->update(dt); });
}

void Director::setView(View* view) { setMainView(view); }

View* Director::getView() const { return getMainView(); }

void Director::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    runningScene_ = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Retain before release: if the same scene is already pending and that is its only reference,
    // the count goes from 1 to 2 and back to 1 instead of reaching zero.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
}

void Director::swapToNextScene() {
    if (!nextScene_) return;
    Scene* previous = runningScene_;
    runningScene_ = nextScene_;
    // Both slots are settled before the scene callbacks run, so a replaceScene call from onExit or
    // onEnter is kept for the next frame.
    nextScene_ = nullptr;
    if (previous) {
        previous->onExit();
        previous->cleanup();
        previous->release();
    }
    runningScene_->onEnter();
}

void Director::drawFrame(float elapsedSeconds) {
    // A clock that steps back, say by 0.02 seconds, ticks with 0 instead of a negative time.
    const float dt = elapsedSeconds > 0.f ? elapsedSeconds : 0.f;
    swapToNextScene();
    if (animating_) {
        getMainScheduler()->tick(dt);  // runs the main-thread queue first
        render();
    } else {
        getMainScheduler()->runMainThreadQueue();
    }
    ReleasePool::getInstance().drain();
}

void Director::render() {
    if (!renderer_ || !runningScene_) return;
    const Size size = getWinSize();
    renderer_->setProjection(Mat4::orthographic(0.f, size.width, 0.f, size.height, -kProjectionDepth, kProjectionDepth));
    renderer_->beginFrame();
    runningScene_->visit(renderer_.get(), Mat4::identity(), 0);
    renderer_->render();
}

Size Director::getWinSize() const { return getMainViewDesignSize(); }

Size Director::getVisibleSize() const {
    const View* view = getMainView();
    return view ? view->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    const View* view = getMainView();
    return view ? view->getVisibleOrigin() : Vec2();
}

void Director::reset() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (Scene* scene = runningScene_) {
        // Cleared first, so getRunningScene gives null while the scene exits.
        runningScene_ = nullptr;
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
    getMainActionManager()->removeAllActions();
    getMainScheduler()->unscheduleAll();
    getMainScheduler()->clearMainThreadQueue();
    getMainEventDispatcher()->removeAllListeners();
    renderer_.reset();
    setView(nullptr);
    animating_ = true;
    ended_ = false;
    // unscheduleAll also dropped the action manager's update; without this no action would advance
    // after a reset.
    scheduleActionManager();
}

}  // namespace engine
