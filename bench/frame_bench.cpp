// Frame time of the loading screen, headless, on the recording backend and on GL ES 2
// off screen, beside an empty scene measured in the same run on the same backend: the
// median wall time of 600 frames, and the process CPU time per frame over them. The CPU
// figure counts every thread, so it shows what a software GL driver's worker threads
// spend, which the wall time hides while they run in parallel.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "UI_Loading.h"
#include "engine/2d/scene.h"
#include "engine/2d/texture_cache.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/view.h"
#include "engine/platform/view_egl_offscreen.h"
#include "engine/platform/view_none.h"
#include "engine/renderer/gles2_backend.h"
#include "engine/renderer/recording_backend.h"
#include "engine/renderer/renderer.h"
#include "util/LanManager.h"

namespace {

constexpr int kFrames = 600;

enum class Backend { Recording, GL };

bool prepare(Backend backend) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // Textures loaded for the other backend have no GL texture in this context and would
    // draw as nothing: each backend loads the pictures anew.
    engine::TextureCache::getInstance().removeAllTextures();
    auto renderer = std::make_unique<engine::Renderer>();
    engine::View* view = nullptr;
    if (backend == Backend::GL) {
        view = engine::ViewEglOffscreen::create({640, 1136});
        if (!view) return false;
        renderer->setBackend(std::make_unique<engine::GLES2Backend>());
    } else {
        view = engine::ViewNone::create({640, 1136});
        renderer->setBackend(std::make_unique<engine::RecordingBackend>());
    }
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ExactFit);
    director->setView(view);
    director->setRenderer(std::move(renderer));
    return true;
}

struct FrameCost {
    double medianWallMicros;
    double cpuMicrosPerFrame;  // the whole process: the main thread and the driver's
};

double processCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The cost per frame over kFrames frames of whatever is running.
FrameCost measureFrames() {
    std::vector<double> times;
    times.reserve(kFrames);
    engine::Director* director = engine::Director::getInstance();
    const double cpuStart = processCpuMicros();
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        director->drawFrame(1.f / 60.f);
        director->getView()->swapBuffers();  // GL: waits for the frame's drawing
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const double cpuMicros = processCpuMicros() - cpuStart;
    std::nth_element(times.begin(), times.begin() + kFrames / 2, times.end());
    return {times[kFrames / 2], cpuMicros / kFrames};
}

FrameCost emptyScene() {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    return measureFrames();
}

FrameCost loadingScreen() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    UI_Loading* screen = UI_Loading::getInstance(true);
    scene->addChild(screen);
    screen->setTotalToDownload(10);
    screen->setNowDownloaded(6, true);
    const FrameCost cost = measureFrames();
    UI_Loading::deleteMe();
    return cost;
}

}  // namespace

int main() {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(VELLUM_SOURCE_DIR "/samples/vellumreach/res");
    files.setSearchPaths({});

    std::printf("%-28s %14s %14s %8s %14s %14s %8s\n", "loading screen, 600 frames", "median us", "empty scene us",
                "ratio", "cpu us/frame", "empty cpu us", "ratio");
    for (Backend backend : {Backend::Recording, Backend::GL}) {
        const char* name = backend == Backend::GL ? "GL ES 2 off screen" : "recording backend";
        if (!prepare(backend)) {
            std::printf("%-28s %14s\n", name, "no GL context");
            continue;
        }
        const FrameCost empty = emptyScene();
        const FrameCost loading = loadingScreen();
        std::printf("%-28s %14.1f %14.1f %8.2f %14.1f %14.1f %8.2f\n", name, loading.medianWallMicros,
                    empty.medianWallMicros, loading.medianWallMicros / empty.medianWallMicros,
                    loading.cpuMicrosPerFrame, empty.cpuMicrosPerFrame,
                    loading.cpuMicrosPerFrame / empty.cpuMicrosPerFrame);
    }
    engine::Director::getInstance()->reset();
    LanManager::destroyInstance();
    return 0;
}
