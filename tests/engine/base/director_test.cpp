/*
 * Tests what the Director does in one frame and in which order: queued functions, the scheduler's
 * tick, rendering, then the release pool. Most of it is observed through a shared log, written by
 * callbacks and by probes that report being drawn or destroyed. Frames are driven by hand with
 * drawFrame or stepFrames, so time is virtual and no loop runs. Other tests cover scene changes,
 * sizes taken from the view, and the state left after end and reset.
 */
#include "engine/app/director.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/2d/actions/fade.h"
#include "engine/2d/scene.h"
#include "engine/renderer/recording_backend.h"
#include "engine/renderer/renderer.h"
#include "engine/base/event_custom.h"
#include "frame_loop_fixture.h"

namespace {

using namespace engine;
using engine_test::FrameLoopTest;

// Writes into a shared log when it is drawn or destroyed.
class Probe : public Node {
public:
    static Probe* create(std::vector<std::string>* log) {
        // Guards the new object until autorelease has handed it to the pool; release then gives up
        // ownership without deleting it.
        std::unique_ptr<Probe> probe(new Probe(log));
        probe->autorelease();
        return probe.release();
    }
    // Writes to the log when destroyed, so the log must outlive the probe.
    ~Probe() override { log_->push_back("destroyed"); }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        log_->push_back(renderer ? "draw" : "draw without renderer");
    }

private:
    explicit Probe(std::vector<std::string>* log) : log_(log) {}
    std::vector<std::string>* log_;
};

class DirectorTest : public FrameLoopTest {
protected:
    // A scene with a drawing probe, an update and a queued function that all log, and an
    // autoreleased probe that dies when the pool drains.
    void arrangeOneOfEach() {
        Scene* scene = Scene::create();
        // The scene keeps this probe alive when the pool drains, so a logged "destroyed" comes
        // from the loose one below.
        scene->addChild(Probe::create(&log));
        director()->runWithScene(scene);
        scheduler()->scheduleUpdate(this, 0, [this](float) { log.push_back("tick"); });
        scheduler()->performInMainThread([this] { log.push_back("queue"); });
        Probe::create(&log);
    }

    RecordingBackend* installRenderer() {
        auto renderer = std::make_unique<Renderer>();
        auto backend = std::make_unique<RecordingBackend>();
        // Taken before ownership moves to the renderer and on to the director. It stays valid only
        // while the director keeps this renderer.
        RecordingBackend* recording = backend.get();
        renderer->setBackend(std::move(backend));
        director()->setRenderer(std::move(renderer));
        return recording;
    }

    std::vector<std::string> log;
};

// The drain has to come last, so that autoreleased objects live through the whole frame in which
// they were made. The projection covers the 640 x 960 design size.
TEST_F(DirectorTest, FrameRunsQueueThenTickThenRenderThenDrain) {
    RecordingBackend* recording = installRenderer();
    arrangeOneOfEach();
    director()->drawFrame(engine_test::kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"queue", "tick", "draw", "destroyed"}));
    EXPECT_EQ(recording->getFrameCount(), 1);
    EXPECT_EQ(recording->getProjection(), Mat4::orthographic(0, 640, 0, 960, -1024, 1024));
}

TEST_F(DirectorTest, WithoutARendererFramesStillTick) {
    arrangeOneOfEach();
    director()->drawFrame(engine_test::kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"queue", "tick", "destroyed"}));
}

// Work handed over from elsewhere must not pile up while the animation stands still. In the second
// frame the queue and the loose probe are already used up, which leaves only tick and draw.
TEST_F(DirectorTest, StoppedAnimationNeitherTicksNorDrawsButRunsQueueAndPool) {
    RecordingBackend* recording = installRenderer();
    arrangeOneOfEach();
    director()->stopAnimation();
    director()->drawFrame(engine_test::kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"queue", "destroyed"}));
    EXPECT_EQ(recording->getFrameCount(), 0);
    director()->startAnimation();
    log.clear();
    director()->drawFrame(engine_test::kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "draw"}));
}

