/*
 * Feeds XML, first as strings and then as files, to MyXmlParser and compares the key/value table
 * it builds with the expected one. Results go through tableOf, which copies the parser's entries
 * into a std::map so that two tables compare by value, whatever order the entries come in. The
 * string cases pin the parsing rules. The file cases place a packaged and a writable copy in a
 * sandbox and pin which one is read and what is logged.
 */
#include "util/MyXmlParser.h"

#include <map>
#include <memory>
#include <gtest/gtest.h>

#include "engine/base/ref_string.h"
#include "engine/platform/file_utils.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using Table = std::map<std::string, std::string>;

// Each value is cast to RefString unchecked, so this works only while all values in the table are
// strings. The map is a copy and stays usable after the parser is gone.
Table tableOf(const MyXmlParser& parser) {
    Table table;
    for (const auto& [key, value] : parser.getData()->entries())
        table[key] = static_cast<engine::RefString*>(value)->getString();
    return table;
}

struct DocumentCase {
    const char* name;
    const char* document;
    Table table;
};

TEST(MyXmlParser, TextTablesFromDocuments) {
    // Text belongs to the element opened last, even after that element has closed, and the first
    // text of a key stays: in <r><b>x</b>tail</r> both x and tail go to b, so b keeps x. In the
    // malformed case </c> does not match <b>, but 1 and 2 are already stored, and d is not
    // reached.
    const DocumentCase cases[] = {
        {"one entry per child", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n  <a>1</a>\n  <b>two</b>\n</r>",
         {{"a", "1"}, {"b", "two"}}},
        {"first text wins", "<r><k>first</k><k>second</k></r>", {{"k", "first"}}},
        {"text after a child's end tag goes to that child", "<r><b/>tail</r>", {{"b", "tail"}}},
        {"a child with text keeps it", "<r><b>x</b>tail</r>", {{"b", "x"}}},
        {"leading and trailing spaces kept", "<r><t>  padded </t></r>", {{"t", "  padded "}}},
        {"CDATA", "<r><c><![CDATA[<b>&raw</b>]]></c></r>", {{"c", "<b>&raw</b>"}}},
        {"entities in one piece", "<r><e>Tom &amp; Jerry &lt;3&gt; &#x4E2D;</e></r>", {{"e", "Tom & Jerry <3> \xE4\xB8\xAD"}}},
        {"line ends normalised", "<r><m>a\r\nb</m></r>", {{"m", "a\nb"}}},
        {"white space only adds nothing", "<r><w>   </w><x>\n\t</x></r>", {}},
        {"comments make no text", "<r><!-- note --><a>1</a></r>", {{"a", "1"}}},
        {"nesting depth does not matter", "<r><g><h>deep</h></g></r>", {{"h", "deep"}}},
        {"attributes ignored", "<r><a k=\"v\">1</a></r>", {{"a", "1"}}},
        {"malformed keeps what came before", "<r><a>1</a><b>2</c><d>3</d></r>", {{"a", "1"}, {"b", "2"}}},
        {"empty document", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MyXmlParser> parser(MyXmlParser::createWithData(c.document));
        EXPECT_EQ(tableOf(*parser), c.table);
    }
}

TEST(MyXmlParser, LongTextArrivesInOnePiece) {
    const std::string text(100000, 'z');
    // The first text of a key wins, so a reader that handed over this value in parts would leave
    // only the first part in the table. Equality with all 200,001 characters shows that the parts
    // are joined before they are stored.
    std::unique_ptr<MyXmlParser> parser(MyXmlParser::createWithData(("<r><a>" + text + "&amp;" + text + "</a></r>").c_str()));
    EXPECT_EQ(tableOf(*parser), (Table{{"a", text + "&" + text}}));
}

class MyXmlParserFiles : public ::testing::Test {
protected:
    // Only the writable directory is listed, yet the packaged copies are found too, so that root
    // is searched after it without being named here.
    void SetUp() override { engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()}); }
    test_support::FileSandbox sandbox;
};

TEST_F(MyXmlParserFiles, WritableCopyWinsOverThePackagedOne) {
    sandbox.packaged().write("config/config.xml", "<r><k>packaged</k></r>");
    sandbox.writable().write("config/config.xml", "<r><k>downloaded</k></r>");
    std::unique_ptr<MyXmlParser> parser(MyXmlParser::create("config/config.xml"));
    EXPECT_EQ(tableOf(*parser), (Table{{"k", "downloaded"}}));
}

TEST_F(MyXmlParserFiles, EmptyWritableCopyDoesNotWin) {
    sandbox.packaged().write("config/config.xml", "<r><k>packaged</k></r>");
    // The file exists but holds no bytes, so the choice between the copies must go by content and
    // not by existence.
    sandbox.writable().write("config/config.xml", "");
    std::unique_ptr<MyXmlParser> parser(MyXmlParser::create("config/config.xml"));
    EXPECT_EQ(tableOf(*parser), (Table{{"k", "packaged"}}));
}

// A missing language file is an ordinary case (an unknown language code): it gives an
// empty table and no log line.
TEST_F(MyXmlParserFiles, MissingOrEmptyFileGivesAnEmptyTableSilently) {
    sandbox.packaged().write("config/empty.xml", "");
    for (const char* name : {"config/none.xml", "config/empty.xml"}) {
        SCOPED_TRACE(name);
        // The capture starts before create, so lines logged while reading are seen, and each name
        // gets a new one.
        test_support::LogCapture log;
        std::unique_ptr<MyXmlParser> parser(MyXmlParser::create(name));
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(parser->getData(), nullptr);
        EXPECT_EQ(parser->getData()->count(), 0u);
        EXPECT_EQ(log.lines(), std::vector<std::string>{});
    }
}

// The reader's warning names the copy that was read, so a broken download is told apart
// from a broken package.
TEST_F(MyXmlParserFiles, AMalformedFileIsNamedInTheWarning) {
    sandbox.packaged().write("config/config.xml", "<r><k>packaged</k></r>");
    sandbox.writable().write("config/config.xml", "<r>\n<k>downloaded</j></r>");
    test_support::LogCapture log;
    std::unique_ptr<MyXmlParser> parser(MyXmlParser::create("config/config.xml"));
    // Counting columns from zero, <k> fills 0 to 2, downloaded 3 to 12 and the </ 13 and 14, so
    // column 15 is the j that does not match k.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"XML: " + sandbox.writable().path() +
                                                    "config/config.xml: mismatched tag at line 2, column 15"});
    // The text was complete before the bad end tag, so it is kept; the packaged copy does not
    // replace a writable one that fails to parse.
    EXPECT_EQ(tableOf(*parser), (Table{{"k", "downloaded"}}));
}

}  // namespace
