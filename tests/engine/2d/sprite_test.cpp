/*
 * Exercises Sprite without a screen: a sprite is built over a small texture, visited into a
 * Renderer, and the draws noted by its recording backend are compared with worked-out numbers. The
 * fixture supplies one 64 x 32 atlas and a projection spanning 0 to 100 both ways; drawTree begins
 * a frame, visits the tree and renders, in that order, then hands back the recorded draws. The
 * tests of geometry and of switching frames read the sprite's own getters and draw nothing. The
 * texture and frame caches are shared singletons, so the test that fills them empties them before
 * and after.
 */
#include "engine/2d/sprite.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/2d/texture_cache.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/recording_backend.h"
#include "engine/renderer/renderer.h"
#include "picture_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

// A failure is reported at the lines in here, so the text in what has to tell which corner was
// compared. EXPECT_FLOAT_EQ tolerates 4 ULPs, enough for quotients such as 18 / 64.f.
void expectVec2(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
}

// Remembers each drawOver call: the passes of a sprite would be drawn there.
class PassRecorder : public NodeExtension {
public:
    // Keeps a bare pointer: the vector belongs to the test and must still exist whenever the node
    // is drawn.
    explicit PassRecorder(std::vector<Mat4>* calls) : calls_(calls) {}
    void drawOver(Node&, Renderer*, const Mat4& transform, uint32_t) override { calls_->push_back(transform); }

private:
    std::vector<Mat4>* calls_;
};

class SpriteTest : public engine_test::FrameLoopTest {
protected:
    // An override hides the base set-up, so it is called by hand. A failed ASSERT in here is fatal
    // and keeps the test body from running with an unfilled atlas.
    void SetUp() override {
        FrameLoopTest::SetUp();
        atlas = Texture2D::create();
        // Zeroed bytes will do, four for each RGBA8888 pixel: 64 * 32 * 4 = 8192. The tests look
        // at sizes, rectangles and colours of the quads, not at the picture.
        const std::vector<uint8_t> pixels(64 * 32 * 4);
        ASSERT_TRUE(atlas->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 64, 32));
        renderer.setProjection(Mat4::orthographic(0.f, 100.f, 0.f, 100.f, -1.f, 1.f));
    }

    // Draws the tree as one frame with the root at the identity. The returned reference leads to
    // the backend's own list, which starts afresh with each frame: the visibility test reads 1 or
    // 0 from call after call on the same renderer. Read what is needed before drawing again.
    const std::vector<RecordedDraw>& drawTree(Node* root) {
        renderer.beginFrame();
        root->visit(&renderer, Mat4::identity(), 0);
        renderer.render();
        return static_cast<RecordingBackend&>(renderer.getBackend()).getDraws();
    }

    // Filled without the premultiplied flag, so sprites over it get the plain alpha blend and
    // colours not scaled by opacity.
    Texture2D* atlas = nullptr;
    // Stays with the backend it was built with. drawTree casts that one to RecordingBackend
    // unchecked, so a backend of another kind must not be installed here.
    Renderer renderer;
};

