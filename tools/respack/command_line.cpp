/*
 * Sorts arguments into values, flags and positionals in one pass, then checks what is required and
 * how many positionals there are. The caller's Arguments are written only when every check has
 * passed.
 */
#include "command_line.h"

#include <algorithm>
#include <cstdlib>

namespace respack {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string Arguments::value(const std::string& option) const {
    const auto found = values.find(option);
    return found == values.end() ? "" : found->second;
}

bool parseArguments(const std::vector<std::string>& arguments, const CommandSyntax& syntax, Arguments& r_arguments,
                    std::string& r_error) {
    Arguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only a leading "--" marks an option, so "-x" counts as positional.
        if (argument.rfind("--", 0) != 0) {
            parsed.positional.push_back(argument);
        } else if (contains(syntax.flags, argument)) {
            parsed.flags.insert(argument);
        } else if (!contains(syntax.valueOptions, argument)) {
            r_error = "unknown option " + argument;
            return false;
        } else if (i + 1 == arguments.size()) {
            r_error = argument + " needs a value";
            return false;
        } else if (!parsed.values.emplace(argument, arguments[++i]).second) {
            // The value was taken unseen, even if it starts with "--": "--notes --sign" stores
            // "--sign" as the notes. A repeated flag, by contrast, is accepted.
            r_error = argument + " is given twice";
            return false;
        }
    }
    for (const std::string& option : syntax.required) {
        if (!parsed.has(option)) {
            r_error = option + " is required";
            return false;
        }
    }
    if (parsed.positional.size() != syntax.positional) {
        // front() is valid here: the count differs from 0, so there is at least one.
        r_error = syntax.positional == 0 ? "unexpected argument " + parsed.positional.front()
                                         : "takes " + std::to_string(syntax.positional) + " arguments, got " +
                                               std::to_string(parsed.positional.size());
        return false;
    }
    r_arguments = std::move(parsed);
    return true;
}

bool parseIndx(const std::string& text, int& r_indx, std::string& r_error) {
    char* end = nullptr;
    const long long indx = std::strtoll(text.c_str(), &end, 10);
    // strtoll accepts "+5" and " 5", so the digit test rejects them. Too many digits give its
    // largest value, which the range test catches.
    if (text.empty() || *end != '\0' || text.find_first_not_of("0123456789") != std::string::npos ||
        indx > 2147483647LL) {
        r_error = "--indx takes a whole number from 0 to 2147483647, not \"" + text + "\"";
        return false;
    }
    r_indx = static_cast<int>(indx);
    return true;
}

}  // namespace respack
