// A program of the build run as a process of its own, its standard output and error sent
// to files. It is killed and reaped when the object goes, and the kernel kills it too if
// the test process dies first, so no run leaves one behind.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kill_test {

class ChildProcess {
public:
    // arguments[0] is the program's path. Output and error files are created or truncated.
    ChildProcess(const std::vector<std::string>& arguments, const std::string& outputFile,
                 const std::string& errorFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether it still runs; an ended process is reaped here.
    bool running();
    // Sends the signal (SIGKILL, SIGTERM) and waits until it has ended; the wait status.
    int stop(int signal);
    // Waits until it ends by itself; the wait status.
    int wait();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// Whether a wait status is a normal exit with code 0.
bool exitedCleanly(int status);

}  // namespace kill_test
