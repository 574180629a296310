// A picture ready to draw: its size in pixels, pixel format and, when a GL context is
// current, the GL texture it was uploaded to.
//
// Without a context (unit tests with the recording backend) a texture is CPU-only: it
// knows its size and format but keeps no pixels and has no GL name. Pictures decoded
// from files have straight alpha; data set with premultipliedAlpha true says its colour
// channels are already multiplied by alpha, which decides the blend function sprites
// use. One extension object can be attached (see TextureExtension); the engine calls it
// each time pixel data is set, which is how behaviour added outside the engine (a pixel
// copy kept for touch tests) stays in step with the texture. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include "engine/renderer/image.h"
#include "engine/base/ref.h"
#include "engine/math/geometry.h"

namespace engine {

class Texture2D;

// Behaviour attached to one texture from outside the engine. Owned by the texture.
class TextureExtension {
public:
    virtual ~TextureExtension() = default;
    // Called by initWithData before the data is uploaded, with the bytes as given (rows
    // top to bottom, in the texture's final format) and the texture's new size and format
    // already set.
    virtual void onPixelDataSet(Texture2D& texture, const uint8_t* data, std::size_t length) = 0;
};

class Texture2D : public Ref {
public:
    // A texture without pixel data yet. Autoreleased.
    static Texture2D* create();
    // A texture of the image's pixels; null when the image is empty. Autoreleased.
    static Texture2D* createWithImage(const Image& image);
    ~Texture2D() override;

    bool initWithImage(const Image& image);
    // Sets the pixel data (replacing any earlier data and GL texture); false with a log
    // line when length is less than width × height × the format's bytes per pixel.
    bool initWithData(const uint8_t* data, std::size_t length, PixelFormat format, int pixelsWide,
                      int pixelsHigh, bool premultipliedAlpha = false);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    // The size in design units: one pixel is one unit.
    Size getContentSize() const { return {static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)}; }
    PixelFormat getPixelFormat() const { return format_; }
    bool hasPremultipliedAlpha() const { return premultipliedAlpha_; }
    // The GL texture, or 0 when there is none in the current context.
    unsigned int getGLName() const;

    // Filtering when drawn scaled: smooth (the default) or nearest pixel.
    void setSmoothFiltering(bool smooth);
    bool isSmoothFiltering() const { return smoothFiltering_; }
    // For the GL backend, with this texture bound, before a draw: nearest filtering for a
    // draw that puts texel centres on pixel centres (the same colours, see
    // texel_alignment.h), the filtering set above for any other. GL is told only when
    // that changes from the previous draw.
    void prepareFilteringForDraw(bool texelsOnPixels);

    void setExtension(std::unique_ptr<TextureExtension> extension) { extension_ = std::move(extension); }
    TextureExtension* getExtension() const { return extension_.get(); }

private:
    friend class TextureCache;  // makes textures holding only the cache's reference
    Texture2D() = default;
    void upload(const uint8_t* data);
    void deleteGLTexture();
    void applyFiltering(bool smooth);

    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool premultipliedAlpha_ = false;
    bool smoothFiltering_ = true;
    bool glSmoothFiltering_ = true;  // what the GL texture was last given
    unsigned int glName_ = 0;      // 0 when not uploaded
    unsigned int generation_ = 0;  // of the context glName_ belongs to
    std::unique_ptr<TextureExtension> extension_;
};

}  // namespace engine
