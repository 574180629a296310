/*
 * Feeds property lists to the reader and checks the value tree that comes back, or the single log
 * line that explains a refusal. Most tests go through a helper that wraps a fragment in a complete
 * document, so a case shows only the part that matters. The result is an optional: a document is
 * either read completely or refused, without a partial tree. Reading a value as the wrong kind is
 * no error and gives zero or something empty.
 */
#include "engine/xml/plist_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace engine;

std::optional<PlistValue> parse(const std::string& body) {
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\">" + body + "</plist>";
    // The document text is gone once this returns, yet the tests go on to read the values, so the
    // result must not point into it.
    return parsePropertyList(document.data(), document.size(), "test.plist");
}

TEST(PlistReaderTest, ReadsEveryValueKindInsideNestedContainers) {
    const auto value = parse(R"(
        <dict>
            <key>name</key><string>hero &amp; friend</string>
            <key>count</key><integer> -12 </integer>
            <key>big</key><integer>9007199254740993</integer>
            <key>scale</key><real>0.5</real>
            <key>on</key><true/>
            <key>off</key><false/>
            <key>when</key><date>2024-01-02T03:04:05Z</date>
            <key>blob</key><data>AAEC</data>
            <key>list</key><array><integer>1</integer><array/><dict/><string></string></array>
            <key>inner</key><dict><key>deep</key><string>yes</string></dict>
        </dict>)");
    ASSERT_TRUE(value);
    ASSERT_TRUE(value->isDictionary());
    EXPECT_EQ(value->find("name")->asString(), "hero & friend");
    // The blanks around the number in the document are ignored.
    EXPECT_EQ(value->find("count")->asInteger(), -12);
    // This is 2^53 + 1, which a double cannot hold. Passed through a real it would come back as
    // 9007199254740992.
    EXPECT_EQ(value->find("big")->asInteger(), 9007199254740993LL);
    EXPECT_EQ(value->find("scale")->asReal(), 0.5);
    EXPECT_EQ(value->find("scale")->asInteger(), 0);
    EXPECT_TRUE(value->find("on")->asBoolean());
    EXPECT_FALSE(value->find("off")->asBoolean());
    EXPECT_EQ(value->find("when")->getType(), PlistValue::Type::Date);
    // Dates and data blobs keep their text as written; neither is converted.
    EXPECT_EQ(value->find("when")->asString(), "2024-01-02T03:04:05Z");
    EXPECT_EQ(value->find("blob")->asString(), "AAEC");
    const PlistValue::Array& list = value->find("list")->asArray();
    // Empty containers and the empty string count as elements, so the list has four.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asInteger(), 1);
    EXPECT_EQ(list[1].getType(), PlistValue::Type::Array);
    EXPECT_TRUE(list[2].isDictionary());
    EXPECT_EQ(list[3].getType(), PlistValue::Type::String);
    EXPECT_EQ(list[3].asString(), "");
    EXPECT_EQ(value->find("inner")->find("deep")->asString(), "yes");
    EXPECT_EQ(value->find("missing"), nullptr);
    // Asking a value that is not a dictionary for a key gives null, just like a missing key. A
    // caller has to check the pointer before following it further.
    EXPECT_EQ(value->find("name")->find("anything"), nullptr);

    std::vector<std::string> keys;
    for (const auto& member : value->asDictionary()) keys.push_back(member.first);
    // The dictionary is a sequence of pairs, so iteration follows the document and not the
    // alphabet.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "count", "big", "scale", "on", "off", "when", "blob", "list",
                                              "inner"}));  // document order
}

