/*
 * Builds labels from a generated font file and checks their measured size, the texture that holds
 * the rendered text, and the quad they draw. The fixture puts the font in the packaged files
 * before a test body runs, because labels load it by path. Size and texture are read straight from
 * the label, without stepping a frame, so the tests expect setters to take effect at once. For
 * drawing, the label or its parent goes through the shared recording helper, and the recorded
 * draws are compared with values worked out from the label's position, anchor and size.
 */
#include "engine/2d/label_ttf.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../base/frame_loop_fixture.h"
#include "engine/renderer/program_cache.h"
#include "font_fixture.h"
#include "recorded_drawing.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

class TrueTypeLabelTest : public engine_test::FrameLoopTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, and the font has to be written before the test body,
        // where the labels are created.
        FrameLoopTest::SetUp();
        sandbox.packaged().write("font/game.ttf", font_fixture::trueTypeFontBytes());
    }

    test_support::FileSandbox sandbox;
    engine_test::RecordedDrawing drawing;
};

TEST_F(TrueTypeLabelTest, AutomaticSizeFollowsTheText) {
    TrueTypeLabel* label = TrueTypeLabel::create("Load", "font/game.ttf", 24.f);
    ASSERT_TRUE(label->hasFont());
    const Size short_ = label->getContentSize();
    EXPECT_GT(short_.width, 0.f);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    label->setString("Loading...");
    EXPECT_EQ(label->getString(), "Loading...");
    EXPECT_GT(label->getContentSize().width, short_.width);
    EXPECT_EQ(label->getContentSize().height, short_.height);
    label->setString("Load\nLoad");
    // A line break adds a second line of the same text, so the width stays that of one "Load" and
    // the height becomes exactly two lines.
    EXPECT_EQ(label->getContentSize(), Size(short_.width, 2.f * short_.height));
    label->setFontSize(48.f);
    EXPECT_GT(label->getContentSize().height, 2.f * short_.height);
    // Explicit dimensions replace the measured size, and the texture takes the same 300 by 120
    // instead of fitting the text.
    label->setDimensions(Size(300, 120));
    EXPECT_EQ(label->getContentSize(), Size(300, 120));
    EXPECT_EQ(label->getTexture()->getContentSize(), Size(300, 120));
}

