// Whole-file reads and writes for the publishing tool. Writes go through a temporary file
// and a rename, so a web server serving the output never sees half a file.
#pragma once

#include <optional>
#include <string>
#include <json/value.h>

namespace respack {

std::optional<std::string> readFile(const std::string& path);
// Creates the directories on the way; true when path now holds exactly bytes.
bool writeFile(const std::string& path, const std::string& bytes);
// The JSON value of a file; nothing with r_error when it is missing or not JSON.
std::optional<Json::Value> readJsonFile(const std::string& path, std::string& r_error);
// The styled JSON text of value, written as writeFile does.
bool writeJsonFile(const std::string& path, const Json::Value& value);

}  // namespace respack
