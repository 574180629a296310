#include "LoaderBackoff.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace loader_backoff {

double longestDelayBefore(int repeat) {
    const int doublings = std::clamp(repeat - 1, 0, 32);
    return std::min(kLongestDelay, kFirstDelay * std::ldexp(1.0, doublings));
}

double delayBefore(int repeat) {
    const double ceiling = longestDelayBefore(repeat);
    return ceiling / 2 + drand48() * ceiling / 2;
}

}  // namespace loader_backoff
