// vellum-desktop as a user starts it: --help, mistakes on the command line, --log, and
// what it is asked for and cannot find.
#include <sstream>
#include <gtest/gtest.h>

#include "sample_run.h"
#include "support/program_run.h"

namespace host_test {
namespace {

using test_support::ProgramRun;
using test_support::runProgram;

// The sample's resources and a writable directory of the run's own, headless, for a few
// frames, plus the given arguments.
std::vector<std::string> headless(const SampleRun& run, std::vector<std::string> more) {
    // The three frames keep a run short, and they also set what counts as too late: a touch at 9 s
    // is never reached. The arguments in more come last, after the fixed ones.
    std::vector<std::string> arguments = {"--resources", run.options.resources, "--writable", run.options.writable,
                                          "--headless", "--frames", "3"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Help is a success, so it goes to standard output with status 0 and leaves standard error empty.
// Searching backwards from position 0 can only match at the very start, so the usage line must
// come first. The two blanks put before each option matter: "--resources DIR" also stands in the
// usage line, after a single blank, and would be found there even if the list left it out.
TEST(DesktopProgram, HelpPrintsEveryOption) {
    const ProgramRun run = runProgram(VELLUM_DESKTOP_EXE, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.rfind("usage: vellum-desktop --resources DIR [options]\n", 0), 0u) << run.output;
    for (const char* option : {"--resources DIR", "--writable DIR", "--headless", "--size WxH", "--frames N",
                               "--seconds S", "--screenshot T:FILE", "--tap T:X,Y", "--drag T1:X1,Y1:T2:X2,Y2",
                               "--log FILE", "--run-script NAME", "--dialog-delay S", "--test-user ID", "--help"})
        EXPECT_NE(run.output.find("  " + std::string(option)), std::string::npos) << option;
}

// Each case holds one mistake: an option that does not exist, a required one left out, a value
// that is no number, and a drag with only its first point. The directory "r" need not exist,
// because the command line is refused before the resources are looked for; a missing directory
// would give status 1 instead.
TEST(DesktopProgram, AMistakeIsOneLineAndExitStatusTwo) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--resources", "r", "--fullscreen"}, "unknown option --fullscreen"},
        {{"--headless"}, "--resources is required"},
        {{"--resources", "r", "--seconds", "soon"}, "--seconds wants a positive time, got soon"},
        {{"--resources", "r", "--drag", "1:0,0"}, "--drag wants T1:X1,Y1:T2:X2,Y2 with T2 after T1, got 1:0,0"},
    };
    for (const auto& [arguments, fault] : cases) {
        SCOPED_TRACE(fault);
        const ProgramRun run = runProgram(VELLUM_DESKTOP_EXE, arguments);
        EXPECT_EQ(run.exitCode, 2);
        // Compared as a whole, so a second message or a log line on standard error fails the test
        // too.
        EXPECT_EQ(run.errors, "vellum-desktop: " + fault + " (--help lists the options)\n");
        EXPECT_EQ(run.output, "");
    }
}

TEST(DesktopProgram, LogGoesToTheFileAndToStandardError) {
    // Held until the test returns, so the port stays taken for the whole run of the program.
    RefusingPort nowhere;
    const SampleRun sample(nowhere.url("/manifest.xml"));
    const ProgramRun run = runProgram(VELLUM_DESKTOP_EXE, headless(sample, {"--log", sample.file("run.log")}));
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string logged = sample.output.read("run.log");
    EXPECT_NE(logged.find("I/host: HOST: stopped after 3 frames\n"), std::string::npos) << logged;
    // The file is open before the native-init hook writes the first line, and every line
    // in it went to standard error as well.
    EXPECT_EQ(logged.rfind("D/main: vellum_app_init", 0), 0u) << logged;
    // Each line must appear whole in standard error, with the line break that getline removed. The
    // order is not compared, and standard error may hold more than the file does.
    std::istringstream lines(logged);
    for (std::string line; std::getline(lines, line);) EXPECT_NE(run.errors.find(line + "\n"), std::string::npos) << line;
}

TEST(DesktopProgram, WhatCannotBeFoundOrWrittenEndsTheRunWithStatusOne) {
    RefusingPort nowhere;
    const SampleRun sample(nowhere.url("/manifest.xml"));
    // Each case passes the command line checks and fails later. The first names its own resources,
    // so it cannot use headless(). The screenshot is due at 0 s, within the three frames, so it is
    // the saving that fails: no directory "none" is made in the run's output. The log case fails
    // for the same reason.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--resources", sample.file("gone"), "--headless", "--frames", "3"},
         "E/host: HOST: the resources directory " + sample.file("gone") + " does not exist\n"},
        {headless(sample, {"--run-script", "luaScript/absent.lua"}),
         "E/host: HOST: the script luaScript/absent.lua does not exist\n"},
        {headless(sample, {"--screenshot", "0:" + sample.file("none/shot.png")}),
         "E/host: HOST: cannot save the screenshot " + sample.file("none/shot.png") + "\n"},
        {headless(sample, {"--tap", "9:10,10"}), "E/host: HOST: the run ended before 9 s: no touch 9:10,10\n"},
        {headless(sample, {"--log", sample.file("none/run.log")}),
         "E/host: HOST: cannot write the log " + sample.file("none/run.log") + ": No such file or directory\n"},
    };
    for (const auto& [arguments, line] : cases) {
        SCOPED_TRACE(line);
        const ProgramRun run = runProgram(VELLUM_DESKTOP_EXE, arguments);
        EXPECT_EQ(run.exitCode, 1);
        // Searched for, not compared, since the host's log lines share standard error with the
        // message.
        EXPECT_NE(run.errors.find(line), std::string::npos) << run.errors;
    }
}

}  // namespace
}  // namespace host_test