// The rectangle is centred in the original size and then moved by the offset. In the trimmed case
// left is (20 - 16) / 2 + 1.5 = 3.5 and bottom is (14 - 8) / 2 - 2 = 1. Flipping in x mirrors the
// trim too, so left becomes 2 - 1.5 = 0.5. With an empty original size the content takes the size
// of the rectangle.
TEST_F(SpriteTest, QuadGeometryAndTextureCoordinatesFollowTheFrame) {
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
        bool flipX, flipY;
        Size content;
        Vec2 bottomLeft, topRight;                 // positions
        // Texture v grows downwards: for Rect(16, 8, 16, 8) the bottom is 16 / 32 = 0.5 and the
        // top 8 / 32 = 0.25. In a rotated frame, going right on screen raises v and going up
        // raises u, so a flip in x swaps the v values and a flip in y the u values.
        Vec2 texBottomLeft, texBottomRight, texTopLeft, texTopRight;
    };
    const Case cases[] = {
        {"whole texture", Rect(0, 0, 64, 32), false, {}, {}, false, false, Size(64, 32), {0, 0}, {64, 32},
         {0, 1}, {1, 1}, {0, 0}, {1, 0}},
        {"a rectangle", Rect(16, 8, 16, 8), false, {}, {}, false, false, Size(16, 8), {0, 0}, {16, 8},
         {0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.25f}, {0.5f, 0.25f}},
        {"trimmed", Rect(2, 4, 16, 8), false, {1.5f, -2}, Size(20, 14), false, false, Size(20, 14), {3.5f, 1},
         {19.5f, 9}, {2 / 64.f, 0.375f}, {18 / 64.f, 0.375f}, {2 / 64.f, 0.125f}, {18 / 64.f, 0.125f}},
        {"trimmed, flipped in x", Rect(2, 4, 16, 8), false, {1.5f, -2}, Size(20, 14), true, false, Size(20, 14),
         {0.5f, 1}, {16.5f, 9}, {18 / 64.f, 0.375f}, {2 / 64.f, 0.375f}, {18 / 64.f, 0.125f}, {2 / 64.f, 0.125f}},
        {"flipped in y", Rect(16, 8, 16, 8), false, {}, {}, false, true, Size(16, 8), {0, 0}, {16, 8},
         {0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.5f}},
        // 10 wide and 20 high on screen; in the texture 20 wide and 10 high, turned clockwise.
        {"rotated", Rect(20, 0, 10, 20), true, {}, {}, false, false, Size(10, 20), {0, 0}, {10, 20},
         {20 / 64.f, 0}, {20 / 64.f, 10 / 32.f}, {40 / 64.f, 0}, {40 / 64.f, 10 / 32.f}},
        {"rotated, flipped in x", Rect(20, 0, 10, 20), true, {}, {}, true, false, Size(10, 20), {0, 0}, {10, 20},
         {20 / 64.f, 10 / 32.f}, {20 / 64.f, 0}, {40 / 64.f, 10 / 32.f}, {40 / 64.f, 0}},
        {"rotated, flipped in y", Rect(20, 0, 10, 20), true, {}, {}, false, true, Size(10, 20), {0, 0}, {10, 20},
         {40 / 64.f, 0}, {40 / 64.f, 10 / 32.f}, {20 / 64.f, 0}, {20 / 64.f, 10 / 32.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite =
            Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, c.rect, c.rotated, c.offset, c.original));
        // ASSERT leaves the whole test, so the cases after a failing one do not run.
        ASSERT_NE(sprite, nullptr);
        // The flips come after the frame, so the quad read below must reflect them without another
        // call in between.
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        EXPECT_EQ(sprite->getContentSize(), c.content);
        const Quad& quad = sprite->getQuad();
        expectVec2(quad.bottomLeft.position, c.bottomLeft, "bottom-left position");
        expectVec2(quad.topRight.position, c.topRight, "top-right position");
        expectVec2(quad.bottomRight.position, {c.topRight.x, c.bottomLeft.y}, "bottom-right position");
        expectVec2(quad.topLeft.position, {c.bottomLeft.x, c.topRight.y}, "top-left position");
        expectVec2(quad.bottomLeft.texCoords, c.texBottomLeft, "bottom-left texture");
        expectVec2(quad.bottomRight.texCoords, c.texBottomRight, "bottom-right texture");
        expectVec2(quad.topLeft.texCoords, c.texTopLeft, "top-left texture");
        expectVec2(quad.topRight.texCoords, c.texTopRight, "top-right texture");
    }
}

// The child is added below its parent, yet its negative global depth moves it to the front of the
// draw list. Opacity cascades as a factor, while each sprite's own colour goes unscaled into its
// quad.
TEST_F(SpriteTest, DrawsItsQuadWithDisplayedColourAndOpacityAtItsGlobalDepth) {
    Sprite* parent = Sprite::createWithTexture(atlas);
    Sprite* child = Sprite::createWithTexture(atlas, Rect(0, 0, 8, 8));
    parent->addChild(child);
    parent->setPosition(50.f, 50.f);
    parent->setOpacity(128);
    child->setColor({255, 100, 0});
    child->setOpacity(200);
    child->setGlobalZOrder(-2.f);
    const std::vector<RecordedDraw>& draws = drawTree(parent);
    ASSERT_EQ(draws.size(), 2u);
    const RecordedDraw& drawnChild = draws[0];  // lower global depth first
    EXPECT_EQ(drawnChild.globalDepth, -2.f);
    EXPECT_EQ(drawnChild.texture, atlas);
    EXPECT_EQ(drawnChild.programName, ProgramCache::kPositionTextureColorNoMvp);
    EXPECT_EQ(drawnChild.blend, BlendFunc::alphaNonPremultiplied());
    EXPECT_EQ(drawnChild.quads.at(0).topRight.color, (Color4B{255, 100, 0, 100}));  // 200 * 128 / 255
    EXPECT_EQ(draws[1].quads.at(0).bottomLeft.color, (Color4B{255, 255, 255, 128}));
    // The parent is centred on (50, 50); the child sits at its origin, centred too.
    expectVec2(draws[1].worldPosition(0, &Quad::bottomLeft), {18.f, 34.f}, "parent corner");
    // The parent's corner is (50 - 32, 50 - 16) = (18, 34). That is the origin for the child,
    // whose half size of 4 leads to (14, 30).
    expectVec2(drawnChild.worldPosition(0, &Quad::bottomLeft), {14.f, 30.f}, "child corner");
}

