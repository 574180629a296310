// Whole-file replacement that never leaves a half-written file: the bytes go to a new
// temporary file beside the target, every write, the flush to disk and the close are
// checked, and only then is the temporary renamed over the target. On any failure the
// temporary is removed and the target keeps its old content.
#pragma once

#include <string>

namespace atomic_file {

// True when path now holds exactly bytes. Directories on the way must exist.
bool replace(const std::string& path, const std::string& bytes);

}  // namespace atomic_file
