#include "GameApplicationProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "engine/base/log.h"

namespace game_process {
namespace {

// Fills the buffer from getrandom, or from /dev/urandom where the kernel lacks it.
bool readEntropy(void* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = getrandom(buffer, size, 0);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(size)) return true;
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    got = ::read(fd, buffer, size);
    ::close(fd);
    return got == static_cast<ssize_t>(size);
}

}  // namespace

bool seedRandomFromEntropy() {
    unsigned short state[3];
    if (!readEntropy(state, sizeof state)) {
        engine::log("GameApplication: no entropy source; random draws are not seeded");
        return false;
    }
    seed48(state);
    return true;
}

void prepare() {
    std::signal(SIGXFSZ, SIG_IGN);
    seedRandomFromEntropy();
}

}  // namespace game_process
