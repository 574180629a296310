// vellum-respack's argument parsing: options with values, flags and positional arguments
// checked against what one command takes. Parsing only; main() acts on the result.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace respack {

struct CommandSyntax {
    std::vector<std::string> valueOptions;  // "--store", ...: each takes the next argument
    std::vector<std::string> flags;         // "--sign", ...
    std::vector<std::string> required;      // value options that must be given
    std::size_t positional = 0;             // exact number of other arguments
};

struct Arguments {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> positional;

    std::string value(const std::string& option) const;  // empty when not given
    bool has(const std::string& option) const { return values.count(option) > 0; }
};

// False with r_error for an unknown option, a missing value or required option, a repeated
// option, or the wrong number of positional arguments.
bool parseArguments(const std::vector<std::string>& arguments, const CommandSyntax& syntax, Arguments& r_arguments,
                    std::string& r_error);

// A set's indx: a whole number from 0 to 2147483647.
bool parseIndx(const std::string& text, int& r_indx, std::string& r_error);

}  // namespace respack
