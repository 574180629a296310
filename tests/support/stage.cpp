/*
 * Sets up the director with a view and a renderer, steps it frame by frame, and takes it all down
 * again. The director is one shared object, so a stage resets it both on entry and on exit, and
 * two stages must not overlap. Virtual time is just the count of frames drawn, independent of the
 * real clock.
 */
#include "support/stage.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>
#include "engine/renderer/image.h"
#include "engine/2d/texture_cache.h"
#include "engine/app/director.h"
#include "engine/base/release_pool.h"
#include "engine/platform/view_egl_offscreen.h"
#include "engine/platform/view_none.h"
#include "engine/renderer/gles2_backend.h"
#include "engine/renderer/recording_backend.h"
#include "engine/renderer/renderer.h"

namespace test_support {

Stage::Stage(engine::Size frame, engine::Size design, Drawing drawing) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    auto renderer = std::make_unique<engine::Renderer>();
    if (drawing == Drawing::OffscreenGL) {
        view_ = engine::ViewEglOffscreen::create(frame);
        // Leaves view_ null, which ready() reports; the director then has neither view nor
        // renderer from this stage, so check ready() before drawing.
        if (!view_) return;
        renderer->setBackend(std::make_unique<engine::GLES2Backend>());
    } else {
        view_ = engine::ViewNone::create(frame);
        auto backend = std::make_unique<engine::RecordingBackend>();
        // Keep the plain pointer before ownership moves to the renderer; it is valid only as long
        // as that renderer lives.
        recording_ = backend.get();
        renderer->setBackend(std::move(backend));
    }
    view_->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ExactFit);
    director->setView(view_);
    director->setRenderer(std::move(renderer));
}

Stage::~Stage() {
    engine::Director::getInstance()->reset();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::ReleasePool::getInstance().drain();
}

void Stage::frame() {
    engine::Director::getInstance()->drawFrame(1.f / 60.f);
    ++frames_;
}

void Stage::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

// From a new stage, runUntil(0.5) draws 30 frames, as 30 / 60 is no longer below 0.5. The small
// tolerance stops a rounding error from adding a frame.
void Stage::runUntil(double seconds) {
    while (now() < seconds - 1e-9) frame();
}

const engine::RecordingBackend& Stage::recording() const {
    if (!recording_) throw std::logic_error("not a recorded stage");
    return *recording_;
}

engine::Image Stage::framebuffer() const {
    engine::Image image;
    engine::Director::getInstance()->getRenderer()->readFramebuffer(image);
    return image;
}

void Stage::writePicture(const std::string& path, int width, int height, engine::Color4B color) {
    // Four bytes per pixel: a 64 x 64 picture takes 16384.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = color.r;
        pixels[i + 1] = color.g;
        pixels[i + 2] = color.b;
        pixels[i + 3] = color.a;
    }
    engine::Image image;
    if (!image.initWithRawData(std::move(pixels), width, height, engine::PixelFormat::RGBA8888))
        throw std::runtime_error("cannot make picture");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!image.saveToPNG(path)) throw std::runtime_error("cannot write " + path);
}

}  // namespace test_support
