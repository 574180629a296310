/*
 * Starts a program with fork and execv, sends its output to files and collects its wait status.
 * The constructor leaves the object not started if a file cannot be opened, the argument list is
 * empty or the fork fails. After that, running, stop and wait share the reaped flag, so the status
 * is collected once and then kept.
 */
#include "hosts/desktop/kill/child_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kill_test {

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& outputFile,
                           const std::string& errorFile) {
    // Everything the child needs is made before the fork: the test process has threads,
    // and only async-signal-safe calls may follow it.
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which stay alive through the fork; execv does
    // not modify them.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // Close-on-exec applies to these descriptors but not to their dup2 copies, so the program
    // keeps only the standard ones.
    const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t parent = ::getpid();
    if (output >= 0 && error >= 0 && !arguments.empty()) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(126);  // the test died before the line above
            ::dup2(output, STDOUT_FILENO);
            ::dup2(error, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    if (output >= 0) ::close(output);
    if (error >= 0) ::close(error);
}

ChildProcess::~ChildProcess() {
    if (started() && !reaped_) stop(SIGKILL);
}

bool ChildProcess::running() {
    if (!started() || reaped_) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
}

int ChildProcess::stop(int signal) {
    // Asking first reaps a child that has already ended, so no signal goes to a process number
    // that may since have been reused.
    if (running()) ::kill(pid_, signal);
    return wait();
}

int ChildProcess::wait() {
    while (started() && !reaped_) {
        const pid_t ended = ::waitpid(pid_, &status_, 0);
        if (ended == pid_ || (ended < 0 && errno != EINTR)) reaped_ = true;
    }
    return status_;
}

bool exitedCleanly(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace kill_test
