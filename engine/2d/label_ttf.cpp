/*
 * Draws the whole text into a texture on the CPU and shows it as a single quad. Creation and the
 * setters that affect the picture all end in rasterize, which replaces the texture and the content
 * size together. Drawing reuses that texture and works out only the quad and its colour afresh, so
 * tint and fade need no new picture.
 */
#include "engine/2d/label_ttf.h"

#include <memory>
#include "engine/2d/font_face_cache.h"
#include "engine/2d/font_quad.h"
#include "engine/2d/font_text_raster.h"
#include "engine/base/utf8.h"
#include "engine/base/log.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/renderer.h"

namespace engine {

TrueTypeLabel* TrueTypeLabel::create(const std::string& text, const std::string& fontFile, float fontSize,
                                     Size dimensions, TextHAlignment horizontal, TextVAlignment vertical) {
    std::unique_ptr<TrueTypeLabel> label(new TrueTypeLabel());
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->horizontal_ = horizontal;
    label->vertical_ = vertical;
    // The face must be looked up before rasterize, which treats a null face as a missing font and
    // sets a zero size.
    label->loadFont();
    label->rasterize();
    label->autorelease();
    return label.release();
}

TrueTypeLabel::TrueTypeLabel() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void TrueTypeLabel::loadFont() {
    face_ = FontFaceCache::getInstance().getFace(fontFile_);
    if (!face_) logAt(LogLevel::Error, "label", "LABEL: cannot load font %s", fontFile_.c_str());
}

void TrueTypeLabel::rasterize() {
    // Dropping the old texture first means that each way out below without a new picture leaves
    // nothing to draw.
    texture_.reset();
    if (!face_) {
        setContentSize(Size());
        return;
    }
    TextRasterRequest request;
    request.fontSize = fontSize_;
    request.dimensions = dimensions_;
    request.horizontal = horizontal_;
    request.vertical = vertical_;
    const TextRaster raster = rasterizeText(*face_, decodeUtf8(text_), request);
    // The box counts even without a picture: empty text with dimensions (0, 30) gives a content
    // size of (0, 30).
    setContentSize(raster.size);
    if (!raster.image.isEmpty()) texture_.reset(Texture2D::createWithImage(raster.image));
}

template <typename Value>
void TrueTypeLabel::changeAndRasterize(Value& field, const Value& value) {
    // An equal value returns early, which spares a full redraw and texture upload when a caller
    // sets the same text every frame.
    if (field == value) return;
    field = value;
    rasterize();
}

void TrueTypeLabel::setString(const std::string& text) { changeAndRasterize(text_, text); }

// Does not go through changeAndRasterize, whose equality test would turn a repeated path into a
// no-op and prevent the retry.
void TrueTypeLabel::setFontFile(const std::string& fontFile) {
    fontFile_ = fontFile;
    loadFont();
    rasterize();
}

void TrueTypeLabel::setFontSize(float fontSize) { changeAndRasterize(fontSize_, fontSize); }

void TrueTypeLabel::setDimensions(Size dimensions) { changeAndRasterize(dimensions_, dimensions); }

void TrueTypeLabel::setHorizontalAlignment(TextHAlignment alignment) { changeAndRasterize(horizontal_, alignment); }

void TrueTypeLabel::setVerticalAlignment(TextVAlignment alignment) { changeAndRasterize(vertical_, alignment); }

void TrueTypeLabel::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!texture_ || !renderer) return;
    const Size size = getContentSize();
    const Size pixels = texture_->getContentSize();
    // The region is the whole texture, stretched over the content rectangle; the two match one to
    // one while the content size is the one rasterize set.
    quad_ = texturedQuad(Rect(0.f, 0.f, size.width, size.height), Rect(0.f, 0.f, pixels.width, pixels.height),
                         pixels, labelVertexColor(*this, textColor_));
    QuadCommand::Setup setup;
    setup.globalDepth = getGlobalZOrder();
    setup.texture = texture_.get();
    setup.programState = programState_ ? programState_.get()
                                       : ProgramCache::getInstance().getProgramState(
                                             ProgramCache::kPositionTextureColorNoMvp);
    // The raster is plain white with the coverage in alpha only, so its colours are not
    // premultiplied.
    setup.blend = BlendFunc::alphaNonPremultiplied();
    // The setup points at the member quad and the queue at the member command, so both outlive
    // this call.
    setup.quads = &quad_;
    setup.quadCount = 1;
    setup.transform = transform;
    setup.flags = flags;
    command_.init(setup);
    renderer->addCommand(&command_);
}

}  // namespace engine
