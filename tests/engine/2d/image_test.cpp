/*
 * Checks Image: decoding PNG and JPEG, loading by search path, taking raw pixels, and writing PNG
 * again. Pictures are encoded in memory by the fixture, or written into a sandbox directory when
 * the file path matters, and then read back through pixelAt or getData. Failures are expected to
 * return false and log a line, so those tests capture the log and compare it. Pixel data is
 * tightly packed with the top row first.
 */
#include "engine/renderer/image.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "engine/platform/file_utils.h"
#include "picture_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

// Encoded pictures are held in strings, hence the cast; the last argument is the name that would
// appear in a log line.
bool decode(Image& image, const std::string& file) {
    return image.initWithImageData(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "fixture");
}

// Grey input is widened to three equal channels, and an alpha channel in the input decides between
// RGBA8888 and RGB888. A format without alpha reads back as 255, so the grey value 7 becomes (7,
// 7, 7, 255).
TEST(ImageTest, DecodesPngLayoutsToRgbaOrRgb) {
    struct Case {
        const char* name;
        int channels;
        std::vector<uint8_t> pixels;   // 2 x 1, as written
        PixelFormat format;
        Color4B left, right;           // as read back
    };
    const std::vector<Case> cases = {
        {"rgba", 4, {10, 20, 30, 40, 250, 240, 230, 0}, PixelFormat::RGBA8888, {10, 20, 30, 40}, {250, 240, 230, 0}},
        {"rgb", 3, {1, 2, 3, 4, 5, 6}, PixelFormat::RGB888, {1, 2, 3, 255}, {4, 5, 6, 255}},
        {"grey widened", 1, {7, 200}, PixelFormat::RGB888, {7, 7, 7, 255}, {200, 200, 200, 255}},
        {"grey with alpha", 2, {9, 128, 99, 0}, PixelFormat::RGBA8888, {9, 9, 9, 128}, {99, 99, 99, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        ASSERT_TRUE(decode(image, picture_fixture::png(2, 1, c.channels, c.pixels)));
        EXPECT_EQ(image.getWidth(), 2);
        EXPECT_EQ(image.getHeight(), 1);
        EXPECT_EQ(image.getPixelFormat(), c.format);
        // Two pixels with no row padding: 8 bytes for RGBA8888 and 6 for RGB888.
        EXPECT_EQ(image.getData().size(), 2u * bytesPerPixel(c.format));
        EXPECT_EQ(image.pixelAt(0, 0), c.left);
        EXPECT_EQ(image.pixelAt(1, 0), c.right);
    }
}

TEST(ImageTest, DecodesJpegAsRgbWithRowsFromTheTop) {
    // 16 x 16: top half red, bottom half blue (block-aligned, so the colours stay clean).
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) rgb.insert(rgb.end(), {uint8_t(y < 8 ? 255 : 0), 0, uint8_t(y < 8 ? 0 : 255)});
    }
    Image image;
    ASSERT_TRUE(decode(image, picture_fixture::jpeg(16, 16, rgb)));
    EXPECT_EQ(image.getPixelFormat(), PixelFormat::RGB888);
    EXPECT_FALSE(image.hasAlpha());
    // Rows 2 and 13 lie well inside the red and blue halves. JPEG is lossy, so the channels are
    // held to bounds and not to exact values; swapped rows would fail them clearly.
    const Color4B top = image.pixelAt(3, 2);
    const Color4B bottom = image.pixelAt(3, 13);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.b, 15);
    EXPECT_LT(bottom.r, 15);
    EXPECT_GT(bottom.b, 240);
}

TEST(ImageTest, ReadsFilesThroughTheSearchPaths) {
    test_support::FileSandbox sandbox;
    sandbox.packaged().write("pics/dot.png", picture_fixture::png(1, 1, 4, {1, 2, 3, 4}));
    // The same relative name exists in both directories with different pixels, so the pixel read
    // tells which file was opened.
    sandbox.writable().write("pics/dot.png", picture_fixture::png(1, 1, 4, {5, 6, 7, 8}));
    FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    Image image;
    ASSERT_TRUE(image.initWithImageFile("pics/dot.png"));
    EXPECT_EQ(image.pixelAt(0, 0), (Color4B{5, 6, 7, 8}));  // the writable directory comes first
}

