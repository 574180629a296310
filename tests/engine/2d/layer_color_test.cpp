/*
 * Checks the geometry, colour and opacity of a solid colour layer by drawing it and reading back
 * the recorded quads. Each test builds a tree and passes its root to the fixture's helper, which
 * runs one frame through the fixture's own renderer. The expected values assume a window of 640 by
 * 960, which the projection matches.
 */
#include "engine/2d/layer_color.h"

#include <gtest/gtest.h>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/2d/sprite.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/recording_backend.h"
#include "engine/renderer/renderer.h"

namespace {

using namespace engine;

class LayerColorTest : public engine_test::FrameLoopTest {
protected:
    // The visit has to fall between beginFrame and render. The returned list belongs to the
    // backend, so read it before drawing again.
    const std::vector<RecordedDraw>& drawTree(Node* root) {
        renderer.setProjection(Mat4::orthographic(0.f, 640.f, 0.f, 960.f, -1.f, 1.f));
        renderer.beginFrame();
        root->visit(&renderer, Mat4::identity(), 0);
        renderer.render();
        return static_cast<RecordingBackend&>(renderer.getBackend()).getDraws();
    }
    Renderer renderer;
};

TEST_F(LayerColorTest, FillsTheWindowWithItsColourAndOpacity) {
    // No size is given, so the layer takes that of the window.
    LayerColor* layer = LayerColor::create(Color4B{10, 20, 30, 100});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(640.f, 960.f));
    EXPECT_EQ(layer->getOpacity(), 100);
    const std::vector<RecordedDraw>& draws = drawTree(layer);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& draw = draws[0];
    EXPECT_EQ(draw.programName, ProgramCache::kPositionColorNoMvp);
    EXPECT_EQ(draw.texture, nullptr);
    EXPECT_EQ(draw.blend, BlendFunc::alphaNonPremultiplied());
    const Quad& quad = draw.quads.at(0);
    EXPECT_EQ(quad.bottomLeft.position, Vec2(0.f, 0.f));
    EXPECT_EQ(quad.topRight.position, Vec2(640.f, 960.f));
    for (const QuadVertex* corner : {&quad.bottomLeft, &quad.bottomRight, &quad.topLeft, &quad.topRight}) {
        EXPECT_EQ(corner->color, (Color4B{10, 20, 30, 100}));
    }
}

TEST_F(LayerColorTest, CanBeSizedAndItsOpacityStaysWithIt) {
    LayerColor* layer = LayerColor::create(Color4B{255, 0, 0, 100}, 50.f, 20.f);
    layer->setPosition(5.f, 6.f);
    Texture2D* texture = Texture2D::create();
    const uint8_t pixel[4] = {};
    ASSERT_TRUE(texture->initWithData(pixel, 4, PixelFormat::RGBA8888, 1, 1));
    Sprite* picture = Sprite::createWithTexture(texture);
    picture->setPosition(10.f, 10.f);
    layer->addChild(picture);
    const std::vector<RecordedDraw>& draws = drawTree(layer);
    ASSERT_EQ(draws.size(), 2u);
    // Position (5, 6) plus size (50, 20) puts the top right corner at (55, 26).
    EXPECT_EQ(draws[0].worldPosition(0, &Quad::topRight), Vec2(55.f, 26.f));
    EXPECT_EQ(draws[1].quads.at(0).bottomLeft.color.a, 255);  // the picture is not faded by the layer
    // A layer made without a colour starts fully transparent.
    EXPECT_EQ(LayerColor::create()->getOpacity(), 0);
}

}  // namespace
