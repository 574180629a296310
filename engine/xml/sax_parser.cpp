#include "engine/xml/sax_parser.h"

#include <expat.h>
#include <climits>
#include <memory>
#include <type_traits>
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

const char* const kLogTag = "xml";

bool isXmlWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Stands in when no delegate is set, so a document can be checked for well-formedness alone.
class NullDelegate : public SaxDelegate {
public:
    void startElement(void*, const char*, const char**) override {}
    void endElement(void*, const char*) override {}
    void textHandler(void*, const char*, int) override {}
};

// Forwards expat's events to the delegate. expat hands character data over in arbitrary
// slices (at entity references, line ends, buffer edges), so the slices are gathered here
// and delivered as one piece when the next tag begins or ends, or the document stops.
class EventForwarder {
public:
    EventForwarder(SaxDelegate* delegate, void* context) : delegate_(delegate), context_(context) {}

    static void XMLCALL onStart(void* userData, const XML_Char* name, const XML_Char** attributes) {
        auto* self = static_cast<EventForwarder*>(userData);
        self->flushText();
        self->delegate_->startElement(self->context_, name, attributes);
    }

    static void XMLCALL onEnd(void* userData, const XML_Char* name) {
        auto* self = static_cast<EventForwarder*>(userData);
        self->flushText();
        self->delegate_->endElement(self->context_, name);
    }

    static void XMLCALL onCharacters(void* userData, const XML_Char* text, int length) {
        static_cast<EventForwarder*>(userData)->text_.append(text, static_cast<std::size_t>(length));
    }

    // Delivers the gathered text unless it is only white space between tags.
    void flushText() {
        bool onlyWhiteSpace = true;
        for (char c : text_) onlyWhiteSpace = onlyWhiteSpace && isXmlWhiteSpace(c);
        if (!onlyWhiteSpace) delegate_->textHandler(context_, text_.data(), static_cast<int>(text_.size()));
        text_.clear();
    }

private:
    SaxDelegate* delegate_;
    void* context_;
    std::string text_;  // character data since the last tag
};

struct ExpatParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ExpatParser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ExpatParserDeleter>;

}  // namespace

bool SaxParser::parse(const char* data, std::size_t length, const std::string& source) {
    // expat takes the length as an int; a gathered text piece is bounded by it as well.
    if (length > static_cast<std::size_t>(INT_MAX)) {
        logAt(LogLevel::Error, kLogTag, "XML: %s%sdocument of %zu bytes is too large", source.c_str(),
              source.empty() ? "" : ": ", length);
        return false;
    }
    ExpatParser parser(XML_ParserCreate("UTF-8"));
    if (!parser) {
        logAt(LogLevel::Error, kLogTag, "XML: cannot create a parser");
        return false;
    }
    NullDelegate silent;
    EventForwarder forwarder(delegate_ ? delegate_ : &silent, this);
    XML_SetUserData(parser.get(), &forwarder);
    XML_SetElementHandler(parser.get(), &EventForwarder::onStart, &EventForwarder::onEnd);
    XML_SetCharacterDataHandler(parser.get(), &EventForwarder::onCharacters);

    const bool wellFormed = XML_Parse(parser.get(), data, static_cast<int>(length), XML_TRUE) == XML_STATUS_OK;
    forwarder.flushText();
    if (!wellFormed) {
        const std::string named = source.empty() ? std::string() : source + ": ";
        logAt(LogLevel::Warning, kLogTag, "XML: %s%s at line %lu, column %lu", named.c_str(),
              XML_ErrorString(XML_GetErrorCode(parser.get())),
              static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
              static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser.get())));
    }
    return wellFormed;
}

bool SaxParser::parseFile(const std::string& filename) {
    const std::string document = FileUtils::getInstance().getDataFromFile(filename);
    if (document.empty()) return false;
    return parse(document.data(), document.size(), filename);
}

}  // namespace engine
