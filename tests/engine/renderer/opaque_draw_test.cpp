/*
 * Tests two separate questions about a quad command: whether it hides everything beneath the
 * pixels it draws, and whether it fills the whole of clip space. The first depends on program,
 * texture, blending and corner alpha, the second on geometry, transform and projection. Commands
 * are built by one helper from a list of quads, then passed to the query without being rendered. A
 * wrong yes would let visible content below be treated as hidden, so doubtful cases must answer
 * no.
 */
#include "engine/renderer/opaque_draw.h"

#include <gtest/gtest.h>
#include <vector>
#include "engine/base/release_pool.h"
#include "engine/renderer/program.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/standard_shaders.h"
#include "support/quads.h"

namespace {

using namespace engine;

// These are the frame's dimensions in the units of the quads. The projection used further down
// maps exactly this area to clip space.
constexpr float kWidth = 64.f;
constexpr float kHeight = 32.f;

Quad rectangle(Rect rect) { return test_support::rectangleQuad(rect, {10, 20, 30, 255}); }

// This returns the state shared through the cache, so the tests must not set uniforms on it.
ProgramState* colourOnly() { return ProgramCache::getInstance().getProgramState(ProgramCache::kPositionColorNoMvp); }

QuadCommand commandOf(const std::vector<Quad>& quads, ProgramState* state, BlendFunc blend = BlendFunc::alphaNonPremultiplied(),
                      const Mat4& transform = Mat4(), Texture2D* texture = nullptr) {
    QuadCommand command;
    // The command receives a pointer into the caller's vector, and callers keep that vector alive
    // and unchanged until the query is done.
    command.init({0.f, texture, state, blend, quads.data(), quads.size(), transform, 0});
    return command;
}

// Without a GL context textures have no GL object, so only the colour-only program and
// the refusals can be shown here; textured pictures are drawn for real in the GL tests.
TEST(OpaqueDraw, ColourQuadsAreOpaqueOnlyWhenNothingBelowCanShowThrough) {
    struct Case {
        const char* name;
        BlendFunc blend;
        uint8_t lastCornerAlpha;
        bool opaque;
    };
    // Alpha 255 makes both usual alpha blends replace what is below. Additive blending still adds
    // the destination, and a source factor of DestinationColor depends on it, so these two fail
    // even with solid corners.
    const Case cases[] = {
        {"straight alpha", BlendFunc::alphaNonPremultiplied(), 255, true},
        {"premultiplied", BlendFunc::alphaPremultiplied(), 255, true},
        {"blending off", BlendFunc::disabled(), 255, true},
        {"additive keeps what is below", BlendFunc::additive(), 255, false},
        {"multiplied by the destination", {BlendFactor::DestinationColor, BlendFactor::Zero}, 255, false},
        {"one corner not quite opaque", BlendFunc::alphaNonPremultiplied(), 254, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Quad> quads = {rectangle(Rect(0, 0, 8, 8)), rectangle(Rect(8, 0, 8, 8))};
        // Just one corner of the second quad is changed, so a check that stopped at the first quad
        // or the first corner would miss the value 254.
        quads[1].topRight.color.a = c.lastCornerAlpha;
        EXPECT_EQ(isOpaqueDraw(commandOf(quads, colourOnly(), c.blend)), c.opaque);
    }
}

TEST(OpaqueDraw, OtherProgramsAndMissingTexturesAreNeverOpaque) {
    const std::vector<Quad> quads = {rectangle(Rect(0, 0, 8, 8))};
    // The same sources as the colour-only program: what a program computes is not read.
    ProgramState* custom = ProgramState::create(
        Program::createWithSources(shaders::kPositionColorNoMvpVertex, shaders::kPositionColorFragment));
    EXPECT_FALSE(isOpaqueDraw(commandOf(quads, custom)));
    // This program samples a texture, but the command has none, so nothing is known about the
    // alpha it would produce.
    ProgramState* textured = ProgramCache::getInstance().getProgramState(ProgramCache::kPositionTextureColorNoMvp);
    EXPECT_FALSE(isOpaqueDraw(commandOf(quads, textured)));
    // A command without a program state is answered with no, and the state must not be
    // dereferenced to find out.
    EXPECT_FALSE(isOpaqueDraw(commandOf(quads, nullptr)));
    ReleasePool::getInstance().drain();
}

TEST(OpaqueDraw, CoversClipSpaceOnlyWithARectangleHoldingTheWholeFrame) {
    const Mat4 projection = Mat4::orthographic(0.f, kWidth, 0.f, kHeight, -1.f, 1.f);
    // Read from right to left, this moves the frame's centre to the origin, turns by 0.1 radians
    // and moves back, so the quad tilts in place.
    const Mat4 aroundCentre = Mat4::translation(kWidth / 2, kHeight / 2) * Mat4::rotationZ(0.1f) *
                              Mat4::translation(-kWidth / 2, -kHeight / 2);
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        Mat4 transform;
        bool covers;
    };
    // One quad has to cover the frame alone, so two halves that meet are not enough. For the
    // tilted case, a frame corner (32, 16) from the centre lies about 33.4 along the quad's long
    // axis, beyond its half width of 33. The last case shifts z to 5, outside the projection's
    // range of -1 to 1, where the quad would be clipped away.
    const Case cases[] = {
        {"the frame", {rectangle(Rect(0, 0, kWidth, kHeight))}, Mat4(), true},
        {"beyond the frame", {rectangle(Rect(-10, -10, kWidth + 20, kHeight + 20))}, Mat4(), true},
        {"flipped by its transform", {rectangle(Rect(0, 0, kWidth, kHeight))},
         Mat4::translation(kWidth, 0.f) * Mat4::scaling(-1.f, 1.f), true},
        {"scaled up to the frame", {rectangle(Rect(0, 0, kWidth / 4, kHeight / 4))}, Mat4::scaling(4.f, 4.f), true},
        {"the second quad", {rectangle(Rect(0, 0, 8, 8)), rectangle(Rect(0, 0, kWidth, kHeight))}, Mat4(), true},
        {"a pixel short", {rectangle(Rect(0, 0, kWidth - 1, kHeight))}, Mat4(), false},
        {"two halves", {rectangle(Rect(0, 0, kWidth / 2, kHeight)), rectangle(Rect(kWidth / 2, 0, kWidth / 2, kHeight))},
         Mat4(), false},
        // Its bounds hold the frame, but its tilted edges leave the corners uncovered.
        {"tilted", {rectangle(Rect(-1, -1, kWidth + 2, kHeight + 2))}, aroundCentre, false},
        {"outside the depth range", {rectangle(Rect(0, 0, kWidth, kHeight))}, Mat4::translation(0.f, 0.f, 5.f),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blending is off and the colour is solid throughout, so the answers differ by geometry
        // alone.
        EXPECT_EQ(coversClipSpace(commandOf(c.quads, colourOnly(), BlendFunc::disabled(), c.transform), projection),
                  c.covers);
    }
}

}  // namespace
