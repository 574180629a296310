/*
 * Checks pixel data, records its size and format, and keeps at most one GL texture in step with
 * it. New data goes through initWithData, which tells the extension, drops the old GL texture and
 * uploads the new one if a context is current. The GL name is stored with its context's
 * generation, and it is used only while both still match, so a name from a lost context is never
 * bound or deleted in its successor.
 */
#include "engine/renderer/texture2d.h"

#include <GLES2/gl2.h>
#include "engine/base/log.h"
#include "engine/platform/gl_context.h"

namespace engine {

namespace {

// A new context may hand out the same numbers again, so a nonzero name alone does not prove that
// the texture is ours.
bool ownsLiveObject(unsigned int glName, unsigned int generation) {
    return glName != 0 && isGLContextCurrent() && generation == getGLContextGeneration();
}

// The result serves as both internal and source format in upload, because GL ES 2 requires the two
// to be equal.
GLenum glFormatOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888: return GL_RGBA;
        case PixelFormat::RGB888: return GL_RGB;
        case PixelFormat::A8: return GL_ALPHA;
    }
    return GL_RGBA;
}

}  // namespace

Texture2D* Texture2D::create() { return static_cast<Texture2D*>((new Texture2D())->autorelease()); }

Texture2D* Texture2D::createWithImage(const Image& image) {
    // Until release, the unique_ptr deletes the texture if initialisation fails; afterwards the
    // autorelease pool takes over.
    std::unique_ptr<Texture2D> texture(new Texture2D());
    if (!texture->initWithImage(image)) return nullptr;
    return static_cast<Texture2D*>(texture.release()->autorelease());
}

Texture2D::~Texture2D() { deleteGLTexture(); }

bool Texture2D::initWithImage(const Image& image) {
    if (image.isEmpty()) {
        logAt(LogLevel::Error, "texture", "TEXTURE: the image is empty");
        return false;
    }
    return initWithData(image.getData().data(), image.getData().size(), image.getPixelFormat(), image.getWidth(),
                        image.getHeight());
}

bool Texture2D::initWithData(const uint8_t* data, std::size_t length, PixelFormat format, int pixelsWide,
                             int pixelsHigh, bool premultipliedAlpha) {
    // Widened before multiplying so that large sizes do not overflow int. A 3 x 2 picture at 3
    // bytes per pixel needs 18 bytes; zero or negative sides give 0, which is refused below.
    const std::size_t needed = pixelsWide > 0 && pixelsHigh > 0
        ? static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(pixelsHigh) * bytesPerPixel(format)
        : 0;
    // Refusal comes before any field changes, so the earlier picture stays usable. Surplus bytes
    // are accepted but not passed on to the extension.
    if (data == nullptr || needed == 0 || length < needed) {
        logAt(LogLevel::Error, "texture", "TEXTURE: %zu bytes do not make a %d x %d texture", length, pixelsWide,
              pixelsHigh);
        return false;
    }
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    format_ = format;
    premultipliedAlpha_ = premultipliedAlpha;
    if (extension_) extension_->onPixelDataSet(*this, data, needed);
    // Must come before upload, which overwrites glName_ and would leave the old texture without an
    // owner.
    deleteGLTexture();
    if (isGLContextCurrent()) upload(data);
    return true;
}

void Texture2D::upload(const uint8_t* data) {
    generation_ = getGLContextGeneration();
    glGenTextures(1, &glName_);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of RGB and A8 pictures are not 4-byte aligned
    const GLenum glFormat = glFormatOf(format_);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), pixelsWide_, pixelsHigh_, 0, glFormat,
                 GL_UNSIGNED_BYTE, data);
    // Pictures need not be a power of two wide: GL ES 2 then allows only edge clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Not optional: GL's default minifying filter expects mipmaps, and with only level 0 uploaded
    // the texture would be incomplete and sample as black.
    applyFiltering(smoothFiltering_);
}

void Texture2D::setSmoothFiltering(bool smooth) {
    smoothFiltering_ = smooth;
    // Without a live GL texture the choice is just remembered, and upload applies it later.
    if (!ownsLiveObject(glName_, generation_)) return;
    glBindTexture(GL_TEXTURE_2D, glName_);
    applyFiltering(smooth);
}

void Texture2D::prepareFilteringForDraw(bool texelsOnPixels) {
    const bool smooth = smoothFiltering_ && !texelsOnPixels;
    // After one aligned draw has switched to nearest, further aligned draws make no GL call; the
    // next scaled draw switches back if smooth filtering is set.
    if (smooth != glSmoothFiltering_ && ownsLiveObject(glName_, generation_)) applyFiltering(smooth);
}

// Acts on whichever texture is bound, so callers bind this one first. Recording the value here
// keeps prepareFilteringForDraw's comparison true to GL.
void Texture2D::applyFiltering(bool smooth) {
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glSmoothFiltering_ = smooth;
}

unsigned int Texture2D::getGLName() const { return ownsLiveObject(glName_, generation_) ? glName_ : 0; }

void Texture2D::deleteGLTexture() {
    if (ownsLiveObject(glName_, generation_)) glDeleteTextures(1, &glName_);
    // Cleared even when nothing was deleted, so a stale name is not kept.
    glName_ = 0;
}

}  // namespace engine
