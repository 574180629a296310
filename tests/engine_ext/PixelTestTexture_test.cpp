/*
 * Checks hit testing by picture pixels, from the stored copy of a texture's pixels up to a point
 * tested against an image view. A texture flagged before its data is set keeps a readable copy,
 * and a list of registered paths decides which textures the cache flags as it creates them. Order
 * therefore matters twice: flag before data, and register before loading. The hooks and the cache
 * are shared by the whole process, so each fixture installs them in SetUp and takes its hooks out
 * again in TearDown.
 */
#include "PixelTestTexture.h"

#include <gtest/gtest.h>

#include "engine/renderer/image.h"
#include "engine/base/release_pool.h"
#include "engine/platform/file_utils.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "engine/2d/node.h"

namespace {

using engine::Color4B;
using engine::Texture2D;
using engine::TextureCache;

// A 100 x 50 picture whose pixel (column c, row r from the top) is (c, r, 7, alpha).
std::vector<uint8_t> gradientPixels(int w, int h, uint8_t alpha) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4));
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Rows follow one another without padding, four bytes a pixel: at w = 100, column 10
            // of row 40 starts at byte (40 * 100 + 10) * 4 = 16040.
            uint8_t* p = &pixels[static_cast<size_t>((r * w + c) * 4)];
            // Column and row must fit a byte for a colour to name its pixel, so w and h may be at
            // most 256.
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(r);
            p[2] = 7;
            p[3] = alpha;
        }
    return pixels;
}

class PixelTestTextures : public ::testing::Test {
protected:
    void SetUp() override { pixel_test::installPixelTestTextures(); }
    void TearDown() override {
        // The cache is a singleton, so a picture left in it would be handed to the next test with
        // its old flag.
        TextureCache::getInstance().removeAllTextures();
        TextureCache::getInstance().setTextureCreatedHook(nullptr);
        engine::ReleasePool::getInstance().drain();
    }
    // The flag goes on before initWithData because the pixel copy is made only while data is being
    // set.
    Texture2D* flaggedTexture(int w, int h) {
        Texture2D* texture = Texture2D::create();
        pixel_test::setNeedPixelTest(*texture, true);
        const auto pixels = gradientPixels(w, h, 255);
        // An ASSERT would not compile here, since it returns without a value; a failure is
        // recorded and the test goes on.
        EXPECT_TRUE(texture->initWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, w, h));
        return texture;
    }
};

struct PointCase {
    int x, y;
    Color4B color;
};

// Column is x, except that x = w falls back to w - 1; row is h - y, with y = 0 read as 1. In a 100
// x 50 picture (10, 10) gives column 10, row 40. Both ends of each range are accepted, so x may be
// 0 to 100 and y 0 to 50, and one step beyond has no pixel.
TEST_F(PixelTestTextures, ReadsCountUpFromTheBottomEdge) {
    Texture2D* texture = flaggedTexture(100, 50);
    const PointCase cases[] = {
        {0, 50, {0, 0, 7, 255}},     // top-left
        {100, 1, {99, 49, 7, 255}},  // bottom-right: x = w is the last column
        {99, 0, {99, 49, 7, 255}},   // y = 0 reads as 1
        {10, 10, {10, 40, 7, 255}},
        {100, 50, {99, 0, 7, 255}},
        {101, 10, pixel_test::kNoPixelColor},
        {10, 51, pixel_test::kNoPixelColor},
        {-1, 10, pixel_test::kNoPixelColor},
        {10, -1, pixel_test::kNoPixelColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(pixel_test::getColor4BByPoint(*texture, c.x, c.y), c.color);
    }
}

TEST_F(PixelTestTextures, UnflaggedOrLateFlaggedTexturesHaveNoPixels) {
    Texture2D* plain = Texture2D::create();
    const auto pixels = gradientPixels(4, 4, 0);
    ASSERT_TRUE(plain->initWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, 4, 4));
    EXPECT_EQ(pixel_test::getColor4BByPoint(*plain, 1, 1), pixel_test::kNoPixelColor);
    // Setting the flag does not fetch pixels back from the texture; the copy needs another
    // initWithData.
    pixel_test::setNeedPixelTest(*plain, true);  // after the data: still no copy
    EXPECT_EQ(pixel_test::getColor4BByPoint(*plain, 1, 1), pixel_test::kNoPixelColor);
    ASSERT_TRUE(plain->initWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, 4, 4));
    EXPECT_EQ(pixel_test::getColor4BByPoint(*plain, 1, 1).a, 0);  // data set again: copied
}