// With premultiplied alpha each colour channel is scaled by opacity / 255. For opacity 102, 255
// becomes 102, 128 becomes 51.2 and is stored as 51, and 0 stays 0. The blend follows from the
// texture as long as none is set by hand.
TEST_F(SpriteTest, PremultipliedTexturesGetPremultipliedColoursAndBlend) {
    Texture2D* premultiplied = Texture2D::create();
    const uint8_t pixel[4] = {};
    ASSERT_TRUE(premultiplied->initWithData(pixel, 4, PixelFormat::RGBA8888, 1, 1, true));
    Sprite* sprite = Sprite::createWithTexture(premultiplied);
    sprite->setPosition(10.f, 10.f);
    sprite->setColor({255, 128, 0});
    sprite->setOpacity(102);
    const RecordedDraw& draw = drawTree(sprite).at(0);
    EXPECT_EQ(draw.blend, BlendFunc::alphaPremultiplied());
    EXPECT_EQ(draw.quads.at(0).bottomLeft.color, (Color4B{102, 51, 0, 102}));

    sprite->setBlendFunc(BlendFunc::additive());
    // The atlas by itself would call for the non-premultiplied blend, so this shows that
    // setTexture leaves a chosen one alone.
    sprite->setTexture(atlas);  // a blend set by hand stays
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::additive());
}

