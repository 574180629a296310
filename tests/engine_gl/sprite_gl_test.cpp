/*
 * Draws small node trees through the GL renderer and compares single pixels of the picture read
 * back. A test builds its nodes, hands the root to drawTree and calls readBack only afterwards, so
 * the pixels belong to that one frame. The renderer comes from the GLTest fixture.
 */
#include <gtest/gtest.h>
#include "engine/2d/layer_color.h"
#include "engine/2d/sprite.h"
#include "gl_fixture.h"

namespace {

using namespace gl_fixture;

class SpriteGLTest : public GLTest {
protected:
    void drawTree(Node* root) {
        // The visit passes the tree to the renderer under an identity parent transform, so it has
        // to stand between beginFrame and render.
        renderer.beginFrame();
        root->visit(&renderer, Mat4::identity(), 0);
        renderer.render();
    }
};

TEST_F(SpriteGLTest, RotatedFrameShowsUprightAndFlipsMirrorIt) {
    // The sheet stores a 1 x 2 picture turned clockwise: its bottom pixel (red) on the
    // left, its top pixel (blue) on the right.
    Texture2D* sheet = makeTexture(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    // The rectangle gives the upright size, 1 x 2, although the turned picture fills 2 x 1 texels
    // of the sheet.
    SpriteFrame* frame = SpriteFrame::create(sheet, Rect(0, 0, 1, 2), true);
    Sprite* upright = Sprite::createWithSpriteFrame(frame);
    Sprite* flipped = Sprite::createWithSpriteFrame(frame);
    flipped->setFlippedY(true);
    for (Sprite* sprite : {upright, flipped}) {
        // At scale 16 the 1 x 2 frame covers 16 x 32 pixels, so each colour is a 16-pixel square
        // and the samples at y 4 and y 28 lie well inside one.
        sprite->setScale(16.f);
        sprite->setAnchorPoint(Vec2(0.f, 0.f));
    }
    upright->setPosition(0.f, 0.f);
    flipped->setPosition(32.f, 0.f);
    Node* root = Node::create();
    root->addChild(upright);
    root->addChild(flipped);
    drawTree(root);
    const Image picture = readBack();
    EXPECT_EQ(picture.pixelAt(8, 4), (Color4B{0, 0, 255, 255}));    // top of the upright sprite
    EXPECT_EQ(picture.pixelAt(8, 28), (Color4B{255, 0, 0, 255}));   // its bottom
    EXPECT_EQ(picture.pixelAt(40, 4), (Color4B{255, 0, 0, 255}));   // flipped upside down
    EXPECT_EQ(picture.pixelAt(40, 28), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(picture.pixelAt(20, 16), (Color4B{0, 0, 0, 255}));    // nothing between them
}

TEST_F(SpriteGLTest, ColourLayerCoversTheWindowAndFadedSpritesBlendOverIt) {
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 255, 255}, kWidth, kHeight);
    Sprite* sprite = Sprite::createWithTexture(makeTexture(1, 1, {255, 255, 255, 255}));
    sprite->setAnchorPoint(Vec2(0.f, 0.f));
    // A 1 x 1 texture at this scale becomes a square of side kHeight, which leaves x = 50 to the
    // bare layer.
    sprite->setScale(kHeight);
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    layer->addChild(sprite);
    drawTree(layer);
    const Image picture = readBack();
    const Color4B mixed = picture.pixelAt(10, 10);
    // Opacity 128 gives red 255 * 128 / 255 = 128 and leaves blue 255 * 127 / 255 = 127; the
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.b, 127, 1);
    EXPECT_EQ(picture.pixelAt(50, 10), (Color4B{0, 0, 255, 255}));
}

}  // namespace
