// Reads one XML document into a flat text table: each element's name is a key and its
// first text is the value (the first text wins for a repeated name; elements without
// text add nothing). It serves the config table, the language table and the first
// manifest. A plain heap object: whoever creates it deletes it.
#pragma once

#include <string>
#include "engine/base/ref_dictionary.h"
#include "engine/xml/sax_parser.h"

class MyXmlParser : public engine::SaxDelegate {
public:
    // The table read from the file; a file missing everywhere gives an empty table.
    static MyXmlParser* create(const char* fileName);
    // The table read from a NUL-terminated XML text.
    static MyXmlParser* createWithData(const char* text);

    // Empties the table and drops this parser's reference to it.
    ~MyXmlParser() override;

    // Borrowed; valid while the parser lives. Values are engine::RefString.
    engine::RefDictionary* getData() const { return table_; }

    // The copy in the writable directory wins when it has any bytes; otherwise the first
    // copy on the search paths that has any.
    void initWithFilename(const char* fileName);
    void initWithData(const char* text);

    void startElement(void* context, const char* name, const char** attributes) override;
    void endElement(void* context, const char* name) override;
    void textHandler(void* context, const char* text, int length) override;

private:
    MyXmlParser() = default;
    // source: the file the bytes came from, for the reader's warning; empty for a text.
    void read(const char* bytes, std::size_t length, const std::string& source);

    engine::RefDictionary* table_ = nullptr;  // one reference held by the parser
    std::string currentKey_;                  // the element most recently opened
};