TEST(ImageTest, FailuresAreFalseWithOneLogLine) {
    test_support::FileSandbox sandbox;
    const std::string png = picture_fixture::png(4, 4, 4, picture_fixture::solidRgba(4, 4, 1, 2, 3, 4));
    sandbox.packaged().write("bad/text.png", "this is not a picture");
    sandbox.packaged().write("bad/empty.png", "");
    test_support::LogCapture log;

    Image image;
    EXPECT_FALSE(image.initWithImageFile("bad/missing.png"));
    EXPECT_FALSE(image.initWithImageFile("bad/text.png"));
    EXPECT_FALSE(image.initWithImageFile("bad/empty.png"));
    // Cutting the data in half leaves a valid start but an incomplete picture, which must be
    // refused and not kept in part.
    EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const uint8_t*>(png.data()), png.size() / 2, "half.png"));
    EXPECT_TRUE(image.isEmpty());

    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    // A file that was not found is logged under the name as asked, while one that was found but is
    // unusable is logged under its full path.
    EXPECT_EQ(lines[0], "IMAGE: file not found: bad/missing.png");
    // Searching at position 0 only makes this a prefix test; the rest of the line is the decoder's
    // own reason and is left open.
    EXPECT_EQ(lines[1].rfind("IMAGE: cannot decode " + sandbox.packaged().path() + "bad/text.png: ", 0), 0u);
    EXPECT_EQ(lines[2], "IMAGE: no picture data in " + sandbox.packaged().path() + "bad/empty.png");
    EXPECT_EQ(lines[3].rfind("IMAGE: cannot decode half.png: ", 0), 0u);
}

TEST(ImageTest, RawPixelsRoundTripThroughPng) {
    // The third pixel is blue with alpha 0. Its colour must survive the round trip, so nothing may
    // premultiply or clear it.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                         10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    Image raw;
    ASSERT_TRUE(raw.initWithRawData(pixels, 3, 2, PixelFormat::RGBA8888));
    Image decoded;
    ASSERT_TRUE(decode(decoded, raw.encodePNG()));
    EXPECT_EQ(decoded.getWidth(), 3);
    EXPECT_EQ(decoded.getHeight(), 2);
    EXPECT_EQ(decoded.getData(), pixels);
    // Pixel (2, 1) of a picture 3 wide starts at byte (1 * 3 + 2) * 4 = 20, which is where 90
    // stands.
    EXPECT_EQ(decoded.pixelAt(2, 1), (Color4B{90, 100, 110, 120}));

    test_support::TempDir dir;
    ASSERT_TRUE(raw.saveToPNG(dir.path() + "shot.png"));
    Image saved;
    const std::string file = dir.read("shot.png");
    ASSERT_TRUE(decode(saved, file));
    EXPECT_EQ(saved.getData(), pixels);
}

TEST(ImageTest, RawDataMustFitItsSize) {
    test_support::LogCapture log;
    Image image;
    // Four RGB888 pixels need 12 bytes, so 11 are refused. A 0 x 0 picture is refused as well,
    // although its 0 bytes would match.
    EXPECT_FALSE(image.initWithRawData(std::vector<uint8_t>(11), 2, 2, PixelFormat::RGB888));
    EXPECT_FALSE(image.initWithRawData({}, 0, 0, PixelFormat::RGBA8888));
    EXPECT_TRUE(image.initWithRawData(std::vector<uint8_t>(12), 2, 2, PixelFormat::RGB888));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"IMAGE: 11 bytes do not make a 2 x 2 picture",
                                                    "IMAGE: 0 bytes do not make a 0 x 0 picture"}));
    // Coordinates outside the picture give a default colour. Without a range check, (2, 0) in a
    // picture 2 wide would land on the first pixel of the next row.
    EXPECT_EQ(image.pixelAt(2, 0), Color4B{});
    EXPECT_EQ(image.pixelAt(0, -1), Color4B{});
    EXPECT_EQ(Image().encodePNG(), "");
}

TEST(ImageTest, SavingNothingOrToAnUnwritablePlaceFails) {
    test_support::LogCapture log;
    Image empty;
    // Both saves use the same unwritable path, and the different messages show that an empty image
    // is rejected before the file is touched.
    EXPECT_FALSE(empty.saveToPNG("/nonexistent-dir/a.png"));
    Image image;
    ASSERT_TRUE(image.initWithRawData(std::vector<uint8_t>(4), 1, 1, PixelFormat::RGBA8888));
    EXPECT_FALSE(image.saveToPNG("/nonexistent-dir/a.png"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"IMAGE: nothing to save as /nonexistent-dir/a.png",
                                                    "IMAGE: cannot write /nonexistent-dir/a.png"}));
}

}  // namespace
