// How long the updater waits before it repeats a fetch that failed: capped exponential
// backoff with jitter. The first repeat waits about a tenth of a second, each further one
// in a row about twice as long, up to about five seconds; the jitter spreads the repeats
// of many clients that lost the same server at the same moment, so a recovering server
// is not met by all of them at once. The draw comes from drand48, which the application
// seeds at launch.
#pragma once

namespace loader_backoff {

// The ceiling of the wait before the first repeat, in seconds.
constexpr double kFirstDelay = 0.1;
// The ceiling never grows beyond this, in seconds.
constexpr double kLongestDelay = 5.0;

// The ceiling of the wait before repeat number repeat (1 for the first) of one fetch.
double longestDelayBefore(int repeat);
// The wait before repeat number repeat: a random point in the upper half of its ceiling.
double delayBefore(int repeat);

}  // namespace loader_backoff