TEST_F(PixelTestTextures, RgbPicturesAreCopiedOpaqueAndOtherFormatsNotAtAll) {
    Texture2D* rgb = Texture2D::create();
    pixel_test::setNeedPixelTest(*rgb, true);
    const uint8_t rgbPixels[] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(rgb->initWithData(rgbPixels, sizeof rgbPixels, engine::PixelFormat::RGB888, 2, 1));
    // In a 2 x 1 picture x = 1 is the second column and y = 1 the single row, so bytes 4, 5, 6 are
    // read and alpha is filled in as 255.
    EXPECT_EQ(pixel_test::getColor4BByPoint(*rgb, 1, 1), (Color4B{4, 5, 6, 255}));

    Texture2D* alphaOnly = Texture2D::create();
    pixel_test::setNeedPixelTest(*alphaOnly, true);
    const uint8_t coverage[] = {0, 0, 0, 0};
    ASSERT_TRUE(alphaOnly->initWithData(coverage, sizeof coverage, engine::PixelFormat::A8, 2, 2));
    EXPECT_EQ(pixel_test::getColor4BByPoint(*alphaOnly, 0, 0), pixel_test::kNoPixelColor);
}

class PixelTestRegistration : public PixelTestTextures {
protected:
    void SetUp() override {
        // The hook has to be in place before the tests load pictures, so the base fixture is set
        // up first.
        PixelTestTextures::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
        engine::Image image;
        // Alpha 0 throughout lets a test recognise a pixel that was really copied from the file.
        ASSERT_TRUE(image.initWithRawData(gradientPixels(8, 8, 0), 8, 8, engine::PixelFormat::RGBA8888));
        sandbox.packaged().makeDirectory("ui/background");
        ASSERT_TRUE(image.saveToPNG(sandbox.packaged().path() + "ui/background/startBg.png"));
        ASSERT_TRUE(image.saveToPNG(sandbox.packaged().path() +
                                    "ui/background/startBg_0123456789abcdef0123456789abcdef.png"));
        ASSERT_TRUE(image.saveToPNG(sandbox.packaged().path() + "ui/other.png"));
    }
    test_support::FileSandbox sandbox;
};

TEST_F(PixelTestRegistration, OnlyTheExactRegisteredTextFlags) {
    TextureCache& cache = TextureCache::getInstance();
    // The text is kept as given: no path is resolved or tidied before it is compared.
    pixel_test::addNeedPixelTestPath(cache, "ui/background/startBg.png");
    EXPECT_TRUE(pixel_test::checkNeedPixelTest(cache, "ui/background/startBg.png"));
    EXPECT_FALSE(pixel_test::checkNeedPixelTest(cache, sandbox.packaged().path() + "ui/background/startBg.png"));

    // The same picture, or a versioned copy of it, under any other text stays unflagged.
    const std::string others[] = {
        sandbox.packaged().path() + "ui/background/startBg.png",
        "./ui/background/startBg.png",
        "ui/background//startBg.png",
        "ui/background/startBg_0123456789abcdef0123456789abcdef.png",
    };
    for (const std::string& other : others) {
        SCOPED_TRACE(other);
        Texture2D* texture = cache.addImage(other);
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(pixel_test::isNeedPixelTest(*texture));
        // Emptying the cache makes the next text create its own texture, and keeps the exact text
        // at the end from meeting one made without the flag.
        cache.removeAllTextures();
    }

    Texture2D* exact = cache.addImage("ui/background/startBg.png");
    ASSERT_NE(exact, nullptr);
    EXPECT_TRUE(pixel_test::isNeedPixelTest(*exact));
    // Reading a pixel shows more than the flag does: the texture was flagged before its data was
    // set, or there would be no copy.
    EXPECT_EQ(pixel_test::getColor4BByPoint(*exact, 3, 3).a, 0);
}

