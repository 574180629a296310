/*
 * Draws a small texture through QuadCommand and checks whether mapsTexelsOntoPixels reports a
 * one-to-one match between texels and pixels. The fixture owns the shared setup: an opaque 16 x 8
 * texture, an orthographic projection of 64 x 32 units and two viewports. Under the design
 * viewport one unit covers one pixel; under the doubled one it covers two. The first test varies
 * quad, transform and viewport with a fixed program, the second varies only the program.
 */
#include "engine/renderer/texel_alignment.h"

#include <gtest/gtest.h>
#include <vector>
#include "engine/base/release_pool.h"
#include "engine/math/mat4.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/texture2d.h"
#include "support/quads.h"

namespace {

using namespace engine;

// A 16 x 8 picture on a 64 x 32 design, shown through a viewport of the design's size or
// of twice it.
class TexelAlignment : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> pixels(16 * 8 * 4, 255);
        ASSERT_TRUE(texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 16, 8));
    }
    // The fixture takes no reference of its own on the texture, so nothing may use it after this
    // drain.
    void TearDown() override { ReleasePool::getInstance().drain(); }

    // The command is given the address of the by-value quad, so it has to be examined before this
    // function returns.
    bool onPixels(Quad quad, const Mat4& transform, const Viewport& viewport,
                  const char* program = ProgramCache::kPositionTextureColorNoMvp) {
        QuadCommand command;
        command.init({0.f, texture, ProgramCache::getInstance().getProgramState(program),
                      BlendFunc::alphaNonPremultiplied(), &quad, 1, transform, 0});
        return mapsTexelsOntoPixels(command, projection, viewport);
    }

    Texture2D* texture = Texture2D::create();
    const Mat4 projection = Mat4::orthographic(0.f, 64.f, 0.f, 32.f, -1.f, 1.f);
    const Viewport design{0, 0, 64, 32};
    const Viewport doubled{0, 0, 128, 64};
};

// Texture coordinates of a quad narrowed to texels [from, to) across and all rows down.
Quad showingColumns(Rect rect, float from, float to) {
    Quad quad = test_support::rectangleQuad(rect, {255, 255, 255, 255});
    // Dividing by the picture's width of 16 gives u: texels 4 to 12 become 0.25 to 0.75. The rect
    // has to be as many units wide as there are texels shown, or the part would count as scaled.
    quad.bottomLeft.texCoords.x = quad.topLeft.texCoords.x = from / 16.f;
    quad.bottomRight.texCoords.x = quad.topRight.texCoords.x = to / 16.f;
    return quad;
}

TEST_F(TexelAlignment, OnlyUnscaledUnrotatedDrawsOnWholePixelsPutTexelsOnPixels) {
    struct Case {
        const char* name;
        Quad quad;
        Mat4 transform;
        bool doubledViewport;
        bool onPixels;
    };
    const Quad whole = test_support::rectangleQuad(Rect(0, 0, 16, 8), {255, 255, 255, 255});
    Quad rotatedFrame = whole;  // a sprite frame stored turned: u runs up the quad
    // Here u grows from bottom to top, so 16 texels are squeezed into 8 rows while 8 texels
    // stretch over 16 columns.
    rotatedFrame.bottomLeft.texCoords = {0.f, 0.f};
    rotatedFrame.bottomRight.texCoords = {0.f, 1.f};
    rotatedFrame.topLeft.texCoords = {1.f, 0.f};
    rotatedFrame.topRight.texCoords = {1.f, 1.f};
    // The flip maps x to 16 - x, so the edges 0 and 16 swap and stay on whole pixels. With the
    // doubled viewport, half size gives 16 * 0.5 * 2 = 16 pixels for 16 texels.
    const Case cases[] = {
        {"whole picture on whole pixels", whole, Mat4::translation(10.f, 5.f), false, true},
        {"moved half a pixel", whole, Mat4::translation(10.5f, 5.f), false, false},
        {"scaled up", whole, Mat4::scaling(2.f, 2.f), false, false},
        {"flipped", whole, Mat4::translation(16.f, 0.f) * Mat4::scaling(-1.f, 1.f), false, true},
        {"a part from a texel edge", showingColumns(Rect(3, 0, 8, 8), 4.f, 12.f), Mat4(), false, true},
        {"a part from a texel's middle", showingColumns(Rect(3, 0, 8, 8), 4.5f, 12.5f), Mat4(), false, false},
        {"a frame stored turned", rotatedFrame, Mat4(), false, false},
        {"a frame of twice the design: unscaled is stretched", whole, Mat4(), true, false},
        {"a frame of twice the design: half size is one to one", whole, Mat4::scaling(0.5f, 0.5f), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(onPixels(c.quad, c.transform, c.doubledViewport ? doubled : design), c.onPixels);
    }
}

TEST_F(TexelAlignment, ProgramsThatMaySampleElsewhereNeverCount) {
    const Quad whole = test_support::rectangleQuad(Rect(0, 0, 16, 8), {255, 255, 255, 255});
    // The same quad and transform pass with this program, so the refusal below can only come from
    // the other program.
    EXPECT_TRUE(onPixels(whole, Mat4(), design, ProgramCache::kPositionTextureColor));
    EXPECT_FALSE(onPixels(whole, Mat4(), design, ProgramCache::kPositionColorNoMvp));
}

}  // namespace