// Touching counts as overlapping: at x = 132 the left edge is 132 - 32 = 100, still drawn, while
// 133 gives 101. Scaled by 3 the half height is 48, so 120 reaches down to 72. Turned by 90
// degrees the half height is 32 and 125 reaches 93; unturned it is 16 and stops at 109.
TEST_F(SpriteTest, DrawsOnlyWhenItsWorldRectangleOverlapsTheVisibleArea) {
    struct Case {
        const char* name;
        Vec2 position;
        float scale;
        float rotation;
        bool drawn;
    };
    // The sprite is 64 x 32, centred on its position; the visible area is 0..100 both ways.
    const Case cases[] = {
        {"inside", {50, 50}, 1, 0, true},
        {"partly out on the left", {-20, 50}, 1, 0, true},
        {"just touching the right edge", {132, 50}, 1, 0, true},
        {"beyond the right edge", {133, 50}, 1, 0, false},
        {"below the bottom", {50, -17}, 1, 0, false},
        {"above the top, reached by scaling", {50, 120}, 3, 0, true},
        {"above the top, reached by turning", {50, 125}, 1, 90, true},
        {"above the top, not turned", {50, 125}, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::createWithTexture(atlas);
        std::vector<Mat4> passes;
        // The recorder points at passes, which ends with this round of the loop, so the sprite
        // must not be drawn later on.
        sprite->setExtension(std::make_unique<PassRecorder>(&passes));
        sprite->setPosition(c.position);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        const std::size_t drawn = drawTree(sprite).size();
        EXPECT_EQ(drawn, c.drawn ? 1u : 0u);
        ASSERT_EQ(passes.size(), c.drawn ? 1u : 0u);  // passes only over a drawn sprite
        if (c.drawn) {
            // The root is visited with the identity, so the transform handed to the extension
            // equals the sprite's own.
            EXPECT_EQ(passes[0], sprite->getNodeToParentTransform());
        }
    }
}

TEST_F(SpriteTest, ProgramStateDefaultsToTheSharedStandardOne) {
    Sprite* sprite = Sprite::createWithTexture(atlas);
    ProgramState* standard = ProgramCache::getInstance().getProgramState(ProgramCache::kPositionTextureColorNoMvp);
    EXPECT_EQ(sprite->getProgramState(), standard);
    // Made from the same program as the standard state, so only the state object and its uniform
    // tell the two apart.
    ProgramState* custom = ProgramState::create(standard->getProgram());
    custom->setUniformFloat("u_gain", 2.f);
    sprite->setProgramState(custom);
    sprite->setPosition(50.f, 50.f);
    const RecordedDraw& draw = drawTree(sprite).at(0);
    EXPECT_EQ(draw.programState, custom);
    ASSERT_EQ(draw.uniforms.size(), 1u);
    EXPECT_EQ(draw.uniforms[0].values[0], 2.f);
    // Null does not leave the sprite without a state; it brings the shared one back.
    sprite->setProgramState(nullptr);
    EXPECT_EQ(sprite->getProgramState(), standard);
}

TEST_F(SpriteTest, ComesFromFilesTexturesAndNamedFramesOrNotAtAll) {
    test_support::FileSandbox sandbox;
    sandbox.packaged().write("pics/box.png", picture_fixture::png(6, 4, 4, picture_fixture::solidRgba(6, 4, 0, 0, 0, 255)));
    // Earlier tests may have left entries in these singletons, and a cached picture would hide
    // whether the file is really read.
    TextureCache::getInstance().removeAllTextures();
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    test_support::LogCapture log;

    Sprite* fromFile = Sprite::create("pics/box.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getTexture(), TextureCache::getInstance().getTextureForKey("pics/box.png"));
    EXPECT_EQ(fromFile->getContentSize(), Size(6, 4));
    EXPECT_EQ(fromFile->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(fromFile->getSpriteFrame(), nullptr);

    SpriteFrame* frame = SpriteFrame::create(atlas, Rect(1, 1, 2, 2));
    SpriteFrameCache::getInstance().addSpriteFrame(frame, "dot");
    Sprite* fromName = Sprite::createWithSpriteFrameName("dot");
    ASSERT_NE(fromName, nullptr);
    EXPECT_EQ(fromName->getSpriteFrame(), frame);
    EXPECT_EQ(fromName->getTexture(), atlas);

    EXPECT_EQ(Sprite::create("pics/none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    // The exact list shows that null arguments fail silently, and that the successful creations
    // above logged nothing.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"TEXTURE: file not found: pics/none.png",
                                                    "SPRITE: no sprite frame named nothing"}));
    SpriteFrameCache::getInstance().removeAllSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
}

// A sprite without a texture has an empty size and adds no draw, but its children are visited all
// the same. The single draw recorded is the tile's.
TEST_F(SpriteTest, WithoutAPictureItDrawsNothingButHoldsChildren) {
    Sprite* holder = Sprite::create();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getContentSize(), Size());
    Sprite* tile = Sprite::createWithTexture(atlas);
    tile->setPosition(40.f, 40.f);
    holder->addChild(tile);
    const std::vector<RecordedDraw>& draws = drawTree(holder);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, atlas);
}

// The first frame's trim would put the left edge at (8 - 4) / 2 + 1 = 3. After the switch the
// corner is back at 0, so nothing of the old offset or original size remains.
TEST_F(SpriteTest, ANewFrameReplacesTextureRectangleAndTrim) {
    Texture2D* other = Texture2D::create();
    const std::vector<uint8_t> pixels(16 * 16 * 4);
    ASSERT_TRUE(other->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, 16, 16));
    Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, Rect(0, 0, 4, 4), false, {1, 1}, Size(8, 8)));
    SpriteFrame* next = SpriteFrame::create(other, Rect(8, 8, 8, 8), true);
    sprite->setSpriteFrame(next);
    EXPECT_EQ(sprite->getTexture(), other);
    EXPECT_EQ(sprite->getSpriteFrame(), next);
    EXPECT_EQ(sprite->getTextureRect(), Rect(8, 8, 8, 8));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    expectVec2(sprite->getQuad().bottomLeft.position, {0, 0}, "no trim left");
    sprite->setSpriteFrame(nullptr);  // ignored
    EXPECT_EQ(sprite->getSpriteFrame(), next);
    // Giving a bare rectangle also clears the rotation and takes the content size from that
    // rectangle.
    sprite->setTextureRect(Rect(0, 0, 2, 3));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 3));
    EXPECT_FALSE(sprite->isTextureRectRotated());
}

}  // namespace
