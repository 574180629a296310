// vellum-respack as an operator runs it: its exit status (0 done, 1 refused, 2 bad usage),
// its help and messages, and the store commands end to end.
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace {

// The status stays -1 when the program could not be started or was ended by a signal, so neither
// is mistaken for one of its own exit statuses.
struct ProgramRun {
    int status = -1;
    std::string output;  // standard output and error
};

// Runs the program with arguments (no spaces or quotes in them).
ProgramRun respack(const std::string& arguments) {
    ProgramRun run;
    FILE* pipe = popen((std::string(RESPACK_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    // The output is read in blocks until fread returns 0, and appended by length so that a NUL
    // byte would not cut it short. Reading to the end before pclose lets the child finish writing
    // instead of meeting a closed pipe.
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), got);
    // pclose waits for the child and returns a wait status, which has to be unpacked before it can
    // be compared with an exit code.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(RespackCommandLine, BadUsageExitsWithTwoAndTheUsage) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The last two cases start with an option instead of a command and so go to the one-shot form,
    // which has its own rules: it requires --download-dir and does not know --store. The others
    // check the command word, required options, number format, repeated options and argument
    // counts.
    const Case cases[] = {
        {"", "vellum-respack: no command\n"},
        {"promote --store s", "vellum-respack: unknown command promote\n"},
        {"publish --store s --version 1", "vellum-respack: --source is required\n"},
        {"publish --store s --source d --version 1 --indx x", "vellum-respack: --indx takes a whole number from 0 to 2147483647, not \"x\"\n"},
        {"publish --store s --source d --version 1 --version 2", "vellum-respack: --version is given twice\n"},
        {"history --store s extra", "vellum-respack: unexpected argument extra\n"},
        {"diff --store s 1.1", "vellum-respack: takes 2 arguments, got 1\n"},
        {"rollback --store s --to", "vellum-respack: --to needs a value\n"},
        {"--source d --out o --version 1 --indx 1", "vellum-respack: --download-dir is required\n"},
        {"--source d --out o --version 1 --indx 1 --download-dir h/ --store s", "vellum-respack: unknown option --store\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = respack(c.arguments);
        EXPECT_EQ(run.status, 2);
        // The message must open the output and the usage must follow on the next line.
        EXPECT_EQ(run.output.rfind(c.message + "usage: vellum-respack", 0), 0u) << run.output;
    }
}

// Checks that the help names the commands and the one-shot form, and that --help is also accepted
// after a command.
TEST(RespackCommandLine, HelpListsEveryCommandAndTheOneShotForm) {
    const ProgramRun run = respack("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* part : {"publish  --store DIR", "rollback --store DIR --to V", "register-packaged", "history",
                             "diff     --store DIR A B", "one-shot form"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part;
    EXPECT_EQ(respack("publish --help").status, 0);
}

// The steps share one store and depend on their order: each expected indx and each count of added,
// changed and deleted files follows from the releases before it.
TEST(RespackCommandLine, PublishHistoryDiffAndRollbackThroughTheProgram) {
    test_support::TempDir root;
    root.write("one/a.txt", "a");
    root.write("two/a.txt", "aa");
    root.write("two/b.txt", "b");
    const std::string store = "--store " + root.path() + "store";

    // No --indx is given, so the store assigns 1. The later commands also leave out --download-dir
    // and are accepted.
    ProgramRun run = respack("publish " + store + " --source " + root.path() + "one --version 1.1 --download-dir h/d/");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "published 1.1 (indx 1): 1 files; 1 added, 0 changed, 0 deleted, 1 B to download\n"
                          "no manifest.json in the store: no manifest written\n");
    // From here on the store has a manifest.json, so publishing and rolling back also write
    // www/manifest.xml.
    root.write("store/manifest.json", R"({"manifest.xml": {"app_ver": "1"}})");
    // Against release 1.1, a.txt changed to two bytes and b.txt is new with one, which gives the 3
    // B to download.
    run = respack("publish " + store + " --source " + root.path() + "two --version 1.2 --notes second");
    EXPECT_EQ(run.output, "published 1.2 (indx 2): 2 files; 1 added, 1 changed, 0 deleted, 3 B to download\n"
                          "wrote www/manifest.xml\n");
    // The arguments are well formed but the version is taken, so the status is 1 for a refusal,
    // not 2, and no usage is printed.
    run = respack("publish " + store + " --source " + root.path() + "two --version 1.2");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "vellum-respack: version 1.2 is already in the store; publish it under a new version\n");

    run = respack("diff " + store + " 1.1 1.2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "1.1 -> 1.2: 1 added, 1 changed, 0 deleted, 3 B to download\n+ b.txt  1 B\n~ a.txt  2 B\n");
    // A rollback is a new release with the old content: the indx goes on to 3 and the name gets
    // the suffix -r3. Seen from 1.2, a.txt changes back to its one byte and b.txt is deleted.
    run = respack("rollback " + store + " --to 1.1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "rolled back to 1.1 as 1.1-r3 (indx 3): 1 files; 0 added, 1 changed, 1 deleted, 1 B to download\n"
              "wrote www/manifest.xml\n");
    run = respack("history " + store);
    EXPECT_EQ(run.status, 0);
    // The newest release comes first. The next check relies on the same order: the note "second"
    // ends the entry of 1.2, and the entry of 1.1 starts right after it.
    EXPECT_EQ(run.output.rfind("1.1-r3  indx 3  ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("\"second\"\n1.1  indx 1  "), std::string::npos) << run.output;
}

}  // namespace
