// Frame time of the loading screen, headless, on the recording backend and on GL ES 2
// off screen: the median of 600 frames, beside an empty scene's median measured in the
// same run on the same backend.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "UI_Loading.h"
#include "engine/2d/scene.h"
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

// Median microseconds per frame over kFrames frames of whatever is running.
double medianFrameMicros() {
    std::vector<double> times;
    times.reserve(kFrames);
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        director->drawFrame(1.f / 60.f);
        director->getView()->swapBuffers();  // GL: waits for the frame's drawing
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + kFrames / 2, times.end());
    return times[kFrames / 2];
}

double emptySceneMicros() {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    return medianFrameMicros();
}

double loadingScreenMicros() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    UI_Loading* screen = UI_Loading::getInstance(true);
    scene->addChild(screen);
    screen->setTotalToDownload(10);
    screen->setNowDownloaded(6, true);
    const double micros = medianFrameMicros();
    UI_Loading::deleteMe();
    return micros;
}

}  // namespace

int main() {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(VELLUM_SOURCE_DIR "/samples/vellumreach/res");
    files.setSearchPaths({});

    std::printf("%-28s %14s %14s %8s\n", "loading screen, 600 frames", "median us", "empty scene us", "ratio");
    for (Backend backend : {Backend::Recording, Backend::GL}) {
        const char* name = backend == Backend::GL ? "GL ES 2 off screen" : "recording backend";
        if (!prepare(backend)) {
            std::printf("%-28s %14s\n", name, "no GL context");
            continue;
        }
        const double empty = emptySceneMicros();
        const double loading = loadingScreenMicros();
        std::printf("%-28s %14.1f %14.1f %8.2f\n", name, loading, empty, loading / empty);
    }
    engine::Director::getInstance()->reset();
    LanManager::destroyInstance();
    return 0;
}
