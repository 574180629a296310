// How many files the updater fetches at once for a config text.
#include "LoaderDownloadChain.h"

#include <gtest/gtest.h>

namespace {

struct InFlightCase {
    const char* configured;
    int expected;
};

TEST(LoaderDownloadChain, InFlightCountIsOneUnlessTheConfigAsksForMoreAndAtMostEight) {
    const InFlightCase cases[] = {{"", 1},  {"0", 1}, {"-4", 1}, {"x", 1}, {"1", 1},
                                  {"4", 4}, {"8", 8}, {"9", 8},  {"1000000", 8}};
    for (const InFlightCase& c : cases) EXPECT_EQ(LoaderDownloadChain::inFlightFrom(c.configured), c.expected) << c.configured;
}

}  // namespace
