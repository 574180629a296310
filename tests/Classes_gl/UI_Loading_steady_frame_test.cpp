// A steady loading-screen frame, drawn for real off screen, allocates nothing: the scene
// walk, the labels' and colour layer's draws, the renderer and the GL backend reuse what
// they hold. Allocations are counted by replacing the global operator new for this test
// program, on the main thread only.
#include "UI_Loading.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <gtest/gtest.h>

#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "support/loading_screen_assets.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "util/LanManager.h"

namespace {

thread_local bool countingHere = false;
std::atomic<long> counted{0};

void* allocate(std::size_t size) {
    if (countingHere) ++counted;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (countingHere) ++counted;
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (void* block = std::aligned_alloc(align, (size + align - 1) / align * align)) return block;
    throw std::bad_alloc();
}

// Allocations made on this thread while it lives.
class AllocationCount {
public:
    AllocationCount() : start_(counted.load()) { countingHere = true; }
    ~AllocationCount() { countingHere = false; }
    long sinceStart() const { return counted.load() - start_; }

private:
    long start_;
};

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

namespace {

using Assets = test_support::LoadingScreenAssets;

TEST(LoadingScreenSteadyFrame, AllocatesNothing) {
    test_support::FileSandbox sandbox;
    test_support::Stage stage{{640, 1136}, {640, 1136}, test_support::Stage::Drawing::OffscreenGL};
    ASSERT_TRUE(stage.ready()) << "no off-screen GL context";
    engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    Assets::write(sandbox);

    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    UI_Loading* screen = UI_Loading::getInstance(true);
    scene->addChild(screen);
    screen->setTotalToDownload(10);
    screen->setNowDownloaded(6, true);
    stage.frames(5);  // textures, programs and buffers made; storage grown to its size

    long allocations = 0;
    {
        const AllocationCount count;
        stage.frames(60);
        allocations = count.sinceStart();
    }
    EXPECT_EQ(allocations, 0) << "allocations in 60 steady frames";

    UI_Loading::deleteMe();
    LanManager::destroyInstance();
}

}  // namespace
