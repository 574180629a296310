/*
 * Draws quads through the GL ES 2 backend and compares the pixels read back, and often the number
 * of draw calls, with values worked out by hand. A test queues quads with submit, calls render and
 * then readBack; the renderer is given pointers, so commands and quads must outlive render and are
 * dropped only between frames. World y counts up from the bottom while picture rows count down
 * from the top, so world row y is read at kHeight - 1 - y.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "gl_fixture.h"
#include "engine/platform/gl_context.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace gl_fixture;

// Colours read back from the framebuffer may be one step off after blending.
void expectColorNear(Color4B actual, Color4B expected, int tolerance = 1) {
    // The channels are compared as doubles, so 0 against 1 is a difference of 1 and cannot wrap
    // round.
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

using GLES2BackendTest = GLTest;

TEST_F(GLES2BackendTest, ClearsToTheClearColourAndReadsBackTheWholeFrame) {
    renderer.setClearColor({1.f, 0.f, 0.f, 1.f});
    // Nothing is queued: the clear has to happen even in a frame without commands.
    renderer.render();
    const Image frame = readBack();
    EXPECT_EQ(frame.getWidth(), kWidth);
    EXPECT_EQ(frame.getHeight(), kHeight);
    EXPECT_EQ(frame.getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(frame.pixelAt(0, 0), (Color4B{255, 0, 0, 255}));
    // Together with the first corner this shows that the clear and the read both reach the far end
    // of the frame.
    EXPECT_EQ(frame.pixelAt(kWidth - 1, kHeight - 1), (Color4B{255, 0, 0, 255}));
    // Clearing is not counted as a draw call.
    EXPECT_EQ(backend->getDrawCallCount(), 0);
}

TEST_F(GLES2BackendTest, ColourQuadsLandWhereWorldSpaceSaysWithYUp) {
    ProgramState* colour = standardState(ProgramCache::kPositionColorNoMvp);
    // Left half green; a blue square in the top-right corner, moved there by its transform.
    submit(rectangleQuad(Rect(0, 0, 32, 32), {0, 255, 0, 255}), colour);
    // The shift puts the square at x 56 to 63 and world y 24 to 31, which are picture rows 0 to 7.
    // Row 3 is therefore inside it and row 12 (world y 19) is below it.
    submit(rectangleQuad(Rect(0, 0, 8, 8), {0, 0, 255, 255}), colour, nullptr, BlendFunc::alphaNonPremultiplied(),
           Mat4::translation(56.f, 24.f));
    renderer.render();
    const Image frame = readBack();
    EXPECT_EQ(frame.pixelAt(5, 20), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(frame.pixelAt(40, 20), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAt(60, 3), (Color4B{0, 0, 255, 255}));   // top rows of the picture
    EXPECT_EQ(frame.pixelAt(60, 12), (Color4B{0, 0, 0, 255}));
}

TEST_F(GLES2BackendTest, TexturedQuadShowsThePictureUprightTintedByTheVertexColour) {
    // 2 x 2 picture: red, green on top; blue, white below.
    Texture2D* texture = makeTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    ProgramState* textured = standardState(ProgramCache::kPositionTextureColorNoMvp);
    // Each texel covers 16 x 16 pixels, so samples at 4 and 28 lie well inside different texels.
    submit(rectangleQuad(Rect(0, 0, 32, 32), {255, 255, 255, 255}), textured, texture);
    submit(rectangleQuad(Rect(32, 0, 32, 32), {128, 255, 255, 255}), textured, texture);  // half red
    renderer.render();
    const Image frame = readBack();
    EXPECT_EQ(frame.pixelAt(4, 4), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAt(28, 4), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(frame.pixelAt(4, 28), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(frame.pixelAt(28, 28), (Color4B{255, 255, 255, 255}));
    // The texel is multiplied by the vertex colour: red 255 * 128 / 255 = 128, while the other
    // channels keep the texel's value.
    expectColorNear(frame.pixelAt(36, 4), {128, 0, 0, 255});
    expectColorNear(frame.pixelAt(60, 28), {128, 255, 255, 255});
}

TEST_F(GLES2BackendTest, BlendFunctionsMixWithWhatIsBelow) {
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B top;
        Color4B expected;
    };
    // Source alpha 128 leaves 127/255 of the blue below, so the two alpha blends give red 128 and
    // blue 127. Their alpha of 255 needs the source alpha added unscaled, 128 + 127; scaling it by
    // itself as well would give 64 + 127 = 191. Additive keeps all the blue and adds 255 * 128 /
    // 255 = 128 of red. With blending disabled even the alpha 128 is written as it is.
    const Case cases[] = {
        {"straight alpha", BlendFunc::alphaNonPremultiplied(), {255, 0, 0, 128}, {128, 0, 127, 255}},
        {"premultiplied", BlendFunc::alphaPremultiplied(), {128, 0, 0, 128}, {128, 0, 127, 255}},
        {"additive", BlendFunc::additive(), {255, 0, 0, 128}, {128, 0, 255, 255}},
        {"disabled replaces", BlendFunc::disabled(), {255, 0, 0, 128}, {255, 0, 0, 128}},
    };
    ProgramState* colour = standardState(ProgramCache::kPositionColorNoMvp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has been rendered by now, so its commands can be destroyed before new
        // ones are queued.
        commands.clear();
        renderer.beginFrame();
        // An opaque blue ground in each case gives the blend a known colour below and hides the
        // previous case's result.
        submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {0, 0, 255, 255}), colour);
        submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), c.top), colour, nullptr, c.blend);
        renderer.render();
        expectColorNear(readBack().pixelAt(10, 10), c.expected);
    }
}

TEST_F(GLES2BackendTest, BatchesConsecutiveCompatibleQuadsAndKeepsTheirOrder) {
    ProgramState* colour = standardState(ProgramCache::kPositionColorNoMvp);
    ProgramState* textured = standardState(ProgramCache::kPositionTextureColorNoMvp);
    // A white texel leaves the vertex colour unchanged, so the textured quad shows plain yellow.
    Texture2D* white = makeTexture(1, 1, {255, 255, 255, 255});
    // Three overlapping colour quads (one batch), then a texture (a new batch), then colour again.
    submit(rectangleQuad(Rect(0, 0, 30, 32), {255, 0, 0, 255}), colour);
    submit(rectangleQuad(Rect(10, 0, 30, 32), {0, 255, 0, 255}), colour);
    submit(rectangleQuad(Rect(20, 0, 30, 32), {0, 0, 255, 255}), colour);
    submit(rectangleQuad(Rect(45, 0, 10, 32), {255, 255, 0, 255}), textured, white);
    submit(rectangleQuad(Rect(50, 0, 14, 32), {0, 255, 255, 255}), colour);
    renderer.render();
    // Five quads make three draws: the first three together, the textured one, and the last. The
    // last may not join the first three although its state matches, because it would then be drawn
    // under the yellow quad.
    EXPECT_EQ(backend->getDrawCallCount(), 3);
    const Image frame = readBack();
    EXPECT_EQ(frame.pixelAt(5, 16), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAt(15, 16), (Color4B{0, 255, 0, 255}));
    // All three first quads cover x 25, so blue shows that order is kept within a batch.
    EXPECT_EQ(frame.pixelAt(25, 16), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(frame.pixelAt(47, 16), (Color4B{255, 255, 0, 255}));
    // Yellow covers x 45 to 54 and cyan starts at 50; cyan on top shows that order is kept between
    // batches.
    EXPECT_EQ(frame.pixelAt(52, 16), (Color4B{0, 255, 255, 255}));
}

TEST_F(GLES2BackendTest, VerticesStreamedPastTheEndOfTheirBufferWrapAndStillDrawWhatWasSubmitted) {
    // Each frame: 10000 full-frame quads of one colour (0.8 MB of vertices, more than half
    // the stream buffer, so every second frame's batch wraps to its start), then a corner
    // quad drawn by a second batch.
    ProgramState* colour = standardState(ProgramCache::kPositionColorNoMvp);
    ProgramState* textured = standardState(ProgramCache::kPositionTextureColorNoMvp);
    Texture2D* white = makeTexture(1, 1, {255, 255, 255, 255});
    // Four frames make the wrap happen more than once, and four different colours make vertices
    // left over from another frame visible.
    const std::vector<Color4B> colours = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (std::size_t frame = 0; frame < colours.size(); ++frame) {
        SCOPED_TRACE(frame);
        // The command is given a pointer to these quads, so the vector has to stay alive and
        // unchanged until render returns.
        const std::vector<Quad> ground(10000, rectangleQuad(Rect(0, 0, kWidth, kHeight), colours[frame]));
        QuadCommand groundCommand;
        QuadCommand::Setup setup;
        setup.programState = colour;
        setup.blend = BlendFunc::alphaNonPremultiplied();
        setup.quads = ground.data();
        setup.quadCount = ground.size();
        groundCommand.init(setup);
        renderer.addCommand(&groundCommand);
        // The corner takes the next frame's colour, and the remainder brings the last frame back
        // to the first colour. It always differs from the ground, so neither batch can pass by
        // drawing the other's vertices.
        submit(rectangleQuad(Rect(0, 0, 4, 4), colours[(frame + 1) % colours.size()]), textured, white);
        renderer.render();
        commands.clear();
        const Image picture = readBack();
        EXPECT_EQ(picture.pixelAt(kWidth / 2, kHeight / 2), colours[frame]);
        // Row kHeight - 2 is world y 1, inside the 4 x 4 corner quad.
        EXPECT_EQ(picture.pixelAt(1, kHeight - 2), colours[(frame + 1) % colours.size()]);
        // The count is 2 in every frame rather than growing, so it covers one frame at a time.
        EXPECT_EQ(backend->getDrawCallCount(), 2);
    }
}

TEST_F(GLES2BackendTest, DepthOrderDecidesWhatIsOnTop) {
    ProgramState* colour = standardState(ProgramCache::kPositionColorNoMvp);
    // Submitted first yet expected on top: global depth outranks the order of submission.
    submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {255, 0, 0, 255}), colour, nullptr,
           BlendFunc::alphaNonPremultiplied(), Mat4(), 1.f);
    submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {0, 255, 0, 255}), colour);  // depth 0: below
    renderer.render();
    EXPECT_EQ(readBack().pixelAt(30, 10), (Color4B{255, 0, 0, 255}));
}

TEST_F(GLES2BackendTest, MvpProgramDrawsLikeTheWorldSpaceOne) {
    Texture2D* texture = makeTexture(1, 1, {200, 100, 50, 255});
    // The right-hand factor applies first, so the quad is doubled and then moved: x = 8 goes to 8
    // * 2 + 16 = 32.
    const Mat4 transform = Mat4::translation(16.f, 8.f) * Mat4::scaling(2.f, 2.f);
    const Quad quad = rectangleQuad(Rect(0, 0, 8, 8), {255, 255, 255, 255});
    submit(quad, standardState(ProgramCache::kPositionTextureColor), texture, BlendFunc::alphaNonPremultiplied(),
           transform);
    // The extra shift is the left-hand factor and is not doubled, so this copy starts at 16 + 32 =
    // 48.
    submit(quad, standardState(ProgramCache::kPositionTextureColorNoMvp), texture,
           BlendFunc::alphaNonPremultiplied(), Mat4::translation(32.f, 0.f) * transform);
    renderer.render();
    const Image frame = readBack();
    // Each covers 16 x 16 pixels, from x 16 (and 48) and from 8 up.
    for (int x : {16, 31, 48, 63}) {
        EXPECT_EQ(frame.pixelAt(x, kHeight - 1 - 8), (Color4B{200, 100, 50, 255})) << x;
        // World y 23 is the last row covered (8 + 16 - 1), and 24 the first one above it.
        EXPECT_EQ(frame.pixelAt(x, kHeight - 1 - 23), (Color4B{200, 100, 50, 255})) << x;
        EXPECT_EQ(frame.pixelAt(x, kHeight - 1 - 24), (Color4B{0, 0, 0, 255})) << x;
    }
    EXPECT_EQ(frame.pixelAt(15, 20), (Color4B{0, 0, 0, 255}));
}

// A red ground, an RGB picture of (10, 200, 30) over some or all of the frame, and a
// half-transparent blue square over the picture's bottom-left corner.
TEST_F(GLES2BackendTest, AnOpaquePictureOverTheWholeFrameHidesWhatCameBeforeAndDrawsItsExactColours) {
    struct Case {
        const char* name;
        Rect picture;
        uint8_t pictureAlpha;
        int drawCalls;
        Color4B pictureSpot;  // at (40, 10): the picture, or what shows through it
        Color4B edge;         // at the right edge
    };
    const Color4B green{10, 200, 30, 255};
    // Two draws instead of three show that the red ground is left out when an opaque picture
    // covers the whole frame. At alpha 254 the ground still counts: red is 10 * 254 / 255 + 255 /
    // 255, about 11, and green 200 * 254 / 255, about 199. A picture one pixel short leaves column
    // 63 red.
    const Case cases[] = {
        {"whole frame, opaque", Rect(0, 0, kWidth, kHeight), 255, 2, green, green},
        {"whole frame, a little transparent", Rect(0, 0, kWidth, kHeight), 254, 3, {11, 199, 30, 255},
         {11, 199, 30, 255}},
        {"a pixel short of the right edge", Rect(0, 0, kWidth - 1, kHeight), 255, 3, green, {255, 0, 0, 255}},
    };
    // RGB888 carries no alpha, so whether the picture is opaque depends on the vertex alpha alone.
    Texture2D* picture = Texture2D::create();
    const uint8_t pixel[] = {10, 200, 30};
    ASSERT_TRUE(picture->initWithData(pixel, sizeof pixel, PixelFormat::RGB888, 1, 1));
    ProgramState* colour = standardState(ProgramCache::kPositionColorNoMvp);
    ProgramState* textured = standardState(ProgramCache::kPositionTextureColorNoMvp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        renderer.beginFrame();
        submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {255, 0, 0, 255}), colour);
        submit(rectangleQuad(c.picture, {255, 255, 255, c.pictureAlpha}), textured, picture);
        submit(rectangleQuad(Rect(0, 0, 8, 8), {0, 0, 255, 128}), colour);
        renderer.render();
        EXPECT_EQ(backend->getDrawCallCount(), c.drawCalls);
        const Image frame = readBack();
        expectColorNear(frame.pixelAt(40, 10), c.pictureSpot);
        expectColorNear(frame.pixelAt(kWidth - 1, 10), c.edge);
        // Blending is on again after the picture: the blue square mixes with it.
        const Color4B under = frame.pixelAt(40, 10);
        // Over (10, 200, 30) the square gives 10 * 127 / 255 = 4, 200 * 127 / 255 = 99 and (30 *
        // 127 + 255 * 128) / 255 = 142. The divisions round down, which the tolerance of one step
        // absorbs. The colour underneath is taken at (40, 10), outside the square.
        expectColorNear(frame.pixelAt(2, kHeight - 3),
                        {static_cast<uint8_t>(under.r * 127 / 255), static_cast<uint8_t>(under.g * 127 / 255),
                         static_cast<uint8_t>((under.b * 127 + 255 * 128) / 255), 255});
    }
}

// A smooth 2 x 1 picture, red then blue: drawn one texel per pixel it shows both texels
// exactly; stretched in the next frame it is smooth again.
TEST_F(GLES2BackendTest, PicturesOneTexelPerPixelDrawExactTexelsAndScaledOnesStaySmooth) {
    Texture2D* picture = makeTexture(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    // makeTexture turns smoothing off, and this test is about a texture that has it on.
    picture->setSmoothFiltering(true);
    ProgramState* textured = standardState(ProgramCache::kPositionTextureColorNoMvp);
    const Color4B white{255, 255, 255, 255};
    submit(rectangleQuad(Rect(0, 0, 2, 1), white), textured, picture);
    renderer.render();
    const Image frame = readBack();
    EXPECT_EQ(frame.pixelAt(0, kHeight - 1), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAt(1, kHeight - 1), (Color4B{0, 0, 255, 255}));

    commands.clear();
    renderer.beginFrame();
    submit(rectangleQuad(Rect(16, 0, 32, 16), white), textured, picture);
    renderer.render();
    // The centre of pixel 32 lies 16.5 pixels into a width of 32, a little past the middle. Linear
    // filtering gives about 120 red and 135 blue there, hence the wider tolerance.
    expectColorNear(readBack().pixelAt(32, kHeight - 8), {128, 0, 128, 255}, 8);  // between the texels: both
}

TEST_F(GLES2BackendTest, UploadsEveryPixelFormat) {
    Texture2D* rgb = Texture2D::create();  // 3 pixels wide: rows not 4-byte aligned
    // A row is 3 * 3 = 9 bytes and the second starts at byte 9. Under GL's default unpack
    // alignment of 4 it would be read from byte 12, giving wrong colours in the lower row.
    const uint8_t rgbPixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    ASSERT_TRUE(rgb->initWithData(rgbPixels, sizeof rgbPixels, PixelFormat::RGB888, 3, 2));
    rgb->setSmoothFiltering(false);
    Texture2D* alpha = Texture2D::create();
    const uint8_t alphaPixels[] = {255, 0, 0};
    ASSERT_TRUE(alpha->initWithData(alphaPixels, sizeof alphaPixels, PixelFormat::A8, 3, 1, true));
    alpha->setSmoothFiltering(false);
    // The GL texture exists before any frame has been drawn.
    ASSERT_NE(rgb->getGLName(), 0u);
    ProgramState* textured = standardState(ProgramCache::kPositionTextureColorNoMvp);
    // Three texels over 30 pixels are 10 pixels each, so x 5, 15 and 25 fall in the middle of a
    // texel.
    submit(rectangleQuad(Rect(0, 0, 30, 32), {255, 255, 255, 255}), textured, rgb);
    submit(rectangleQuad(Rect(33, 0, 30, 32), {255, 255, 255, 255}), textured, alpha, BlendFunc::alphaPremultiplied());
    renderer.render();
    const Image frame = readBack();
    EXPECT_EQ(frame.pixelAt(5, 5), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(frame.pixelAt(15, 5), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(frame.pixelAt(25, 28), (Color4B{70, 80, 90, 255}));
    // An A8 texture samples as black with its alpha: opaque black over black, then clear.
    EXPECT_EQ(frame.pixelAt(36, 5), (Color4B{0, 0, 0, 255}));
}

TEST_F(GLES2BackendTest, FramebufferSavesAsPng) {
    renderer.setClearColor({0.f, 0.f, 1.f, 1.f});
    // World y 16 to 31 is the upper half, so the saved picture must begin with yellow rows and end
    // with the blue clear colour; a flipped file would swap them.
    submit(rectangleQuad(Rect(0, 16, 64, 16), {255, 255, 0, 255}), standardState(ProgramCache::kPositionColorNoMvp));
    renderer.render();
    test_support::TempDir dir;
    ASSERT_TRUE(readBack().saveToPNG(dir.path() + "frame.png"));
    const std::string png = dir.read("frame.png");
    Image saved;
    // Decoding the file's bytes again checks what was written, not the image that was in memory.
    ASSERT_TRUE(saved.initWithImageData(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
    EXPECT_EQ(saved.pixelAt(0, 0), (Color4B{255, 255, 0, 255}));
    EXPECT_EQ(saved.pixelAt(0, 31), (Color4B{0, 0, 255, 255}));
}

}  // namespace
