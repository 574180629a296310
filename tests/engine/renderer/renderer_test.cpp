/*
 * Drives the renderer with its recording backend, so that each draw can be examined as data
 * instead of pixels. Commands are added between beginFrame and render, render sorts them by depth
 * and passes them to the backend, and the queue is then empty. The record describes only the
 * latest frame, which allows one renderer to serve several cases in a row. Settings such as the
 * projection reach the backend when a frame is rendered.
 */
#include "engine/renderer/renderer.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "engine/renderer/image.h"
#include "engine/base/release_pool.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/recording_backend.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// A quad command whose quad's bottom-left x tells the commands apart in the record.
struct MarkedCommand {
    // The command is given the address of this member, so the object must not be copied or moved
    // between init and render.
    Quad quad{};
    QuadCommand command;

    void init(float depth, float marker, ProgramState* state) {
        quad.bottomLeft.position = {marker, 0.f};
        QuadCommand::Setup setup;
        setup.globalDepth = depth;
        setup.programState = state;
        setup.quads = &quad;
        setup.quadCount = 1;
        command.init(setup);
    }
};

class RendererTest : public ::testing::Test {
protected:
    // The cast is unchecked and relies on a default-constructed renderer using the recording
    // backend.
    RecordingBackend& recording() { return static_cast<RecordingBackend&>(renderer.getBackend()); }
    std::vector<float> drawnMarkers() {
        std::vector<float> markers;
        // Using at makes a recorded draw without quads throw instead of reading past the end.
        for (const RecordedDraw& draw : recording().getDraws()) markers.push_back(draw.quads.at(0).bottomLeft.position.x);
        return markers;
    }

    Renderer renderer;
    ProgramState* state = ProgramCache::getInstance().getProgramState(ProgramCache::kPositionTextureColorNoMvp);
};

