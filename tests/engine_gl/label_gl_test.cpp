// Bitmap-font glyphs drawn for real: each glyph shows its own region of the page picture
// where the layout puts it, tinted by the label's colour.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "../engine/2d/picture_fixture.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/texture_cache.h"
#include "gl_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

// An 8 x 4 page: the left half white (glyph "A"), the right half blue (glyph "B").
std::string pagePicture() {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t redGreen = x < 4 ? 255 : 0;
            pixels.insert(pixels.end(), {redGreen, redGreen, 255, 255});
        }
    return picture_fixture::png(8, 4, 4, pixels);
}

class BitmapFontLabelGLTest : public gl_fixture::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        TextureCache::getInstance().removeAllTextures();
        sandbox.packaged().write("font/page.png", pagePicture());
        sandbox.packaged().write("font/gl.fnt",
                                 "common lineHeight=4 base=4 scaleW=8 scaleH=4 pages=1\n"
                                 "page id=0 file=\"page.png\"\n"
                                 "char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 page=0\n"
                                 "char id=66 x=4 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=6 page=0\n");
    }
    void TearDown() override {
        GLTest::TearDown();
        TextureCache::getInstance().removeAllTextures();
    }

    // The pixel at (x, y) in world units, y up.
    Color4B pixelAt(const Image& frame, int x, int y) { return frame.pixelAt(x, gl_fixture::kHeight - 1 - y); }

    test_support::FileSandbox sandbox;
};

TEST_F(BitmapFontLabelGLTest, GlyphsShowTheirRegionsWhereTheLayoutPutsThem) {
    BitmapFontLabel* label = BitmapFontLabel::create("BAB", "font/gl.fnt");
    ASSERT_TRUE(label->hasFont());
    label->getPageTexture(0)->setSmoothFiltering(false);
    label->setAnchorPoint(Vec2(0.f, 0.f));
    label->setPosition(10.f, 10.f);
    label->setScale(2.f);
    label->setColor(Color3B{255, 0, 255});

    renderer.beginFrame();
    label->visit(&renderer, Mat4(), 0);
    renderer.render();
    const Image frame = readBack();
    // B at 10..18, A at 22..30, B at 30..38 (advances 6, 4 scaled by 2); rows 10..18.
    const Color4B magenta{255, 0, 255, 255};
    const Color4B blue{0, 0, 255, 255};
    const Color4B black{0, 0, 0, 255};
    EXPECT_EQ(pixelAt(frame, 11, 11), blue);
    EXPECT_EQ(pixelAt(frame, 17, 17), blue);
    EXPECT_EQ(pixelAt(frame, 20, 14), black);  // the gap B's longer advance leaves
    EXPECT_EQ(pixelAt(frame, 23, 14), magenta);  // white glyph, tinted
    EXPECT_EQ(pixelAt(frame, 29, 14), magenta);
    EXPECT_EQ(pixelAt(frame, 31, 14), blue);
    EXPECT_EQ(pixelAt(frame, 37, 17), blue);
    EXPECT_EQ(pixelAt(frame, 39, 14), black);
    EXPECT_EQ(pixelAt(frame, 14, 19), black);
}

}  // namespace