TEST(PlistReaderTest, ARepeatedKeyReplacesTheValueInPlace) {
    const auto value = parse("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                             "<key>a</key><integer>3</integer></dict>");
    ASSERT_TRUE(value);
    // The second "a" adds no member. It overwrites the 1 at index 0 with 3 and leaves "b" behind
    // it, so the order is that of first appearance.
    ASSERT_EQ(value->asDictionary().size(), 2u);
    EXPECT_EQ(value->asDictionary()[0].first, "a");
    EXPECT_EQ(value->find("a")->asInteger(), 3);
}

TEST(PlistReaderTest, ConversionsBetweenKindsAreSafe) {
    const auto value = parse("<array><string>7</string><integer>2</integer><real>-2.75</real><true/></array>");
    ASSERT_TRUE(value);
    const PlistValue::Array& list = value->asArray();
    EXPECT_EQ(list[0].asInteger(), 0);  // a string is not a number
    EXPECT_EQ(list[1].asReal(), 2.0);
    // Reals are cut towards zero: -2.75 gives -2, not -3.
    EXPECT_EQ(list[2].asInteger(), -2);
    // A number counts as true when it is not zero, also when it is negative.
    EXPECT_TRUE(list[2].asBoolean());
    EXPECT_EQ(list[3].asInteger(), 1);
    // Numbers are not formatted as text; a string is read only from kinds that hold text.
    EXPECT_EQ(list[1].asString(), "");
    EXPECT_TRUE(list[1].asArray().empty());
    EXPECT_TRUE(list[1].asDictionary().empty());
}

TEST(PlistReaderTest, RefusesWhatIsNotAPropertyList) {
    struct Case {
        const char* body;
        const char* fault;
    };
    // The wording depends on where the fault shows. A key followed by the end of the dictionary
    // has no value, while a key followed by another key makes the second one out of place. The
    // twenty-digit integer is beyond 64 bits and is refused instead of being clamped. The last row
    // puts a plist inside the one the helper adds.
    const Case cases[] = {
        {"", "no value in <plist>"},
        {"<dict><key>a</key></dict>", "<key> a without a value"},
        {"<dict><string>x</string></dict>", "a dictionary value without a <key>"},
        {"<array><key>a</key></array>", "<key> out of place"},
        {"<dict><key>a</key><key>b</key><true/></dict>", "<key> out of place"},
        {"<string>a</string><string>b</string>", "more than one value in <plist>"},
        {"<integer>12x</integer>", "bad <integer> 12x"},
        {"<integer>99999999999999999999</integer>", "bad <integer> 99999999999999999999"},
        {"<real>half</real>", "bad <real> half"},
        {"<array><color>red</color></array>", "unknown element <color>"},
        {"<string>a<b/></string>", "<b> inside <string>"},
        {"<plist><true/></plist>", "<plist> inside the document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Created inside the loop, so each case starts with an empty log and the comparison below
        // proves that one fault gives exactly one line.
        test_support::LogCapture log;
        EXPECT_FALSE(parse(c.body));
        EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("PLIST: test.plist is not a property list: ") +
                                                        c.fault});
    }
}

TEST(PlistReaderTest, MalformedXmlAndForeignDocumentsAreRefused) {
    test_support::LogCapture log;
    const std::string broken = "<plist><dict><key>a</key>";
    EXPECT_FALSE(parsePropertyList(broken.data(), broken.size(), "broken.plist"));
    // Looks for this line only, so other lines about the same fault may stand beside it.
    EXPECT_TRUE(log.contains("PLIST: broken.plist is not well-formed XML"));
    // Cleared because the next check compares the complete log.
    log.clear();
    // Well-formed XML this time: the refusal comes from the root element, not from the syntax.
    const std::string foreign = "<root><dict/></root>";
    EXPECT_FALSE(parsePropertyList(foreign.data(), foreign.size(), "foreign.xml"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"PLIST: foreign.xml is not a property list: <root> outside <plist>"});
}

TEST(PlistReaderTest, ReadsFilesThroughTheSearchPaths) {
    test_support::FileSandbox sandbox;
    // Neither an XML declaration nor a DOCTYPE is needed.
    sandbox.packaged().write("sheets/a.plist", "<plist><dict><key>k</key><string>v</string></dict></plist>");
    const auto value = readPropertyListFile("sheets/a.plist");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->find("k")->asString(), "v");

    test_support::LogCapture log;
    EXPECT_FALSE(readPropertyListFile("sheets/none.plist"));
    // A missing file is reported as such, with no second line about bad content.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"PLIST: file not found: sheets/none.plist"});
}

}  // namespace