TEST_F(PixelTestRegistration, RegisteringALoadedPictureWaitsForAReload) {
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* before = cache.addImage("ui/other.png");
    ASSERT_NE(before, nullptr);
    pixel_test::addNeedPixelTestPath(cache, "ui/other.png");
    // The second addImage returns the cached texture, and registering does not reach back to flag
    // it.
    EXPECT_FALSE(pixel_test::isNeedPixelTest(*cache.addImage("ui/other.png")));
    // With the entry gone, the next addImage creates a new texture and the registered path is
    // looked up then.
    cache.removeTextureForKey("ui/other.png");
    EXPECT_TRUE(pixel_test::isNeedPixelTest(*cache.addImage("ui/other.png")));
}

}  // namespace

namespace {

// A 20 x 10 image view whose left half is fully transparent, inside a parent moved
// and scaled, so the point goes through the world-to-node transform.
class PixelTestedImageView : public ::testing::Test {
protected:
    void SetUp() override {
        pixel_test::installPixelTestTextures();
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
        std::vector<uint8_t> pixels(20 * 10 * 4, 255);
        // Clears the alpha byte of columns 0 to 9; for column 0 of row 1 that is byte (1 * 20 + 0)
        // * 4 + 3 = 83.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) pixels[static_cast<size_t>((r * 20 + c) * 4 + 3)] = 0;
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels, 20, 10, engine::PixelFormat::RGBA8888));
        sandbox.packaged().makeDirectory("ui");
        ASSERT_TRUE(image.saveToPNG(sandbox.packaged().path() + "ui/round.png"));
        // Both files hold the same pixels, so only the registration of one can make their hit
        // tests differ.
        ASSERT_TRUE(image.saveToPNG(sandbox.packaged().path() + "ui/square.png"));
        pixel_test::addNeedPixelTestPath(TextureCache::getInstance(), "ui/round.png");
    }
    void TearDown() override {
        engine::ui::ImageView::setHitTestHook(nullptr);
        TextureCache::getInstance().setTextureCreatedHook(nullptr);
    }
    engine::ui::ImageView* viewOf(const std::string& file) {
        engine::Node* parent = engine::Node::create();
        parent->setPosition(100, 200);
        parent->setScale(2.f);
        engine::ui::ImageView* view = engine::ui::ImageView::create(file);
        view->setAnchorPoint({0, 0});
        parent->addChild(view);
        // Holding the parent keeps the tree alive for the test after this method returns a bare
        // pointer.
        parents.emplace_back(parent);
        return view;
    }
    test_support::FileSandbox sandbox;
    test_support::Stage stage;
    std::vector<engine::RefPtr<engine::Node>> parents;
};

TEST_F(PixelTestedImageView, TransparentPixelsAreNotHit) {
    engine::ui::ImageView* round = viewOf("ui/round.png");
    ASSERT_TRUE(pixel_test::isNeedPixelTest(*round->getTexture()));
    EXPECT_FALSE(round->hitTest({100 + 2 * 5, 200 + 2 * 5}));   // node (5, 5): transparent
    EXPECT_TRUE(round->hitTest({100 + 2 * 15, 200 + 2 * 5}));   // node (15, 5): opaque
    EXPECT_FALSE(round->hitTest({100 + 2 * 25, 200 + 2 * 5}));  // outside the content
}

TEST_F(PixelTestedImageView, UnflaggedPicturesAreHitAnywhereInside) {
    engine::ui::ImageView* square = viewOf("ui/square.png");
    ASSERT_FALSE(pixel_test::isNeedPixelTest(*square->getTexture()));
    // The same transparent node point (5, 5) that misses on the registered picture.
    EXPECT_TRUE(square->hitTest({100 + 2 * 5, 200 + 2 * 5}));
    // World x 99 is node x (99 - 100) / 2 = -0.5, just left of the view.
    EXPECT_FALSE(square->hitTest({100 - 1, 200 + 2 * 5}));
}

}  // namespace