TEST_F(RendererTest, OrdersByDepthAndKeepsArrivalOrderAmongEqualDepths) {
    struct Case {
        const char* name;
        std::vector<float> depths;       // in submission order; marker = submission index
        std::vector<float> drawnOrder;   // markers as drawn
    };
    // NaN compares false with everything, which would break the ordering a sort depends on, so it
    // must be given a definite place.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the ties case, depths 1, 0, 1, -1, 0, 1 draw command 3 first, then 1 and 4 at depth 0,
    // then 0, 2 and 5 at depth 1. In the last case NaN counts as 0 and arrives before the real 0,
    // so 1 is drawn before 2.
    const std::vector<Case> cases = {
        {"already sorted", {0, 0, 0}, {0, 1, 2}},
        {"descending", {3, 2, 1}, {2, 1, 0}},
        {"ties keep arrival", {1, 0, 1, -1, 0, 1}, {3, 1, 4, 0, 2, 5}},
        {"many equal around one lower", {0, 0, 0, 0, -5, 0, 0}, {4, 0, 1, 2, 3, 5, 6}},
        {"NaN counts as zero", {1, nan, 0, -1}, {3, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vector gets its full size up front, because growing it later would move commands
        // whose addresses are already queued.
        std::vector<MarkedCommand> commands(c.depths.size());
        renderer.beginFrame();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            commands[i].init(c.depths[i], static_cast<float>(i), state);
            renderer.addCommand(&commands[i].command);
        }
        renderer.render();
        EXPECT_EQ(drawnMarkers(), c.drawnOrder);
    }
}

TEST_F(RendererTest, RenderForgetsItsCommandsAndBeginFrameDropsUnrendered) {
    MarkedCommand first;
    first.init(0.f, 1.f, state);
    renderer.beginFrame();
    renderer.addCommand(&first.command);
    // A null command is ignored and not counted, so the queue still holds one.
    renderer.addCommand(nullptr);
    EXPECT_EQ(renderer.getCommandCount(), 1u);
    renderer.render();
    EXPECT_EQ(renderer.getCommandCount(), 0u);
    EXPECT_EQ(drawnMarkers(), std::vector<float>{1.f});

    renderer.render();  // nothing queued: an empty frame
    EXPECT_TRUE(recording().getDraws().empty());

    renderer.addCommand(&first.command);
    // Starting a frame discards what was added since the last render, so this command does not
    // appear in the frame below.
    renderer.beginFrame();
    renderer.render();
    EXPECT_TRUE(recording().getDraws().empty());
    // Three calls to render give three frames, two of them empty. The calls to beginFrame do not
    // count.
    EXPECT_EQ(recording().getFrameCount(), 3);
}

TEST_F(RendererTest, CommandsWithoutProgramStateOrQuadsDrawNothing) {
    MarkedCommand noState;
    noState.init(0.f, 1.f, nullptr);
    MarkedCommand noQuads;
    noQuads.init(0.f, 2.f, state);
    QuadCommand::Setup empty;
    empty.programState = state;
    empty.quads = nullptr;
    empty.quadCount = 3;  // a count without quads is no quads
    // This second init replaces the valid setup given above, leaving a count of 3 with a null
    // pointer that must not be followed.
    noQuads.command.init(empty);
    renderer.beginFrame();
    renderer.addCommand(&noState.command);
    renderer.addCommand(&noQuads.command);
    renderer.render();
    EXPECT_TRUE(recording().getDraws().empty());
}

TEST_F(RendererTest, RecordsWhatEachCommandDrawsWith) {
    Texture2D* texture = Texture2D::create();
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // One RGBA8888 pixel takes four bytes, which matches the size passed.
    ASSERT_TRUE(texture->initWithData(pixel, sizeof pixel, PixelFormat::RGBA8888, 1, 1));
    Quad quads[2] = {};
    quads[0].topRight.position = {10.f, 20.f};
    quads[1].topRight.color = {9, 8, 7, 6};
    QuadCommand command;
    QuadCommand::Setup setup;
    setup.globalDepth = 2.5f;
    setup.texture = texture;
    setup.programState = state;
    setup.blend = BlendFunc::additive();
    setup.quads = quads;
    setup.quadCount = 2;
    // The translation is recorded apart from the quad's own position. Only worldPosition combines
    // them: (10, 20) plus (100, 50) gives (110, 70).
    setup.transform = Mat4::translation(100.f, 50.f);
    setup.flags = 7;
    command.init(setup);
    renderer.setClearColor({0.f, 0.5f, 0.f, 1.f});
    renderer.beginFrame();
    renderer.addCommand(&command);
    renderer.render();

    ASSERT_EQ(recording().getDraws().size(), 1u);
    const RecordedDraw& draw = recording().getDraws()[0];
    EXPECT_EQ(draw.globalDepth, 2.5f);
    EXPECT_EQ(draw.texture, texture);
    EXPECT_EQ(draw.programState, state);
    EXPECT_EQ(draw.programName, ProgramCache::kPositionTextureColorNoMvp);
    EXPECT_EQ(draw.blend, BlendFunc::additive());
    EXPECT_EQ(draw.flags, 7u);
    ASSERT_EQ(draw.quads.size(), 2u);
    // The colour was set on the second quad alone, which shows that the record keeps more than the
    // first one.
    EXPECT_EQ(draw.quads[1].topRight.color, (Color4B{9, 8, 7, 6}));
    EXPECT_EQ(draw.worldPosition(0, &Quad::topRight), Vec2(110.f, 70.f));
    EXPECT_EQ(recording().getClearColor(), (Color4F{0.f, 0.5f, 0.f, 1.f}));
    ReleasePool::getInstance().drain();
}

TEST_F(RendererTest, VisibleRectIsWhatTheProjectionShows) {
    // Before a projection is set, the visible area is clip space itself, from -1 to 1 on both
    // axes, hence a size of 2 by 2.
    EXPECT_EQ(renderer.getVisibleRect(), Rect(-1.f, -1.f, 2.f, 2.f));
    renderer.setProjection(Mat4::orthographic(0.f, 640.f, 0.f, 1136.f, -1024.f, 1024.f));
    const Rect visible = renderer.getVisibleRect();
    // The rectangle is worked back from the projection in floating point, so it is compared with a
    // small tolerance.
    EXPECT_NEAR(visible.minX(), 0.f, 1e-3f);
    EXPECT_NEAR(visible.minY(), 0.f, 1e-3f);
    EXPECT_NEAR(visible.size.width, 640.f, 1e-3f);
    EXPECT_NEAR(visible.size.height, 1136.f, 1e-3f);
    EXPECT_EQ(recording().getProjection(), Mat4());  // given to the backend only when rendering
    renderer.render();
    EXPECT_EQ(recording().getProjection(), renderer.getProjection());
}

TEST_F(RendererTest, RecordingBackendHasNoPixelsToRead) {
    test_support::LogCapture log;
    Image image;
    // The failure is reported by the return value and a log line, and the image passed in stays
    // empty.
    EXPECT_FALSE(renderer.readFramebuffer(image));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_TRUE(log.contains("RENDERER: the recording backend has no pixels to read"));
}

}  // namespace
