// Whole-file replacement that never leaves a half-written file: the bytes go to a new
// temporary file beside the target, every write, the flush to disk and the close are
// checked, and only then is the temporary renamed over the target. On any failure the
// temporary is removed, the target keeps its old content, and the path and the system's
// reason are logged.
//
// A process killed during a write leaves its temporary behind, named after the target
// with ".tmp-<pid>-<n>" appended; removeLeftovers clears them. replace may run on any
// thread (the updater stores downloads off the main thread); a sweep of this
// process's own temporaries assumes no write is running while it walks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace atomic_file {

// True when path now holds exactly bytes. Directories on the way must exist. On failure
// errno holds the reason of the step that failed.
bool replace(const std::string& path, const std::string& bytes);
// The same for size bytes at bytes, written from where they are. With flush false the
// bytes are not forced to disk before the rename, only sent on their way there (the
// caller makes them durable itself, with makeDurable, before anything relies on them, and
// that then waits for little; until then a crash may leave the old content or a damaged
// file under path).
bool replace(const std::string& path, const char* bytes, std::size_t size, bool flush = true);

// A replace in two steps, so that whether the new bytes may take the old ones' place can
// be decided while they are written: write puts them in a temporary beside path (flush as
// for replace), commit renames the temporary over path, and abandon (or the destructor,
// without a commit) removes it. A failed step is logged like replace's and leaves no
// temporary. One thread at a time.
class Replacement {
public:
    explicit Replacement(std::string path);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Once only.
    bool write(const char* bytes, std::size_t size, bool flush);
    // True when path now holds exactly the bytes written.
    bool commit();
    void abandon();

private:
    bool failStep(const char* step);

    const std::string path_;
    std::string temporary_;  // once write has returned: set while the temporary holds every byte
};

// Forces the bytes of each file at paths, and the directory entries naming them, to disk:
// what a replace without a flush left to its caller. False, with a log line, when a sync
// failed.
bool makeDurable(const std::vector<std::string>& paths);

// Whether a file name has the form of a temporary of replace.
bool isTemporaryName(const std::string& fileName);

// Whose temporaries removeLeftovers deletes. A process's own temporaries are leftovers
// only when no write of it can be running (at start: the pid may be a dead process's,
// reused); while writes may run on other threads, only other processes' are.
enum class LeftoversOf { AnyProcess, OtherProcesses };

// Deletes every temporary left by an interrupted replace in directory and below (links
// are not followed); logs each one. Returns how many were deleted.
int removeLeftovers(const std::string& directory, LeftoversOf owners = LeftoversOf::AnyProcess);

}  // namespace atomic_file
