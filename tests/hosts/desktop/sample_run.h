// The sample game for one headless host run in a test: its packaged resources, a
// directory of the test's own for the writable directory and the run's files, and a
// config in the writable directory (which wins over the packaged one) whose "serverUrl"
// the test chooses. No run then depends on what listens on the packaged config's fixed
// address. The singletons a run leaves behind are destroyed with the object.
#pragma once

#include <string>

#include "desktop_host.h"
#include "support/temp_dir.h"

namespace host_test {

class SampleRun {
public:
    // manifestUrl: where the first manifest is fetched from.
    explicit SampleRun(const std::string& manifestUrl);
    ~SampleRun();

    // A file of the run: output.path() + name.
    std::string file(const std::string& name) const { return output.path() + name; }
    // Writes a file into the writable directory, where the search paths look first.
    void writeResource(const std::string& relativePath, const std::string& bytes) const;

    test_support::TempDir output;
    desktop::HostOptions options;
};

// A loopback port that is bound and does not listen, for as long as the object lives:
// a connection to it is refused at once, and no other program can take the port.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string url(const std::string& path) const;

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace host_test
