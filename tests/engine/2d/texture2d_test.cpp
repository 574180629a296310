/*
 * Tests Texture2D with no GL context, where it still keeps size, format and alpha flag but has the
 * GL name 0. Pixel data goes in through initWithData or an Image; data that does not fit the
 * stated size is refused with a log line and changes nothing. An extension set on the texture is
 * told of accepted data only, after the texture has taken on the new size. Textures are not
 * released by hand, so the fixture drains the release pool after each test.
 */
#include "engine/renderer/texture2d.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "engine/base/release_pool.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// Remembers what each pixel-data call handed over, and what the texture said at that moment.
class RecordingExtension : public TextureExtension {
public:
    // A copy of what one call showed, kept so that it can be compared after later calls have
    // changed the texture.
    struct Call {
        std::vector<uint8_t> bytes;
        int width;
        int height;
        PixelFormat format;
    };
    explicit RecordingExtension(std::vector<Call>* calls) : calls_(calls) {}
    // Size and format are read from the texture, as they are not passed in; this is what shows
    // that they were set before the call.
    void onPixelDataSet(Texture2D& texture, const uint8_t* data, std::size_t length) override {
        calls_->push_back({std::vector<uint8_t>(data, data + length), texture.getPixelsWide(),
                           texture.getPixelsHigh(), texture.getPixelFormat()});
    }

private:
    std::vector<Call>* calls_;
};

class Texture2DTest : public ::testing::Test {
protected:
    void TearDown() override { ReleasePool::getInstance().drain(); }
};

TEST_F(Texture2DTest, WithoutContextKnowsItsSizeAndFormatButHasNoGLTexture) {
    Image image;
    // RGB888 takes three bytes a pixel, so 5 x 3 needs 45.
    ASSERT_TRUE(image.initWithRawData(std::vector<uint8_t>(5 * 3 * 3, 7), 5, 3, PixelFormat::RGB888));
    Texture2D* texture = Texture2D::createWithImage(image);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 5);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    EXPECT_EQ(texture->getContentSize(), Size(5.f, 3.f));
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGB888);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getGLName(), 0u);
    EXPECT_TRUE(texture->isSmoothFiltering());
}

// 2 x 2 RGBA8888 needs 16 bytes, one more than there are. A width of 0 is refused although no
// bytes would be needed, and null data is refused whatever length is claimed. 5 x 3 in A8 needs
// exactly 15 and passes.
TEST_F(Texture2DTest, RefusesDataShorterThanItsSize) {
    test_support::LogCapture log;
    Texture2D* texture = Texture2D::create();
    const std::vector<uint8_t> bytes(15);
    EXPECT_FALSE(texture->initWithData(bytes.data(), bytes.size(), PixelFormat::RGBA8888, 2, 2));
    EXPECT_FALSE(texture->initWithData(bytes.data(), bytes.size(), PixelFormat::A8, 0, 4));
    EXPECT_FALSE(texture->initWithData(nullptr, 16, PixelFormat::RGBA8888, 2, 2));
    EXPECT_EQ(texture->getPixelsWide(), 0);  // nothing taken from a refused call
    EXPECT_TRUE(texture->initWithData(bytes.data(), bytes.size(), PixelFormat::A8, 5, 3, true));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"TEXTURE: 15 bytes do not make a 2 x 2 texture",
                                                    "TEXTURE: 15 bytes do not make a 0 x 4 texture",
                                                    "TEXTURE: 16 bytes do not make a 2 x 2 texture"}));
    // An empty image yields no texture at all. This comes after the log comparison, so anything
    // logged here is not compared.
    EXPECT_EQ(Texture2D::createWithImage(Image()), nullptr);
}

// Too much data is accepted, but the extension gets only the 2 * 1 * 3 = 6 bytes that belong to
// the picture. The third call offers 3 bytes where 4 are needed, so it is refused and the
// extension hears nothing.
TEST_F(Texture2DTest, ExtensionSeesEveryPixelDataSetWithTheNewSizeInPlace) {
    std::vector<RecordingExtension::Call> calls;
    Texture2D* texture = Texture2D::create();
    texture->setExtension(std::make_unique<RecordingExtension>(&calls));
    const std::vector<uint8_t> first = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> second = {9, 9, 9, 8, 8, 8, 7};  // one byte more than 2 x 1 RGB
    ASSERT_TRUE(texture->initWithData(first.data(), first.size(), PixelFormat::RGBA8888, 1, 2));
    ASSERT_TRUE(texture->initWithData(second.data(), second.size(), PixelFormat::RGB888, 2, 1));
    const uint8_t tooShort[3] = {};
    EXPECT_FALSE(texture->initWithData(tooShort, 3, PixelFormat::RGBA8888, 1, 1));

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].bytes, first);
    EXPECT_EQ(calls[0].width, 1);
    EXPECT_EQ(calls[0].height, 2);
    EXPECT_EQ(calls[0].format, PixelFormat::RGBA8888);
    EXPECT_EQ(calls[1].bytes, (std::vector<uint8_t>{9, 9, 9, 8, 8, 8}));  // only the pixels
    EXPECT_EQ(calls[1].format, PixelFormat::RGB888);
    EXPECT_NE(texture->getExtension(), nullptr);
}

}  // namespace
