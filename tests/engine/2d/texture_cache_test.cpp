/*
 * Tests the shared TextureCache against picture files written into a sandbox. A requested name is
 * resolved to a full path, and that path is the key, so different spellings of one file meet in
 * one texture. The cache holds a reference to each entry, which the tests use to tell unused
 * textures from held ones. Since cache and file settings are process-wide, the fixture empties the
 * cache on both sides of each test.
 */
#include "engine/2d/texture_cache.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/base/release_pool.h"
#include "engine/platform/file_utils.h"
#include "picture_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache.removeAllTextures();
        // The pictures differ in size and channels: 2 x 3 with four, and 4 x 1 with three, which
        // makes the 12 bytes. The third file exists but cannot be decoded, unlike a missing one.
        sandbox.packaged().write("ui/a.png", picture_fixture::png(2, 3, 4, picture_fixture::solidRgba(2, 3, 1, 2, 3, 4)));
        sandbox.packaged().write("ui/b.png", picture_fixture::png(4, 1, 3, std::vector<uint8_t>(12, 9)));
        sandbox.packaged().write("ui/broken.png", "not a picture");
    }
    void TearDown() override {
        // The hook goes first: it may capture locals of a test body that has already ended.
        cache.setTextureCreatedHook(nullptr);
        cache.removeAllTextures();
        ReleasePool::getInstance().drain();
    }
    // Joined without a separator, so this relies on path() ending in one.
    std::string packaged(const std::string& name) const { return sandbox.packaged().path() + name; }

    test_support::FileSandbox sandbox;
    TextureCache& cache = TextureCache::getInstance();
};

// A relative name, the full path and a name found through a search path all lead to the same file,
// and so to one entry. Lookups by key resolve names in the same way.
TEST_F(TextureCacheTest, OneTexturePerFullPathHoweverItIsNamed) {
    Texture2D* byName = cache.addImage("ui/a.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getContentSize(), Size(2.f, 3.f));
    EXPECT_EQ(cache.addImage(packaged("ui/a.png")), byName);
    FileUtils::getInstance().setSearchPaths({"ui/"});
    EXPECT_EQ(cache.addImage("a.png"), byName);
    Texture2D* other = cache.addImage("b.png");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, byName);
    EXPECT_EQ(cache.getTextureCount(), 2u);
    EXPECT_EQ(cache.getKeyOf(byName), packaged("ui/a.png"));
    EXPECT_EQ(cache.getTextureForKey("a.png"), byName);
    EXPECT_EQ(cache.getTextureForKey(packaged("ui/b.png")), other);
    // A count of 1 also means that no reference is waiting in the release pool, so a caller who
    // wants to keep the texture must retain it.
    EXPECT_EQ(byName->getReferenceCount(), 1u);  // only the cache holds it
}

// The same name now resolves to the writable folder. As the key is the full path, the cached
// packaged texture is not returned; the width of 1 instead of 2 tells them apart.
TEST_F(TextureCacheTest, AShadowingFileIsADifferentTexture) {
    Texture2D* packagedTexture = cache.addImage("ui/a.png");
    sandbox.writable().write("ui/a.png", picture_fixture::png(1, 1, 4, {0, 0, 0, 0}));
    FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    Texture2D* downloaded = cache.addImage("ui/a.png");
    ASSERT_NE(downloaded, nullptr);
    EXPECT_NE(downloaded, packagedTexture);
    EXPECT_EQ(downloaded->getPixelsWide(), 1);
}

