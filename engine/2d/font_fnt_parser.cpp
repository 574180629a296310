/*
 * Reads a text .fnt file line by line into a BitmapFontDefinition. For each line readLine splits
 * off the tag and fields, a FieldReader is set up over them, and the tag picks the function that
 * stores the values. The readers share one error string, and the first message in it ends the
 * loop. Rules that span lines, such as a glyph's page existing, wait for checkComplete, since page
 * lines may come after the lines that refer to them.
 */
#include "engine/2d/font_fnt_parser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

namespace engine {

namespace {

using Fields = std::map<std::string, std::string>;

// Counting the carriage return as space keeps it out of the last unquoted value on a line with
// Windows line ends.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into its tag and key=value fields.
std::string readLine(const std::string& line, Fields& fields) {
    // For page id=0 file="a b.png" the tag is page, id is 0 and file is a b.png without its
    // quotes; a repeated key keeps its last value.
    std::size_t i = 0;
    const std::size_t size = line.size();
    while (i < size && isSpace(line[i])) ++i;
    std::size_t start = i;
    while (i < size && !isSpace(line[i])) ++i;
    std::string tag = line.substr(start, i - start);
    while (i < size) {
        while (i < size && isSpace(line[i])) ++i;
        start = i;
        while (i < size && line[i] != '=' && !isSpace(line[i])) ++i;
        std::string key = line.substr(start, i - start);
        std::string value;
        if (i < size && line[i] == '=') {
            ++i;
            if (i < size && line[i] == '"') {
                const std::size_t close = line.find('"', i + 1);
                // Without a closing quote the value runs to the end of the line.
                const std::size_t end = close == std::string::npos ? size : close;
                value = line.substr(i + 1, end - i - 1);
                i = end == size ? size : end + 1;
            } else {
                start = i;
                while (i < size && !isSpace(line[i])) ++i;
                value = line.substr(start, i - start);
            }
        }
        // The key is empty after trailing space or when a field starts with =, whose value is then
        // dropped.
        if (!key.empty()) fields[key] = value;
    }
    return tag;
}

// Reads the whole-number fields of one line; the first bad one is the parse's error.
class FieldReader {
public:
    FieldReader(const Fields& fields, int lineNumber, std::string& error)
        : fields_(fields), lineNumber_(lineNumber), error_(error) {}

