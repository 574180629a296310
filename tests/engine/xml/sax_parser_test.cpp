/*
 * Runs documents through the parser with a delegate that writes each event down, then compares the
 * whole sequence with the expected one. The main rule is that text between two tags arrives as one
 * decoded piece, however the source breaks it up, and that pure white space there gives no event.
 * Malformed documents return false, but the events before the fault are still delivered, so a
 * delegate must be ready to drop half a document. The remaining tests cover the context pointer,
 * the log lines and reading through the search paths.
 */
#include "engine/xml/sax_parser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/platform/file_utils.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using Events = std::vector<std::string>;

// Writes every event as one line: "<name a=v" for a start, ">name" for an end, and
// "text:" followed by the exact bytes of a text piece.
class RecordingDelegate : public engine::SaxDelegate {
public:
    void startElement(void* context, const char* name, const char** attributes) override {
        contexts.push_back(context);
        std::string event = std::string("<") + name;
        // Attributes come as one flat list of name, value, name, value, ended by a null in a
        // name's place. The list itself must not be null, even for an element without attributes.
        for (const char** pair = attributes; *pair; pair += 2) event += std::string(" ") + pair[0] + "=" + pair[1];
        events.push_back(event);
    }
    void endElement(void* context, const char* name) override {
        contexts.push_back(context);
        events.push_back(std::string(">") + name);
    }
    void textHandler(void* context, const char* text, int length) override {
        contexts.push_back(context);
        // The length decides where the text ends; no terminator is relied on. The bytes are
        // copied, so the events can be read after the parse.
        events.push_back("text:" + std::string(text, static_cast<std::size_t>(length)));
    }

    Events events;
    // One entry for each event of any kind, in step with the events.
    std::vector<void*> contexts;
};

// The expected events matter for malformed documents too: they state how far the parser gets
// before it gives up.
struct Case {
    const char* name;
    std::string document;
    Events expected;
    bool wellFormed;
};

std::string manyLines(int count) {
    std::string text;
    // Each line has an entity and a line end, which gives a parser many places to split the text.
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + " &amp; more\n";
    return text;
}

// Must produce the same lines as the function above, with the entity decoded; change both
// together.
std::string decodedManyLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + " & more\n";
    return text;
}

// CDATA, comments and instructions do not end a piece of text, only tags do: "t", a comment and
// "u" arrive as "tu". Text that has more than white space keeps its outer spaces. On a fault, text
// already gathered is delivered before parse returns false: "two" comes through ahead of the
// mismatched tag, and the undefined entity lets "a" out but not the "b" behind it.
const Case kCases[] = {
    {"entities decode inside one piece", "<r>a &amp; b &lt;c&gt; &#65;&#x42;&quot;</r>",
     {"<r", "text:a & b <c> AB\"", ">r"}, true},
    {"line ends normalise to LF", "<r>a\r\nb\rc\nd</r>", {"<r", "text:a\nb\nc\nd", ">r"}, true},
    {"long multi-line text is one piece", "<r>" + manyLines(300) + "</r>",
     {"<r", "text:" + decodedManyLines(300), ">r"}, true},
    {"CDATA is text", "<r><![CDATA[<x> & y]]></r>", {"<r", "text:<x> & y", ">r"}, true},
    {"CDATA joins the text around it", "<r>a<![CDATA[b]]>c</r>", {"<r", "text:abc", ">r"}, true},
    {"leading and trailing spaces are kept", "<r>  v \t</r>", {"<r", "text:  v \t", ">r"}, true},
    {"white space between tags gives nothing", "<r>\n  <a/>\t\r\n <b></b> </r>\n",
     {"<r", "<a", ">a", "<b", ">b", ">r"}, true},
    {"declaration, comments and instructions give nothing",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- head --><r><?app do?>t<!-- c -->u</r><!-- tail -->",
     {"<r", "text:tu", ">r"}, true},
    {"text after a child's end tag is its own piece", "<r>head<b/>tail</r>",
     {"<r", "text:head", "<b", ">b", "text:tail", ">r"}, true},
    {"attributes arrive as decoded pairs", "<r a=\"1\" b='x&amp;y'><c d=\"\"/></r>",
     {"<r a=1 b=x&y", "<c d=", ">c", ">r"}, true},
    {"UTF-8 passes through", "<r>\xE4\xB8\xAD\xE6\x96\x87 &#x4E2D;</r>",
     {"<r", "text:\xE4\xB8\xAD\xE6\x96\x87 \xE4\xB8\xAD", ">r"}, true},
    {"mismatched tag keeps the events before it", "<r><a>one</a><b>two</c></r>",
     {"<r", "<a", "text:one", ">a", "<b", "text:two"}, false},
    {"unclosed document keeps its trailing text", "<r><a>x</a>rest", {"<r", "<a", "text:x", ">a", "text:rest"},
     false},
    {"cut inside an end tag", "<r>ok</r", {"<r", "text:ok"}, false},
    {"undefined entity stops at the fault", "<r>a&bogus;b</r>", {"<r", "text:a"}, false},
    {"empty document", "", {}, false},
    {"two roots", "<a/><b/>", {"<a", ">a"}, false},
};

