/*
 * Wraps text in a counted object whose first reference the release pool drops.
 */
#include "engine/base/ref_string.h"

namespace engine {

RefString* RefString::create(std::string text) {
    return static_cast<RefString*>((new RefString(std::move(text)))->autorelease());
}

}  // namespace engine
