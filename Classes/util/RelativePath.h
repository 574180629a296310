// The check every name from the network passes before it touches the file system: the
// core's fetched files and the dev server's downloads use the same rule.
#pragma once

#include <string>

// True for a non-empty path relative to a root that stays inside it: no leading "/", no
// "." or ".." segment, no backslash, no NUL.
bool isSafeRelativePath(const std::string& path);
