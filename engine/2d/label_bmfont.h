// A node showing text in a bitmap font: glyph pictures cut from the page pictures of a
// ".fnt" file, laid out by font_bitmap_layout.h.
//
// The font is read once per full path (BitmapFontCache); its page pictures come from the
// texture cache and are retained by the label. Drawing submits one command per page
// holding all of that page's glyph quads; the quads are rebuilt only when the text,
// the width limit or the alignment changes, and recoloured when the displayed colour or
// opacity changes. Content size is the laid-out box; anchor (0.5, 0.5); colour and
// opacity cascade to children.
//
// A font that cannot be read logs "LABEL: cannot load font <name>" and leaves a label
// that keeps its text, has zero size and draws nothing; a page picture that is missing
// leaves out the glyphs on that page only. Main thread only.
#pragma once

#include <string>
#include <vector>
#include "engine/2d/font_bitmap_layout.h"
#include "engine/2d/node.h"
#include "engine/renderer/program_state.h"
#include "engine/renderer/quad.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/texture2d.h"

namespace engine {

struct BitmapFont;

class BitmapFontLabel : public Node {
public:
    // Autoreleased; never null (a missing font gives the empty label described above).
    static BitmapFontLabel* create(const std::string& text, const std::string& fntFile, float widthLimit = 0.f,
                                   TextHAlignment alignment = TextHAlignment::Left, Vec2 imageOffset = Vec2());

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setWidthLimit(float widthLimit);
    float getWidthLimit() const { return style_.widthLimit; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return style_.alignment; }
    Vec2 getImageOffset() const { return style_.imageOffset; }
    const std::string& getFontFile() const { return fntFile_; }
    bool hasFont() const { return font_ != nullptr; }

    // The picture of a page; null for a page that could not be loaded or does not exist.
    Texture2D* getPageTexture(std::size_t page) const;

    // Null restores the standard textured-quad program.
    void setProgramState(ProgramState* state) override { programState_.reset(state); }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    BitmapFontLabel();

private:
    // The glyph quads of one page picture, drawn by one command.
    struct PageBatch {
        RefPtr<Texture2D> texture;  // null when the picture could not be loaded
        std::vector<Quad> quads;
        QuadCommand command;
    };

    void loadFont();
    void relayout();
    // Sets field and lays the text out again, unless it already holds value.
    template <typename Value>
    void changeAndRelayout(Value& field, const Value& value);
    void recolor(Color4B color);

    std::string text_;
    std::string fntFile_;
    BitmapTextStyle style_;
    const BitmapFont* font_ = nullptr;  // borrowed from the bitmap font cache
    std::vector<PageBatch> pages_;      // by page id; sized when the font loads
    Color4B quadColor_{255, 255, 255, 255};  // the colour the quads carry now
    RefPtr<ProgramState> programState_;      // null: the standard program
};

}  // namespace engine