    bool has(const char* key) const { return fields_.count(key) != 0; }
    const std::string& text(const char* key) const {
        static const std::string empty;
        auto found = fields_.find(key);
        return found == fields_.end() ? empty : found->second;
    }
    // The number under key; fallback when the key is absent.
    long number(const char* key, long fallback = 0) {
        auto found = fields_.find(key);
        if (found == fields_.end()) return fallback;
        const std::string& value = found->second;
        errno = 0;
        char* end = nullptr;
        const long parsed = std::strtol(value.c_str(), &end, 10);
        // strtol takes an empty string without complaint and stops quietly at the first bad
        // character, so 12px is caught by *end. The int bounds matter because callers narrow the
        // result to int.
        if (value.empty() || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
            fail(std::string("bad number ") + key + "=" + value);
            return fallback;
        }
        return parsed;
    }
    void fail(const std::string& reason) {
        // Later failures on a line can follow from the first: a malformed page id falls back to
        // -1, and the bad page id report this causes is ignored.
        if (error_.empty()) error_ = "line " + std::to_string(lineNumber_) + ": " + reason;
    }

private:
    const Fields& fields_;
    int lineNumber_;
    std::string& error_;
};

void readCommon(FieldReader& reader, BitmapFontDefinition& font) {
    font.lineHeight = int(reader.number("lineHeight"));
    font.base = int(reader.number("base"));
    font.scaleW = int(reader.number("scaleW"));
    font.scaleH = int(reader.number("scaleH"));
    const long pages = reader.number("pages");
    // Checked before the resize, so a huge count in the file cannot ask for a huge allocation.
    if (pages < 0 || pages > 4096) return reader.fail("bad page count " + std::to_string(pages));
    // Only grows, so page lines read before this one keep their file names.
    if (font.pageFiles.size() < std::size_t(pages)) font.pageFiles.resize(std::size_t(pages));
}

void readPage(FieldReader& reader, BitmapFontDefinition& font) {
    // The fallback of -1 makes an absent id fail the range check instead of passing as page 0.
    const long id = reader.number("id", -1);
    if (id < 0 || id > 4096) return reader.fail("bad page id " + std::to_string(id));
    if (reader.text("file").empty()) return reader.fail("page " + std::to_string(id) + " has no file");
    // A first page line with id 2 makes at least three entries, leaving 0 and 1 empty for
    // checkComplete to reject unless later lines fill them.
    if (font.pageFiles.size() <= std::size_t(id)) font.pageFiles.resize(std::size_t(id) + 1);
    font.pageFiles[std::size_t(id)] = reader.text("file");
}

void readChar(FieldReader& reader, BitmapFontDefinition& font) {
    if (!reader.has("id")) return reader.fail("char without id");
    BitmapFontGlyph glyph;
    const long id = reader.number("id");
    if (id < 0 || id > 0x10FFFF) return reader.fail("bad char id " + std::to_string(id));
    glyph.id = char32_t(id);
    glyph.x = int(reader.number("x"));
    glyph.y = int(reader.number("y"));
    glyph.width = int(reader.number("width"));
    glyph.height = int(reader.number("height"));
    glyph.xOffset = int(reader.number("xoffset"));
    glyph.yOffset = int(reader.number("yoffset"));
    glyph.xAdvance = int(reader.number("xadvance"));
    glyph.page = int(reader.number("page"));
    if (glyph.width < 0 || glyph.height < 0) return reader.fail("negative size for char " + std::to_string(id));
    // A second char line with the same id replaces the first.
    font.glyphs[glyph.id] = glyph;
}

void readKerning(FieldReader& reader, BitmapFontDefinition& font) {
    const long first = reader.number("first");
    const long second = reader.number("second");
    const long amount = reader.number("amount");
    if (first < 0 || first > 0x10FFFF || second < 0 || second > 0x10FFFF) return reader.fail("bad kerning pair");
    font.kerning[BitmapFontDefinition::kerningKey(char32_t(first), char32_t(second))] = int(amount);
}

// What must hold once every line is read.
std::string checkComplete(const BitmapFontDefinition& font, bool sawCommon) {
    if (!sawCommon) return "no common line";
    if (font.lineHeight <= 0) return "line height must be positive";
    if (font.pageFiles.empty()) return "no page";
    // Entries are still empty when common announced more pages than the page lines named.
    for (std::size_t id = 0; id < font.pageFiles.size(); ++id)
        if (font.pageFiles[id].empty()) return "page " + std::to_string(id) + " has no file";
    for (const auto& [id, glyph] : font.glyphs)
        if (glyph.page < 0 || std::size_t(glyph.page) >= font.pageFiles.size())
            return "char " + std::to_string(id) + " is on missing page " + std::to_string(glyph.page);
    return {};
}

}  // namespace

const BitmapFontGlyph* BitmapFontDefinition::findGlyph(char32_t id) const {
    auto found = glyphs.find(id);
    return found == glyphs.end() ? nullptr : &found->second;
}

int BitmapFontDefinition::kerningBetween(char32_t first, char32_t second) const {
    auto found = kerning.find(kerningKey(first, second));
    return found == kerning.end() ? 0 : found->second;
}

BitmapFontParse parseBitmapFont(const std::string& text) {
    BitmapFontParse parse;
    bool sawCommon = false;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size() && parse.ok()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ++lineNumber;
        Fields fields;
        const std::string tag = readLine(text.substr(start, end - start), fields);
        FieldReader reader(fields, lineNumber, parse.error);
        // Blank lines and tags without a branch here are split and then ignored.
        if (tag == "common") {
            sawCommon = true;
            readCommon(reader, parse.font);
        } else if (tag == "page") {
            readPage(reader, parse.font);
        } else if (tag == "char") {
            readChar(reader, parse.font);
        } else if (tag == "kerning") {
            readKerning(reader, parse.font);
        }
        start = end + 1;
    }
    // An earlier line error is kept; empty text skips the loop and fails here with "no common
    // line".
    if (parse.ok()) parse.error = checkComplete(parse.font, sawCommon);
    return parse;
}

}  // namespace engine