TEST_F(TrueTypeLabelTest, PictureIsRemadeOnlyWhenItWouldChange) {
    TrueTypeLabel* label = TrueTypeLabel::create("Retry", "font/game.ttf", 24.f);
    Texture2D* picture = label->getTexture();
    ASSERT_NE(picture, nullptr);

    // These setters repeat the values the label already has, including its defaults for dimensions
    // and alignment, so the texture must stay the same object. Text colour, node colour and
    // opacity do change, but they are applied when drawing and need no new texture.
    label->setString("Retry");
    label->setFontSize(24.f);
    label->setDimensions(Size());
    label->setHorizontalAlignment(TextHAlignment::Left);
    label->setVerticalAlignment(TextVAlignment::Top);
    label->setTextColor(Color4B{255, 0, 0, 255});
    label->setColor(Color3B{0, 255, 0});
    label->setOpacity(10);
    EXPECT_EQ(label->getTexture(), picture);

    struct Change {
        const char* name;
        void (*apply)(TrueTypeLabel*);
    };
    // The changes add up on one label, so the alignment cases run with the 200 by 50 box set
    // before them. The font case passes the path already in use and still expects a new texture.
    const std::vector<Change> changes = {
        {"text", [](TrueTypeLabel* l) { l->setString("Retry!"); }},
        {"size", [](TrueTypeLabel* l) { l->setFontSize(30.f); }},
        {"dimensions", [](TrueTypeLabel* l) { l->setDimensions(Size(200, 50)); }},
        {"horizontal alignment", [](TrueTypeLabel* l) { l->setHorizontalAlignment(TextHAlignment::Center); }},
        {"vertical alignment", [](TrueTypeLabel* l) { l->setVerticalAlignment(TextVAlignment::Bottom); }},
        {"font", [](TrueTypeLabel* l) { l->setFontFile("font/game.ttf"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Holding the old texture keeps its address occupied; otherwise a new texture could be
        // allocated there and compare equal.
        RefPtr<Texture2D> before(label->getTexture());
        change.apply(label);
        EXPECT_NE(label->getTexture(), before.get());
    }
}

TEST_F(TrueTypeLabelTest, DrawsOneTintedQuadOverItsContent) {
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B{255, 255, 0});
    TrueTypeLabel* label = TrueTypeLabel::create("Hi", "font/game.ttf", 24.f);
    parent->addChild(label);
    label->setTextColor(Color4B{255, 128, 255, 200});
    label->setPosition(320.f, 100.f);
    label->setAnchorPoint(Vec2(0.5f, 0.f));
    label->setGlobalZOrder(2.f);
    const Size size = label->getContentSize();

    const std::vector<RecordedDraw>& draws = drawing.draw(parent);
    ASSERT_EQ(draws.size(), 1u);
    const RecordedDraw& draw = draws[0];
    EXPECT_EQ(draw.texture, label->getTexture());
    EXPECT_EQ(draw.programName, ProgramCache::kPositionTextureColorNoMvp);
    EXPECT_EQ(draw.blend, BlendFunc::alphaNonPremultiplied());
    EXPECT_EQ(draw.globalDepth, 2.f);
    ASSERT_EQ(draw.quads.size(), 1u);
    // With the anchor at (0.5, 0), the position is the middle of the bottom edge: x runs half a
    // width to either side of 320 and y starts at 100.
    EXPECT_EQ(draw.worldPosition(0, &Quad::bottomLeft), Vec2(320.f - size.width / 2.f, 100.f));
    EXPECT_EQ(draw.worldPosition(0, &Quad::topRight), Vec2(320.f + size.width / 2.f, 100.f + size.height));
    EXPECT_EQ(draw.quads[0].topLeft.texCoords, Vec2(0.f, 0.f));
    EXPECT_EQ(draw.quads[0].bottomRight.texCoords, Vec2(1.f, 1.f));
    // The parent's (255, 255, 0) multiplies the text colour (255, 128, 255) channel by channel to
    // give (255, 128, 0), while alpha 200 comes from the text colour.
    EXPECT_EQ(draw.quads[0].topRight.color, (Color4B{255, 128, 0, 200}));
}

TEST_F(TrueTypeLabelTest, MissingFontLogsAndDrawsNothingUntilTheFileArrives) {
    test_support::LogCapture log;
    TrueTypeLabel* label = TrueTypeLabel::create("Hello", "font/later.ttf", 24.f);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"LABEL: cannot load font font/later.ttf"});
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    // Text and size set without a font are kept, so they apply once a font loads.
    label->setString("Still nothing");
    label->setFontSize(30.f);
    EXPECT_EQ(label->getString(), "Still nothing");
    EXPECT_TRUE(drawing.draw(label).empty());

    sandbox.packaged().write("font/later.ttf", font_fixture::trueTypeFontBytes());
    // The path is the one that failed before, so setting it again must retry the load rather than
    // return early as unchanged.
    label->setFontFile("font/later.ttf");
    EXPECT_TRUE(label->hasFont());
    EXPECT_GT(label->getContentSize().width, 0.f);
    EXPECT_EQ(drawing.draw(label).size(), 1u);
}

// Unlike the missing font case, the font is loaded here; there is just nothing to render.
TEST_F(TrueTypeLabelTest, EmptyTextHasNoPictureAndNoSize) {
    TrueTypeLabel* label = TrueTypeLabel::create("", "font/game.ttf", 24.f);
    EXPECT_TRUE(label->hasFont());
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_TRUE(drawing.draw(label).empty());
}

}  // namespace
