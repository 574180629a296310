// A SAX reader for XML documents, on expat.
//
// Events reach a delegate in document order. Each text node arrives in one piece (the
// character data between two tags is gathered before it is delivered), with entities
// decoded, line ends normalised to "\n", leading and trailing spaces kept, and CDATA
// sections delivered as text. A run of white space between tags produces no event; the
// XML declaration, comments and processing instructions produce none either. On a
// malformed document the events before the fault have been delivered, and parse
// returns false with a warning that names the document (its file, when it has one), the
// fault and where it is. Text split by a comment or a processing instruction
// is still one piece: only tags end a text node. The context argument of every callback
// is the SaxParser that delivers it.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

class SaxDelegate {
public:
    virtual ~SaxDelegate() = default;
    // attributes: name/value pairs, terminated by a null pointer.
    virtual void startElement(void* context, const char* name, const char** attributes) = 0;
    virtual void endElement(void* context, const char* name) = 0;
    virtual void textHandler(void* context, const char* text, int length) = 0;
};

class SaxParser {
public:
    void setDelegate(SaxDelegate* delegate) { delegate_ = delegate; }
    // Parses a document in memory; false on a malformed document. Without a delegate it
    // only checks the document. source names the document in the warning (a file name);
    // empty for a text that has none.
    bool parse(const char* data, std::size_t length, const std::string& source = std::string());
    // Reads the file through the search paths and parses it; false when missing or malformed.
    bool parseFile(const std::string& filename);

private:
    SaxDelegate* delegate_ = nullptr;
};

}  // namespace engine
