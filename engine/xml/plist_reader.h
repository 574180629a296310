// Property lists in their XML form: the value tree and the reader that builds it.
//
// A document is <plist> around one value: <dict> (alternating <key> and a value), <array>,
// <string>, <integer>, <real>, <true/>, <false/>, <date> or <data> (the last two kept as
// their text). Dictionary members keep document order; a repeated key replaces the
// earlier value in place. Text arrives through the SAX reader, so a string of white space
// only reads as empty. Anything else is not a property list: the reader then gives
// nothing and logs one line saying why. Sprite sheets, and the core's reading of them,
// use this. Main thread only (it reads files through FileUtils).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { None, String, Integer, Real, Boolean, Date, Data, Array, Dictionary };
    using Array = std::vector<PlistValue>;
    using Dictionary = std::vector<std::pair<std::string, PlistValue>>;

    PlistValue() = default;
    static PlistValue makeText(Type type, std::string text);  // String, Date or Data
    static PlistValue makeInteger(long long value);
    static PlistValue makeReal(double value);
    static PlistValue makeBoolean(bool value);
    static PlistValue makeArray();
    static PlistValue makeDictionary();

    Type getType() const { return type_; }
    bool isDictionary() const { return type_ == Type::Dictionary; }

    // String, Date and Data: their text; anything else: empty.
    const std::string& asString() const;
    // Integer and Real (truncated) and Boolean (0 or 1); anything else: 0.
    long long asInteger() const;
    // Real and Integer; Boolean 0 or 1; anything else: 0.
    double asReal() const;
    // Boolean; a number is true when it is not 0; anything else: false.
    bool asBoolean() const;
    // Empty for other types.
    const Array& asArray() const;
    const Dictionary& asDictionary() const;

    // A dictionary member, or null (also for values that are no dictionary).
    const PlistValue* find(const std::string& key) const;

    // Building: appends to an array; sets a dictionary member (replacing one of that key).
    void append(PlistValue value);
    void set(const std::string& key, PlistValue value);

private:
    Type type_ = Type::None;
    std::string text_;
    long long integer_ = 0;  // Integer, and Boolean as 0 or 1
    double real_ = 0;        // Real
    Array array_;
    Dictionary dictionary_;
};

// The value of a property-list document, or nothing (with a log line naming source).
std::optional<PlistValue> parsePropertyList(const char* data, std::size_t length, const std::string& source = "(memory)");
// Reads the file through the search paths.
std::optional<PlistValue> readPropertyListFile(const std::string& path);

}  // namespace engine
