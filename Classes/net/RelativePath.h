// The check every name from the network passes before it touches the file system.
#pragma once

#include <string>

// True for a non-empty path relative to a root that stays inside it: no leading "/", no
// ".." segment, no backslash, no NUL.
bool isSafeRelativePath(const std::string& path);
