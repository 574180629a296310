/*
 * Orders classes and derives the names that calls are written with: receiverName lowers the first
 * letter of what shortName leaves after the last dot. The sorted list holds pointers into the
 * catalogue, which must outlive it unchanged.
 */
#include "api_names.h"

#include <algorithm>
#include <cctype>

namespace apidoc {

std::vector<const engine::lua::ApiClass*> classesByName(const engine::lua::ApiCatalogue& catalogue) {
    std::vector<const engine::lua::ApiClass*> classes;
    for (const engine::lua::ApiClass& c : catalogue.classes) classes.push_back(&c);
    std::sort(classes.begin(), classes.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
    return classes;
}

std::string shortName(const std::string& className) {
    const std::size_t dot = className.rfind('.');
    return dot == std::string::npos ? className : className.substr(dot + 1);
}

std::string receiverName(const std::string& className) {
    std::string name = shortName(className);
    // std::tolower is undefined for negative values, which a plain char can hold.
    if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

std::string parameterNames(const std::vector<engine::lua::ApiParameter>& parameters) {
    std::string text;
    for (const engine::lua::ApiParameter& parameter : parameters) text += (text.empty() ? "" : ", ") + parameter.name;
    return text;
}

}  // namespace apidoc