// 600 frames of a sixtieth of a second make 10 seconds. The tenth call of the one-second timer is
// due only at the very end, so time lost to rounding would show as 9.
TEST_F(DirectorTest, SixHundredVirtualFramesAddUpToTenSeconds) {
    int ticks = 0;
    double total = 0;
    scheduler()->scheduleUpdate(this, 0, [&](float dt) {
        ++ticks;
        total += dt;
    });
    int timerCalls = 0;
    scheduler()->schedule(this, "second", [&](float) { ++timerCalls; }, 1.f);
    stepFrames(600);
    EXPECT_EQ(ticks, 600);
    EXPECT_NEAR(total, 10.0, 1e-4);
    EXPECT_EQ(timerCalls, 10);
}

TEST_F(DirectorTest, NegativeElapsedTimeCountsAsZero) {
    // Starts at -1 so that a 0 proves that the callback ran, rather than not being called at all.
    float seen = -1.f;
    scheduler()->scheduleUpdate(this, 0, [&](float dt) { seen = dt; });
    director()->drawFrame(-0.5f);
    EXPECT_EQ(seen, 0.f);
}

// replaceScene only notes the new scene, so code still running in the old one is not cut off. The
// swap comes before the tick, which is why the old scene's timer never fires in that frame.
TEST_F(DirectorTest, ReplaceSceneSwapsAtTheStartOfTheNextFrame) {
    Scene* first = Scene::create();
    director()->runWithScene(first);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());
    // Without this reference the old scene could be destroyed in the swap, and the checks on it
    // below would read a dead object.
    RefPtr<Scene> firstHeld(first);
    int firstTimer = 0;
    first->schedule([&](float) { ++firstTimer; }, "t");

    Scene* second = Scene::create();
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);
    director()->drawFrame(engine_test::kFrame);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(first->isScheduled("t"));  // cleaned up
    EXPECT_EQ(firstTimer, 0);
    EXPECT_EQ(first->getReferenceCount(), 1u);  // only this test holds it now
}

TEST_F(DirectorTest, SizesComeFromTheViewsDesignResolution) {
    EXPECT_EQ(director()->getWinSize(), Size(640, 960));
    view_->setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
    EXPECT_EQ(director()->getWinSize(), Size(320, 480));
    EXPECT_EQ(director()->getVisibleSize(), Size(320, 480));
    // A new scene takes its size from the director at creation.
    EXPECT_EQ(Scene::create()->getContentSize(), Size(320, 480));
    // Without a view the size is empty instead of the last one known.
    director()->setView(nullptr);
    EXPECT_EQ(director()->getWinSize(), Size());
}

// The request is a flag to be read through isEnded. Frames go on as before, so whoever drives them
// has to stop.
TEST_F(DirectorTest, EndOnlyRecordsTheRequest) {
    director()->end();
    EXPECT_TRUE(director()->isEnded());
    int ticks = 0;
    scheduler()->scheduleUpdate(this, 0, [&](float) { ++ticks; });
    director()->drawFrame(engine_test::kFrame);
    EXPECT_EQ(ticks, 1);
}

// The update, the queued function and the listener share one counter, so a single 0 shows that
// none of them survived. Animation is stopped and end requested first, to give reset something to
// undo.
TEST_F(DirectorTest, ResetDropsSceneTimersListenersAndQueueButActionsStillRunAfterwards) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    int calls = 0;
    scheduler()->scheduleUpdate(this, 0, [&](float) { ++calls; });
    scheduler()->performInMainThread([&] { ++calls; });
    dispatcher()->addCustomListener("ping", [&](EventCustom*) { ++calls; });
    director()->stopAnimation();
    director()->end();

    director()->reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getView(), nullptr);
    EXPECT_TRUE(director()->isAnimating());
    EXPECT_FALSE(director()->isEnded());
    director()->drawFrame(engine_test::kFrame);
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 0);

    Scene* next = Scene::create();
    director()->runWithScene(next);
    next->setOpacity(0);
    // A fade of zero length finishes in its first step, so one frame takes the opacity from 0 to
    // 255. This shows that actions are still stepped although reset dropped the timers.
    next->runAction(FadeIn::create(0.f));
    director()->drawFrame(engine_test::kFrame);
    EXPECT_EQ(next->getOpacity(), 255);
}

}  // namespace
