/*
 * Turns an XML property list into a tree of PlistValue nodes and reads values back out of it.
 * readPropertyListFile resolves and loads a file, parsePropertyList drives a SaxParser over the
 * bytes, and PlistBuilder receives the events. The builder keeps a stack of open containers: an
 * end tag moves the finished value into the container around it, or makes it the root when the
 * stack is empty. Its result is asked for only after the parser has accepted the whole document.
 * The accessors answer a type mismatch with 0, false or a shared empty value, so callers can read
 * without checking the type first.
 */
#include "engine/xml/plist_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/xml/sax_parser.h"

namespace engine {

namespace {

const char* const kLogTag = "xml";

// The accessors return references, so the fallback for a value of another type must outlive the
// call.
const PlistValue::Array kNoArray;
const PlistValue::Dictionary kNoDictionary;
const std::string kNoText;

// For " 42\n" first is 1 and the last kept index is 2, so substr(1, 2) gives "42". Text of white
// space only returns early, since substr throws when it starts at npos.
std::string trimmed(const std::string& text) {
    const char* spaces = " \t\r\n";
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

// Builds the value tree from SAX events. The first fault stops the building; later
// events are ignored and the fault is reported once the document has been read.
class PlistBuilder : public SaxDelegate {
public:
    // The plist element is only noted in sawPlist_ and not pushed on open_, so the value inside it
    // finds an empty stack and becomes the root.
    void startElement(void*, const char* name, const char**) override {
        if (!fault_.empty()) return;
        const std::string element = name;
        if (element == "plist") {
            if (sawPlist_ || !open_.empty()) fail("<plist> inside the document");
            sawPlist_ = true;
            return;
        }
        if (!sawPlist_) return fail("<" + element + "> outside <plist>");
        // textElement_ stays set until the matching end tag, so no element can nest inside a
        // string, a key or even a true.
        if (!textElement_.empty()) return fail("<" + element + "> inside <" + textElement_ + ">");
        if (element == "dict") open_.push_back({PlistValue::makeDictionary(), {}, false});
        else if (element == "array") open_.push_back({PlistValue::makeArray(), {}, false});
        else if (element == "true" || element == "false") textElement_ = element;
        else if (element == "key") {
            // A key is accepted only directly inside a dictionary that is not already waiting for
            // a value, so two keys in a row are a fault.
            if (open_.empty() || !open_.back().value.isDictionary() || open_.back().haveKey) {
                return fail("<key> out of place");
            }
            textElement_ = element;
        } else if (element == "string" || element == "integer" || element == "real" || element == "date" ||
                   element == "data") {
            textElement_ = element;
        } else {
            fail("unknown element <" + element + ">");
        }
        // An empty element sends no text event, so old text must go here: without this, an empty
        // string after the key "a" would read as "a".
        text_.clear();
    }

    void endElement(void*, const char* name) override {
        if (!fault_.empty()) return;
        const std::string element = name;
        if (element == "plist") return;
        // The stack cannot be empty here: the parser pairs the tags, and without a fault the start
        // of this element pushed an entry.
        if (element == "dict" || element == "array") {
            if (open_.back().haveKey) return fail("<key> " + open_.back().key + " without a value");
            // The container has to leave the stack before attach runs, because attach takes
            // open_.back() as the parent.
            PlistValue done = std::move(open_.back().value);
            open_.pop_back();
            return attach(std::move(done));
        }
        textElement_.clear();
        if (element == "key") {
            open_.back().key = text_;
            open_.back().haveKey = true;
        } else if (element == "true" || element == "false") {
            attach(PlistValue::makeBoolean(element == "true"));
        } else if (element == "integer") {
            attachInteger();
        } else if (element == "real") {
            attachReal();
        } else {
            const PlistValue::Type type = element == "string" ? PlistValue::Type::String
                                          : element == "date" ? PlistValue::Type::Date
                                                              : PlistValue::Type::Data;
            attach(PlistValue::makeText(type, text_));
        }
    }

    // Text outside a text-holding element, such as between the members of a dictionary, is dropped
    // without a fault.
    void textHandler(void*, const char* text, int length) override {
        if (fault_.empty() && !textElement_.empty()) text_.append(text, static_cast<std::size_t>(length));
    }

    // The document's value, or the fault.
    std::optional<PlistValue> result(std::string& fault) {
        if (fault_.empty() && !haveRoot_) fault_ = "no value in <plist>";
        fault = fault_;
        if (!fault_.empty()) return std::nullopt;
        // Moves the tree out, so the builder can give its value only once.
        return std::move(root_);
    }

private:
    void fail(const std::string& fault) {
        if (fault_.empty()) fault_ = fault;
    }

    // Hands a finished value to its place: the root when no container is open, the waiting key of
    // a dictionary, or the end of an array.
    void attach(PlistValue value) {
        if (open_.empty()) {
            if (haveRoot_) return fail("more than one value in <plist>");
            root_ = std::move(value);
            haveRoot_ = true;
        } else if (open_.back().value.isDictionary()) {
            Open& dictionary = open_.back();
            if (!dictionary.haveKey) return fail("a dictionary value without a <key>");
            dictionary.value.set(dictionary.key, std::move(value));
            dictionary.haveKey = false;
        } else {
            open_.back().value.append(std::move(value));
        }
    }

    void attachInteger() {
        const std::string text = trimmed(text_);
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so a stale ERANGE would
        // reject a good number.
        errno = 0;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // The end pointer must reach the terminator, so "12x" fails. Empty text needs its own
        // test, because strtoll then stops at the terminator too and would pass as 0.
        // 9223372036854775808 is one too large for a 64-bit value and fails through ERANGE.
        if (text.empty() || *end != '\0' || errno == ERANGE) return fail("bad <integer> " + text_);
        attach(PlistValue::makeInteger(value));
    }

    void attachReal() {
        const std::string text = trimmed(text_);
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') return fail("bad <real> " + text_);
        attach(PlistValue::makeReal(value));
    }

    // One container whose end tag has not arrived yet; key means something only while haveKey is
    // true.
    struct Open {
        PlistValue value;
        std::string key;       // a dictionary's key waiting for its value
        bool haveKey = false;
    };

    std::vector<Open> open_;  // containers being filled, innermost last
    PlistValue root_;
    bool haveRoot_ = false;
    bool sawPlist_ = false;
    std::string textElement_;       // the text-holding element now open, or empty
    std::string text_;
    std::string fault_;
};

}  // namespace

// The type is not checked: with one other than String, Date or Data the text is stored, but
// asString returns the empty fallback.
PlistValue PlistValue::makeText(Type type, std::string text) {
    PlistValue value;
    value.type_ = type;
    value.text_ = std::move(text);
    return value;
}

PlistValue PlistValue::makeInteger(long long integer) {
    PlistValue value;
    value.type_ = Type::Integer;
    value.integer_ = integer;
    return value;
}

PlistValue PlistValue::makeReal(double real) {
    PlistValue value;
    value.type_ = Type::Real;
    value.real_ = real;
    return value;
}

// Shares integer_ with Integer, which lets the numeric accessors treat both types in one branch.
PlistValue PlistValue::makeBoolean(bool boolean) {
    PlistValue value;
    value.type_ = Type::Boolean;
    value.integer_ = boolean ? 1 : 0;
    return value;
}

PlistValue PlistValue::makeArray() {
    PlistValue value;
    value.type_ = Type::Array;
    return value;
}

PlistValue PlistValue::makeDictionary() {
    PlistValue value;
    value.type_ = Type::Dictionary;
    return value;
}

const std::string& PlistValue::asString() const {
    const bool hasText = type_ == Type::String || type_ == Type::Date || type_ == Type::Data;
    return hasText ? text_ : kNoText;
}

long long PlistValue::asInteger() const {
    if (type_ == Type::Integer || type_ == Type::Boolean) return integer_;
    // The cast drops the fraction towards zero, so -2.7 gives -2.
    if (type_ == Type::Real) return static_cast<long long>(real_);
    return 0;
}

double PlistValue::asReal() const {
    if (type_ == Type::Real) return real_;
    if (type_ == Type::Integer || type_ == Type::Boolean) return static_cast<double>(integer_);
    return 0;
}

bool PlistValue::asBoolean() const {
    if (type_ == Type::Real) return real_ != 0;
    return (type_ == Type::Integer || type_ == Type::Boolean) && integer_ != 0;
}

const PlistValue::Array& PlistValue::asArray() const { return type_ == Type::Array ? array_ : kNoArray; }

const PlistValue::Dictionary& PlistValue::asDictionary() const {
    return type_ == Type::Dictionary ? dictionary_ : kNoDictionary;
}

// Searches linearly; asDictionary is empty for other types, so they fall through to null. The
// pointer refers into this value's own storage, and a later set that adds a member can invalidate
// it.
const PlistValue* PlistValue::find(const std::string& key) const {
    for (const auto& [name, value] : asDictionary()) {
        if (name == key) return &value;
    }
    return nullptr;
}

// Works on array_ whatever the type is, but asArray shows the elements only when the type is
// Array.
void PlistValue::append(PlistValue value) { array_.push_back(std::move(value)); }

// Setting a to 3 in {a: 1, b: 2} gives {a: 3, b: 2}: the member keeps its position. Each call
// scans the members, so filling a dictionary takes quadratic time.
void PlistValue::set(const std::string& key, PlistValue value) {
    for (auto& [name, existing] : dictionary_) {
        if (name == key) {
            existing = std::move(value);
            return;
        }
    }
    dictionary_.emplace_back(key, std::move(value));
}

std::optional<PlistValue> parsePropertyList(const char* data, std::size_t length, const std::string& source) {
    PlistBuilder builder;
    SaxParser parser;
    parser.setDelegate(&builder);
    // Malformed XML ends here without asking the builder, whose tree may be incomplete or whose
    // fault may only be a consequence.
    if (!parser.parse(data, length, source)) {
        logAt(LogLevel::Error, kLogTag, "PLIST: %s is not well-formed XML", source.c_str());
        return std::nullopt;
    }
    std::string fault;
    std::optional<PlistValue> value = builder.result(fault);
    if (!value) logAt(LogLevel::Error, kLogTag, "PLIST: %s is not a property list: %s", source.c_str(), fault.c_str());
    return value;
}

std::optional<PlistValue> readPropertyListFile(const std::string& path) {
    FileUtils& files = FileUtils::getInstance();
    // The resolved path also becomes the source name in later log lines, while a failed lookup
    // logs the name as asked for.
    const std::string fullPath = files.fullPathForFilename(path);
    if (fullPath.empty()) {
        logAt(LogLevel::Error, kLogTag, "PLIST: file not found: %s", path.c_str());
        return std::nullopt;
    }
    const std::string document = files.getDataFromFile(fullPath);
    return parsePropertyList(document.data(), document.size(), fullPath);
}

}  // namespace engine
