// A node showing UTF-8 text in a TrueType font.
//
// The font file is found through the file search paths and opened once per full path
// (FontFaceCache). The whole text is drawn into one texture and shown as one quad over
// the content rectangle; the texture is made again only when something that changes
// the picture changes (text, font, size, dimensions, alignment), never for colour or
// opacity, which tint the quad. Content size: each axis of the dimensions that is above
// zero is fixed, the others fit the text (see font_text_raster.h); Size() means fully
// automatic. One font unit is one design unit. Anchor (0.5, 0.5); colour and opacity
// cascade to children.
//
// A font that cannot be loaded logs "LABEL: cannot load font <name>" and leaves a label
// that keeps its settings, has zero size and draws nothing. Main thread only.
#pragma once

#include <string>
#include "engine/2d/font_alignment.h"
#include "engine/2d/node.h"
#include "engine/renderer/texture2d.h"
#include "engine/renderer/program_state.h"
#include "engine/renderer/quad.h"
#include "engine/renderer/quad_command.h"

namespace engine {

class FontFace;

class TrueTypeLabel : public Node {
public:
    // Autoreleased; never null (a missing font gives the empty label described above).
    static TrueTypeLabel* create(const std::string& text, const std::string& fontFile, float fontSize,
                                 Size dimensions = Size(), TextHAlignment horizontal = TextHAlignment::Left,
                                 TextVAlignment vertical = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Loads the font again (a file that was missing may have arrived).
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    bool hasFont() const { return face_ != nullptr; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return horizontal_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vertical_; }

    // The glyph colour (white by default), tinted further by the node's displayed colour.
    void setTextColor(Color4B color) { textColor_ = color; }
    Color4B getTextColor() const { return textColor_; }

    // The picture of the text; null when there is nothing to draw.
    Texture2D* getTexture() const { return texture_.get(); }

    // Null restores the standard textured-quad program.
    void setProgramState(ProgramState* state) override { programState_.reset(state); }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    TrueTypeLabel();

private:
    void loadFont();
    // Draws the text into a new texture and takes its size as the content size.
    void rasterize();
    // Sets field and draws the text again, unless it already holds value.
    template <typename Value>
    void changeAndRasterize(Value& field, const Value& value);

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0.f;
    Size dimensions_;
    TextHAlignment horizontal_ = TextHAlignment::Left;
    TextVAlignment vertical_ = TextVAlignment::Top;
    Color4B textColor_{255, 255, 255, 255};

    FontFace* face_ = nullptr;     // borrowed from the font face cache; null when not loaded
    RefPtr<Texture2D> texture_;    // the current picture of the text
    Quad quad_;                    // rebuilt each draw (colour may change); drawn by command_
    QuadCommand command_;
    RefPtr<ProgramState> programState_;  // null: the standard program
};

}  // namespace engine