TEST(SaxParser, EventSequences) {
    for (const Case& c : kCases) {
        RecordingDelegate delegate;
        engine::SaxParser parser;
        parser.setDelegate(&delegate);
        // Keeps the lines logged for the malformed rows out of the test output.
        test_support::LogCapture quiet;
        EXPECT_EQ(parser.parse(c.document.data(), c.document.size()), c.wellFormed) << c.name;
        EXPECT_EQ(delegate.events, c.expected) << c.name;
    }
}

TEST(SaxParser, ContextIsTheDeliveringParser) {
    RecordingDelegate delegate;
    engine::SaxParser parser;
    parser.setDelegate(&delegate);
    const std::string document = "<r>t</r>";
    ASSERT_TRUE(parser.parse(document.data(), document.size()));
    // Three events, for the start, the text and the end, each with the parser's own address as
    // context.
    EXPECT_EQ(delegate.contexts, std::vector<void*>(3, &parser));
}

TEST(SaxParser, MalformedDocumentIsLogged) {
    test_support::LogCapture capture;
    // No delegate is set here: a parser without one still checks the document.
    engine::SaxParser parser;
    const std::string document = "<r>\n<a></b></r>";
    EXPECT_FALSE(parser.parse(document.data(), document.size()));
    // Columns count from 0. In the second line five characters stand before the "b" of the wrong
    // end tag, so it is at column 5.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"XML: mismatched tag at line 2, column 5"});
    capture.clear();
    // The same parser takes a new document after a failure, and a name passed along is put in
    // front of the message.
    EXPECT_FALSE(parser.parse(document.data(), document.size(), "config/table.xml"));
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"XML: config/table.xml: mismatched tag at line 2, column 5"});
}

TEST(SaxParser, ParseFileReadsThroughSearchPaths) {
    test_support::FileSandbox sandbox;
    sandbox.packaged().write("config/table.xml", "<t><k>packaged</k></t>");
    sandbox.writable().write("config/table.xml", "<t><k>downloaded</k></t>");
    // The same relative name exists in both places, and the search path makes the writable copy
    // win over the packaged one.
    engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});

    RecordingDelegate delegate;
    engine::SaxParser parser;
    parser.setDelegate(&delegate);
    EXPECT_TRUE(parser.parseFile("config/table.xml"));
    EXPECT_EQ(delegate.events, (Events{"<t", "<k", "text:downloaded", ">k", ">t"}));

    delegate.events.clear();
    EXPECT_FALSE(parser.parseFile("config/missing.xml"));
    EXPECT_TRUE(delegate.events.empty());

    sandbox.writable().write("config/broken.xml", "<t><k>");
    // Starts after the missing file was tried, so only the broken one is in the log.
    test_support::LogCapture capture;
    EXPECT_FALSE(parser.parseFile("config/broken.xml"));
    // The file is six characters long and ends with two elements open, so the fault is at column
    // 6, its end. The name is the one asked for, not the resolved path.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"XML: config/broken.xml: no element found at line 1, column 6"});
}

}  // namespace