TEST_F(TextureCacheTest, MissingOrUndecodablePicturesGiveNullAndAreNotCached) {
    test_support::LogCapture log;
    EXPECT_EQ(cache.addImage("ui/none.png"), nullptr);
    EXPECT_EQ(cache.addImage("ui/broken.png"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(cache.getTextureForKey("ui/broken.png"), nullptr);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "TEXTURE: file not found: ui/none.png");
    // rfind from position 0 giving 0 is a test for a prefix, so any text after the path is left
    // open.
    EXPECT_EQ(log.lines()[1].rfind("IMAGE: cannot decode " + packaged("ui/broken.png"), 0), 0u);
}

// The hook runs once a picture is decoded but before its pixels reach the texture: the width is
// still 0, yet an extension attached there sees the data. The broken file never gets that far.
TEST_F(TextureCacheTest, HookSeesEachNewTextureWithTheNameAsWrittenBeforeItsPixels) {
    struct Seen {
        std::string requested;
        std::string fullPath;
        int widthAtHook;
        std::size_t bytesAfterwards = 0;
    };
    std::vector<Seen> seen;
    // What a caller outside the engine attaches from the hook: it must see the pixels.
    class PixelCounter : public TextureExtension {
    public:
        explicit PixelCounter(std::size_t* bytes) : bytes_(bytes) {}
        void onPixelDataSet(Texture2D&, const uint8_t*, std::size_t length) override { *bytes_ = length; }

    private:
        std::size_t* bytes_;
    };
    // The counters point into the elements, so the vector must not reallocate. Room for 4 covers
    // the four requests below.
    seen.reserve(4);
    cache.setTextureCreatedHook([&](Texture2D& texture, const std::string& requested, const std::string& fullPath) {
        // The list leaves out the last member, which keeps its default of 0 until the extension
        // writes to it.
        seen.push_back({requested, fullPath, texture.getPixelsWide()});
        texture.setExtension(std::make_unique<PixelCounter>(&seen.back().bytesAfterwards));
    });

    cache.addImage("ui/a.png");
    cache.addImage(packaged("ui/a.png"));  // cached: no new texture
    cache.addImage("ui/b.png");
    cache.addImage("ui/broken.png");       // not decodable: no texture made

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].requested, "ui/a.png");
    EXPECT_EQ(seen[0].fullPath, packaged("ui/a.png"));
    EXPECT_EQ(seen[0].widthAtHook, 0);
    EXPECT_EQ(seen[0].bytesAfterwards, 2u * 3u * 4u);
    EXPECT_EQ(seen[1].requested, "ui/b.png");
    EXPECT_EQ(seen[1].bytesAfterwards, 4u * 3u);
}

// Unused means held by the cache alone: the extra retain saves the first texture, the second is
// dropped.
TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomebodyHolds) {
    Texture2D* held = cache.addImage("ui/a.png");
    ASSERT_NE(cache.addImage("ui/b.png"), nullptr);
    held->retain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey("ui/a.png"), held);
    EXPECT_EQ(cache.getTextureForKey("ui/b.png"), nullptr);
    EXPECT_NE(cache.addImage("ui/b.png"), nullptr);  // loaded again on demand

    // Removing an entry gives up just the cache's reference, so held stays valid until the release
    // that ends this test.
    cache.removeTextureForKey("ui/a.png");
    EXPECT_EQ(held->getReferenceCount(), 1u);  // only ours now
    EXPECT_EQ(cache.getTextureForKey("ui/a.png"), nullptr);
    cache.removeTexture(cache.getTextureForKey("ui/b.png"));
    EXPECT_EQ(cache.getTextureCount(), 0u);
    held->release();
}

// The key is looked up before the image is used, so even an empty image returns the existing
// texture. Under a new key an empty image gives null and adds no entry.
TEST_F(TextureCacheTest, ImagesMadeInMemoryAreKeptUnderTheirKey) {
    Image image;
    ASSERT_TRUE(image.initWithRawData(std::vector<uint8_t>(4, 255), 1, 1, PixelFormat::RGBA8888));
    Texture2D* texture = cache.addImage(image, "generated:white");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache.addImage(Image(), "generated:white"), texture);  // an existing key wins
    EXPECT_EQ(cache.getTextureForKey("generated:white"), texture);
    EXPECT_EQ(cache.getKeyOf(texture), "generated:white");
    EXPECT_EQ(cache.addImage(Image(), "generated:empty"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

}  // namespace
