// A reference-counted byte string, for values held in engine dictionaries.
#pragma once

#include <string>
#include "engine/base/ref.h"

namespace engine {

class RefString : public Ref {
public:
    static RefString* create(std::string text);  // autoreleased

    const std::string& getString() const { return text_; }
    const char* getCString() const { return text_.c_str(); }
    void setString(std::string text) { text_ = std::move(text); }

private:
    explicit RefString(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace engine
