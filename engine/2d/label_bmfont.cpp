/*
 * Keeps one batch of glyph quads per font page and submits each non-empty batch as one command.
 * Loading the font sizes the batches, laying out the text fills them, and drawing only refreshes
 * their colour when it has changed. quadColor_ links these steps: it must match the colour stored
 * in the quads, because drawing compares against it to decide whether to recolour.
 */
#include "engine/2d/label_bmfont.h"

#include <memory>
#include "engine/2d/font_bitmap_cache.h"
#include "engine/2d/font_quad.h"
#include "engine/2d/texture_cache.h"
#include "engine/base/log.h"
#include "engine/base/utf8.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/renderer.h"

namespace engine {

namespace {

constexpr Color4B kWhite{255, 255, 255, 255};

// Premultiplied pixels already contain their alpha, so blending them the ordinary way would apply
// it twice and darken soft edges.
BlendFunc blendFor(const Texture2D& texture) {
    return texture.hasPremultipliedAlpha() ? BlendFunc::alphaPremultiplied() : BlendFunc::alphaNonPremultiplied();
}

}  // namespace

BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fntFile, float widthLimit,
                                         TextHAlignment alignment, Vec2 imageOffset) {
    // The unique_ptr owns the label until setup is done, so an exception on the way frees it;
    // release() then leaves it to the autorelease pool.
    std::unique_ptr<BitmapFontLabel> label(new BitmapFontLabel());
    label->text_ = text;
    label->fntFile_ = fntFile;
    label->style_.widthLimit = widthLimit;
    label->style_.alignment = alignment;
    label->style_.imageOffset = imageOffset;
    // The font comes first because the layout stores its quads in the batches that loadFont
    // creates.
    label->loadFont();
    label->relayout();
    label->autorelease();
    return label.release();
}

BitmapFontLabel::BitmapFontLabel() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

void BitmapFontLabel::loadFont() {
    font_ = BitmapFontCache::getInstance().getFont(fntFile_);
    pages_.clear();
    if (!font_) {
        logAt(LogLevel::Error, "label", "LABEL: cannot load font %s", fntFile_.c_str());
        return;
    }
    // A page gets its batch even if its picture fails to load, so the page number stays the index
    // into pages_.
    pages_ = std::vector<PageBatch>(font_->pagePaths.size());
    for (std::size_t page = 0; page < pages_.size(); ++page)
        pages_[page].texture.reset(TextureCache::getInstance().addImage(font_->pagePaths[page]));
}

void BitmapFontLabel::relayout() {
    for (PageBatch& batch : pages_) batch.quads.clear();
    if (!font_) {
        setContentSize(Size());
        return;
    }
    const BitmapTextLayout layout = layoutBitmapText(font_->definition, decodeUtf8(text_), style_);
    setContentSize(layout.size);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        // The glyph's page number must be a valid index into pages_.
        PageBatch& batch = pages_[std::size_t(glyph.page)];
        // Glyphs without a picture are dropped after the content size is set, so they still take
        // up room in the text.
        if (!batch.texture) continue;
        // New quads start with quadColor_; with another colour, draw would see no change and leave
        // them wrong.
        batch.quads.push_back(texturedQuad(glyph.quad, glyph.region, batch.texture->getContentSize(), quadColor_));
    }
}

// Touches only the vertex colours, so a fade costs no new layout.
void BitmapFontLabel::recolor(Color4B color) {
    quadColor_ = color;
    for (PageBatch& batch : pages_) {
        for (Quad& quad : batch.quads)
            quad.bottomLeft.color = quad.bottomRight.color = quad.topLeft.color = quad.topRight.color = color;
    }
}

template <typename Value>
void BitmapFontLabel::changeAndRelayout(Value& field, const Value& value) {
    if (field == value) return;
    field = value;
    relayout();
}

void BitmapFontLabel::setString(const std::string& text) { changeAndRelayout(text_, text); }

void BitmapFontLabel::setWidthLimit(float widthLimit) { changeAndRelayout(style_.widthLimit, widthLimit); }

void BitmapFontLabel::setAlignment(TextHAlignment alignment) { changeAndRelayout(style_.alignment, alignment); }

Texture2D* BitmapFontLabel::getPageTexture(std::size_t page) const {
    return page < pages_.size() ? pages_[page].texture.get() : nullptr;
}

void BitmapFontLabel::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    // White as the text colour leaves just the node's tint and opacity: an opacity of 128 gives
    // alpha 128.
    const Color4B color = labelVertexColor(*this, kWhite);
    if (!(color == quadColor_)) recolor(color);
    for (PageBatch& batch : pages_) {
        // Quads are added only to batches that have a texture, so passing this test also means the
        // texture used below is not null.
        if (batch.quads.empty()) continue;
        QuadCommand::Setup setup;
        setup.globalDepth = getGlobalZOrder();
        setup.texture = batch.texture.get();
        setup.programState = programState_ ? programState_.get()
                                           : ProgramCache::getInstance().getProgramState(
                                                 ProgramCache::kPositionTextureColorNoMvp);
        setup.blend = blendFor(*batch.texture.get());
        setup.quads = batch.quads.data();
        setup.quadCount = batch.quads.size();
        setup.transform = transform;
        setup.flags = flags;
        // The renderer is given the address of a command stored in the batch, not of a local, so
        // it stays valid after draw returns.
        batch.command.init(setup);
        renderer->addCommand(&batch.command);
    }
}

}  // namespace engine
