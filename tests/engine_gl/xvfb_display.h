// A private X display for window tests: Xvfb on a free display number, with DISPLAY
// pointing at it. The window view keeps GLFW (and its X connection) for the life of the
// process, so one display serves every test of a process: sharedXvfbDisplay() starts it
// on first use and stops it at exit. Xvfb also stops if the test process dies.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

namespace gl_fixture {

class XvfbDisplay {
public:
    XvfbDisplay() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(pipeFds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        // Xvfb writes its display number and a line end once it accepts clients.
        std::string number;
        pollfd readable{pipeFds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&readable, 1, 10000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeFds[0]);
        if (c != '\n' || number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        running_ = true;
    }

    ~XvfbDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool isRunning() const { return running_; }

private:
    pid_t pid_ = -1;
    bool running_ = false;
};

inline XvfbDisplay& sharedXvfbDisplay() {
    static XvfbDisplay display;
    return display;
}

}  // namespace gl_fixture
