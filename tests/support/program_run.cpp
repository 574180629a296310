/*
 * Forks a child whose output goes to two temporary files, polls until it ends or its time is up,
 * then reads the files back. Files, unlike pipes, cannot fill up and stall a child that prints a
 * lot.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/temp_dir.h"

namespace test_support {

namespace {

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void becomeProgram(const std::string& path, std::vector<char*>& argv, const std::string& out,
                                const std::string& err) {
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errors = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit() skips the exit handlers and buffered output the child inherited from the test
    // process.
    if (input < 0 || output < 0 || errors < 0) _exit(127);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    execv(path.c_str(), argv.data());
    _exit(127);
}

}  // namespace

ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments,
                      std::chrono::seconds timeout) {
    TempDir streams;
    const std::string out = streams.path() + "stdout";
    const std::string err = streams.path() + "stderr";
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into words, which must not change from here on. The array is built before
    // the fork because allocating memory in the child is not async-signal-safe.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    ProgramRun run;
    const pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) becomeProgram(path, argv, out, err);

    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(child, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(child, &status, 0);
            // Marks the time-out, so that exitCode keeps its initial -1.
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (status != -1 && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.output = streams.read("stdout");
    run.errors = streams.read("stderr");
    return run;
}

}  // namespace test_support
