// Whole-file replacement: the target never holds a part of its new content, a failed
// write leaves neither a temporary nor a changed target and says why, and the temporaries
// that killed writes leave behind are recognised and swept.
#include "util/AtomicFile.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/resource.h>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Lists the regular files below the directory by relative path, so temporaries in subfolders are
// seen too. Directory iteration has no fixed order, hence the sort, which lets tests compare the
// result with a literal list.
std::vector<std::string> filesIn(const test_support::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file()) names.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, AWriteCutByTheFileSizeLimitKeepsTheOldFileAndLogsTheReason) {
    // The default action of this signal ends the process. Ignored, it turns an oversized write
    // into an ordinary failure with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);  // as the application does at launch
    test_support::TempDir dir;
    test_support::LogCapture log;
    dir.write("list", "old");
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    // The new content is 22 bytes long, so the limit of 4 cuts the write partway.
    const bool written = atomic_file::replace(dir.path() + "list", "longer than four bytes");
    // Read before anything else runs, since a later call may overwrite errno. The limit is then
    // lifted before the checks, as it would also cut other files this process writes.
    const int reason = errno;
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(reason, EFBIG);
    EXPECT_EQ(dir.read("list"), "old");
    // The target alone is left, so the half-written temporary was removed as part of the failure.
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"list"});
    EXPECT_TRUE(log.contains("AtomicFile: could not write " + dir.path() + "list: File too large"));
}

TEST(AtomicFile, TemporaryNamesAreTheTargetThenTmpPidAndCount) {
    // The ending needs two plain numbers, a target name in front and nothing behind. "a.tmp-12"
    // has one number, "a.tmp--1" has no digits for the first, ".tmp-1-2" has no target, and
    // "a.tmp-1-2.png" goes on after the count.
    const std::pair<const char*, bool> names[] = {
        {"res.myData.tmp-123-0", true}, {"a.png.tmp-1-42", true},
        {"a.tmp-12", false}, {"a.tmp--1", false}, {"a.tmp-x-1", false}, {"a.tmp-1-", false},
        {".tmp-1-2", false}, {"a.tmp-1-2.png", false}, {"tmp-1-2", false},
    };
    for (const auto& [name, temporary] : names) EXPECT_EQ(atomic_file::isTemporaryName(name), temporary) << name;
}

TEST(AtomicFile, LeftoversAreSweptEverywhereBelowAndNothingElse) {
    test_support::TempDir dir;
    test_support::LogCapture log;
    dir.write("resList/res.myData.tmp-77-3", "half");
    dir.write("dowmloadList.myData.tmp-77-4", "half");
    dir.write("ui/deep/a.png.tmp-8-0", "half");
    dir.write("ui/deep/a.png", "kept");
    dir.write("notes.tmp-draft", "kept");
    // Three of the five files match, at three different depths. "notes.tmp-draft" stays because no
    // numbers follow its ".tmp-".
    EXPECT_EQ(atomic_file::removeLeftovers(dir.path()), 3);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"notes.tmp-draft", "ui/deep/a.png"}));
    EXPECT_TRUE(log.contains("AtomicFile: removed the leftover " + dir.path() + "ui/deep/a.png.tmp-8-0"));
    // A directory that does not exist counts as having no leftovers.
    EXPECT_EQ(atomic_file::removeLeftovers(dir.path() + "missing/"), 0);
}

// While this process's writes may run, only other processes' temporaries are leftovers.
TEST(AtomicFile, ASweepBesideRunningWritesKeepsThisProcesssTemporaries) {
    test_support::TempDir dir;
    // Built with this process's own pid, which is how the sweep tells a write that may still be
    // running from one left by another process.
    const std::string own = "a.png.tmp-" + std::to_string(getpid()) + "-5";
    dir.write(own, "being written");
    dir.write("b.png.tmp-1-0", "left by a kill");
    // The name carries two endings and the last one decides. The target here is itself named like
    // a temporary of this process, but the pid that counts is the 1 at the end, so the file is
    // swept.
    dir.write("c.png.tmp-" + std::to_string(getpid()) + "-1.tmp-1-2", "left by a kill");
    EXPECT_EQ(atomic_file::removeLeftovers(dir.path(), atomic_file::LeftoversOf::OtherProcesses), 2);
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{own});
    // Without the second argument the sweep spares nobody, so the file kept a moment ago is now
    // removed.
    EXPECT_EQ(atomic_file::removeLeftovers(dir.path()), 1);
    EXPECT_TRUE(filesIn(dir).empty());
}

}  // namespace

// Written first, decided after: the old content stays until the commit, and an abandoned
// or dropped replacement leaves nothing behind.
TEST(AtomicFile, ATwoStepReplacementChangesTheTargetOnlyAtItsCommit) {
    test_support::TempDir dir;
    dir.write("a.png", "old");
    {
        // The braces end each replacement before the checks that follow, so whatever its
        // destructor does has already happened by then.
        atomic_file::Replacement committed(dir.path() + "a.png");
        ASSERT_TRUE(committed.write("new", 3, false));
        EXPECT_EQ(dir.read("a.png"), "old");
        // The new content already exists in full next to the old file, so the commit only has to
        // put it in place.
        EXPECT_EQ(filesIn(dir).size(), 2u) << "the temporary beside it";
        EXPECT_TRUE(committed.commit());
    }
    EXPECT_EQ(dir.read("a.png"), "new");
    {
        atomic_file::Replacement abandoned(dir.path() + "a.png");
        ASSERT_TRUE(abandoned.write("newer", 5, false));
        abandoned.abandon();
        // Once abandoned, a replacement cannot be committed: the call reports false and the target
        // keeps "new".
        EXPECT_FALSE(abandoned.commit());
    }
    {
        // Neither committed nor abandoned. Leaving the scope has to discard the temporary, or the
        // final listing would show two files.
        atomic_file::Replacement dropped(dir.path() + "a.png");
        ASSERT_TRUE(dropped.write("newest", 6, false));
    }
    EXPECT_EQ(dir.read("a.png"), "new");
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"a.png"});
}

TEST(AtomicFile, MakingFilesDurableFailsAndSaysWhichWhenOneIsMissing) {
    test_support::TempDir dir;
    test_support::LogCapture log;
    dir.write("ui/a.png", "a");
    dir.write("b.png", "b");
    EXPECT_TRUE(atomic_file::makeDurable({dir.path() + "ui/a.png", dir.path() + "b.png"}));
    // One missing file makes the whole call fail even though the other one exists, and the log
    // names the one at fault.
    EXPECT_FALSE(atomic_file::makeDurable({dir.path() + "b.png", dir.path() + "gone.png"}));
    EXPECT_TRUE(log.contains("AtomicFile: could not sync " + dir.path() + "gone.png: No such file or directory"));
}
