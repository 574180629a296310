// A fixture with a fresh off-screen GL view of 64 x 32 pixels and a renderer drawing on
// the GL ES 2 backend, with world units equal to pixels (origin bottom-left).
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "engine/renderer/image.h"
#include "engine/renderer/texture2d.h"
#include "engine/base/ref.h"
#include "engine/base/release_pool.h"
#include "engine/platform/view_egl_offscreen.h"
#include "engine/renderer/gles2_backend.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/renderer.h"
#include "support/quads.h"

namespace gl_fixture {

using namespace engine;

constexpr int kWidth = 64;
constexpr int kHeight = 32;

using test_support::rectangleQuad;

class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.reset(ViewEglOffscreen::create(Size(kWidth, kHeight)));
        ASSERT_TRUE(view) << "no EGL context";
        auto gl = std::make_unique<GLES2Backend>();
        backend = gl.get();
        renderer.setBackend(std::move(gl));
        renderer.setProjection(Mat4::orthographic(0.f, kWidth, 0.f, kHeight, -1.f, 1.f));
        renderer.setClearColor({0.f, 0.f, 0.f, 1.f});
    }
    void TearDown() override {
        commands.clear();
        ReleasePool::getInstance().drain();
        view.reset();
    }

    // A texture from RGBA rows (top first), with nearest filtering so pixels stay exact.
    Texture2D* makeTexture(int width, int height, const std::vector<uint8_t>& rgba) {
        Texture2D* texture = Texture2D::create();
        texture->initWithData(rgba.data(), rgba.size(), PixelFormat::RGBA8888, width, height);
        texture->setSmoothFiltering(false);
        return texture;
    }

    // Queues one quad; the command and quad live until TearDown.
    void submit(const Quad& quad, ProgramState* state, Texture2D* texture = nullptr,
                BlendFunc blend = BlendFunc::alphaNonPremultiplied(), const Mat4& transform = Mat4(),
                float depth = 0.f) {
        commands.push_back(std::make_unique<Submitted>());
        Submitted& submitted = *commands.back();
        submitted.quad = quad;
        QuadCommand::Setup setup;
        setup.globalDepth = depth;
        setup.texture = texture;
        setup.programState = state;
        setup.blend = blend;
        setup.quads = &submitted.quad;
        setup.quadCount = 1;
        setup.transform = transform;
        submitted.command.init(setup);
        renderer.addCommand(&submitted.command);
    }

    ProgramState* standardState(const char* name) { return ProgramCache::getInstance().getProgramState(name); }

    // The frame as read back; (x, y) with y counted from the top row.
    Image readBack() {
        Image image;
        EXPECT_TRUE(renderer.readFramebuffer(image));
        return image;
    }

    struct Submitted {
        Quad quad;
        QuadCommand command;
    };

    RefPtr<ViewEglOffscreen> view;
    Renderer renderer;
    GLES2Backend* backend = nullptr;
    std::vector<std::unique_ptr<Submitted>> commands;
};

}  // namespace gl_fixture
