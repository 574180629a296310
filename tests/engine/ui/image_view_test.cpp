/*
 * Loads a real picture into image views and checks what they take from it: texture, size, the quad
 * they submit, and the points that count as touched. The fixture starts each test with an empty
 * texture cache and a packaged 60 by 30 picture, and draws go to a recorder instead of a screen.
 * The hit-test hook is static and so shared between views. It is cleared after each test, because
 * the lambdas installed here refer to locals of the test that set them.
 */
#include "engine/ui/image_view.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../2d/picture_fixture.h"
#include "../2d/recorded_drawing.h"
#include "engine/2d/texture_cache.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "touch_fixture.h"

namespace {

using namespace engine;

class ImageViewTest : public engine_test::TouchTest {
protected:
    void SetUp() override {
        TouchTest::SetUp();
        // The cache is a singleton that outlives a test. A texture left in it under the same key
        // could be handed out instead of the file written below.
        TextureCache::getInstance().removeAllTextures();
        sandbox.packaged().write("ui/button.png",
                                 picture_fixture::png(60, 30, 4, picture_fixture::solidRgba(60, 30, 1, 2, 3, 255)));
        drawing.setProjection(Mat4::orthographic(0.f, 640.f, 0.f, 960.f, -1.f, 1.f));
    }
    void TearDown() override {
        ui::ImageView::setHitTestHook(nullptr);
        TouchTest::TearDown();
        TextureCache::getInstance().removeAllTextures();
    }

    test_support::FileSandbox sandbox;
    engine_test::RecordedDrawing drawing;
};

TEST_F(ImageViewTest, ShowsThePictureAtItsNaturalSize) {
    ui::ImageView* view = ui::ImageView::create("ui/button.png");
    Texture2D* texture = TextureCache::getInstance().getTextureForKey("ui/button.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(view->getTexture(), texture);
    EXPECT_EQ(view->getTextureFile(), "ui/button.png");
    EXPECT_EQ(view->getContentSize(), Size(60, 30));
    EXPECT_TRUE(view->getChildren().empty());  // the picture is not a child

    view->setPosition(200.f, 100.f);  // centre anchor: the picture spans (170, 85)..(230, 115)
    view->setOpacity(100);
    view->setColor(Color3B{255, 0, 0});
    view->setGlobalZOrder(4.f);
    const std::vector<RecordedDraw>& draws = drawing.draw(view);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, texture);
    EXPECT_EQ(draws[0].globalDepth, 4.f);
    ASSERT_EQ(draws[0].quads.size(), 1u);
    EXPECT_EQ(draws[0].worldPosition(0, &Quad::bottomLeft), Vec2(170.f, 85.f));
    EXPECT_EQ(draws[0].worldPosition(0, &Quad::topRight), Vec2(230.f, 115.f));
    // Opacity and colour travel apart: setColor keeps the opacity set before it, and the red stays
    // 255 instead of being scaled by 100.
    EXPECT_EQ(draws[0].quads[0].topLeft.color, (Color4B{255, 0, 0, 100}));
}

TEST_F(ImageViewTest, MissingPictureShowsNothing) {
    test_support::LogCapture log;
    ui::ImageView* view = ui::ImageView::create("ui/button.png");
    // A failed load does not keep the old picture: texture and size are dropped and nothing is
    // drawn. The view stays usable, and a later load brings it back.
    EXPECT_FALSE(view->loadTexture("ui/none.png"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"TEXTURE: file not found: ui/none.png"});
    EXPECT_EQ(view->getTexture(), nullptr);
    EXPECT_EQ(view->getContentSize(), Size(0, 0));
    EXPECT_TRUE(drawing.draw(view).empty());
    EXPECT_TRUE(view->loadTexture("ui/button.png"));
    EXPECT_EQ(view->getContentSize(), Size(60, 30));
}

TEST_F(ImageViewTest, TouchOnThePictureClaimsAndClicks) {
    ui::ImageView* view = ui::ImageView::create("ui/button.png");
    view->setPosition(200.f, 100.f);
    view->setTouchEnabled(true);
    int clicks = 0;
    view->addClickEventListener([&clicks](ui::Widget*) { ++clicks; });
    scene->addChild(view);

    // The picture ends at x = 230, so 225 is inside and the 235 of the second tap is 5 units past
    // the edge.
    tap(Vec2(225, 110));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(passedThrough.empty());
    tap(Vec2(235, 110));  // beside the picture
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(passedThrough, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ImageViewTest, HookDecidesTheHitTestWithTheStandardAnswerInHand) {
    ui::ImageView* view = ui::ImageView::create("ui/button.png");
    view->setAnchorPoint(Vec2(0.f, 0.f));
    view->setPosition(100.f, 100.f);
    view->setTouchEnabled(true);
    scene->addChild(view);

    // Like a picture whose left half is transparent: only node x >= 30 counts.
    struct Call {
        const ui::ImageView* view;
        Vec2 world;
        bool standard;
    };
    std::vector<Call> calls;
    ui::ImageView::setHitTestHook([&calls](const ui::ImageView& hooked, Vec2 world, bool standard) {
        calls.push_back({&hooked, world, standard});
        // The node's corner sits at (100, 100), so world x 140 is node x 40 and passes, while 110
        // is node x 10 and is refused. At 300 the standard answer is already false.
        return standard && hooked.convertToNodeSpace(world).x >= 30.f;
    });
    EXPECT_TRUE(view->hitTest(Vec2(140, 110)));
    EXPECT_FALSE(view->hitTest(Vec2(110, 110)));
    EXPECT_FALSE(view->hitTest(Vec2(300, 110)));
    // The hook is asked even when the standard test has said no, so a hook has to combine that
    // answer itself.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].view, view);
    EXPECT_EQ(calls[0].world, Vec2(140, 110));
    EXPECT_TRUE(calls[1].standard);
    EXPECT_FALSE(calls[2].standard);

    tap(Vec2(110, 110));  // the "transparent" half: the touch goes below
    EXPECT_EQ(passedThrough, (std::vector<std::string>{"began", "ended"}));
    passedThrough.clear();
    tap(Vec2(140, 110));
    EXPECT_TRUE(passedThrough.empty());

    ui::ImageView::setHitTestHook(nullptr);
    EXPECT_TRUE(view->hitTest(Vec2(110, 110)));
    // A plain widget never asks the hook.
    calls.clear();
    ui::ImageView::setHitTestHook([&calls](const ui::ImageView&, Vec2, bool) {
        calls.push_back({});
        // A constant false would make the plain widget's hit test below fail if the hook were
        // consulted.
        return false;
    });
    ui::Widget* plain = ui::Widget::create();
    plain->setContentSize(Size(10, 10));
    EXPECT_TRUE(plain->hitTest(plain->convertToWorldSpace(Vec2(5, 5))));
    EXPECT_TRUE(calls.empty());
}

}  // namespace
