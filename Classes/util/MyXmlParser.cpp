#include "util/MyXmlParser.h"

#include <cstring>
#include "engine/base/ref_string.h"
#include "engine/platform/file_utils.h"

MyXmlParser* MyXmlParser::create(const char* fileName) {
    auto* parser = new MyXmlParser();
    parser->initWithFilename(fileName);
    return parser;
}

MyXmlParser* MyXmlParser::createWithData(const char* text) {
    auto* parser = new MyXmlParser();
    parser->initWithData(text);
    return parser;
}

MyXmlParser::~MyXmlParser() {
    if (!table_) return;
    table_->removeAllObjects();
    table_->release();
}

// An empty downloaded copy must not hide the packaged table, and the writable directory is
// itself first on the search paths, so the search takes the first copy that has bytes.
void MyXmlParser::initWithFilename(const char* fileName) {
    auto& files = engine::FileUtils::getInstance();
    std::string path = files.getWritablePath() + fileName;
    std::string bytes = files.getDataFromFile(path);
    for (const std::string& directory : files.getSearchPaths()) {
        if (!bytes.empty()) break;
        path = directory + fileName;
        bytes = files.getDataFromFile(path);
    }
    read(bytes.data(), bytes.size(), path);
}

void MyXmlParser::initWithData(const char* text) { read(text, std::strlen(text), std::string()); }

void MyXmlParser::read(const char* bytes, std::size_t length, const std::string& source) {
    if (table_) table_->release();
    table_ = engine::RefDictionary::create();
    table_->retain();
    // No bytes is a missing or empty file: an empty table, and nothing for the reader to
    // complain about.
    if (length == 0) return;
    engine::SaxParser reader;
    reader.setDelegate(this);
    reader.parse(bytes, length, source);
}

void MyXmlParser::startElement(void*, const char* name, const char**) { currentKey_ = name; }

void MyXmlParser::endElement(void*, const char*) {}

void MyXmlParser::textHandler(void*, const char* text, int length) {
    if (length < 0 || table_->objectForKey(currentKey_)) return;
    table_->setObject(engine::RefString::create(std::string(text, static_cast<std::size_t>(length))), currentKey_);
}
