// The spacing of the updater's silent repeats on the virtual clock: each repeat of a
// failed fetch waits a random time in the upper half of a ceiling that starts at a tenth
// of a second and doubles up to five seconds; the count of repeats and the prompt after
// the last one stay as they were, and a fetch that succeeds starts the spacing afresh.
#include <set>

#include "Classes/loader/loader_fixture.h"
#include "LoaderBackoff.h"
#include "UI_Loading.h"

namespace loader_test {
namespace {

// Fetch times are read from the stage's frame count, so a gap is known to within a frame.
constexpr double kFrame = 1.0 / 60 + 1e-9;

struct RepeatedFetch {
    const char* name;
    const char* promptEvent;
    void (*start)(LoaderManager* loader);
};

class RepeatSpacingTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        showLoadingScreen();
    }
    double gapBefore(std::size_t fetch) const { return fetches[fetch].at - fetches[fetch - 1].at; }
};

TEST_F(RepeatSpacingTest, TheCeilingStartsNearATenthOfASecondAndStopsNearFiveSeconds) {
    const std::pair<int, double> ceilings[] = {{1, 0.1}, {2, 0.2}, {3, 0.4}, {6, 3.2}, {7, 5.0}, {100, 5.0}};
    for (const auto& [repeat, ceiling] : ceilings) EXPECT_DOUBLE_EQ(loader_backoff::longestDelayBefore(repeat), ceiling);
}

TEST_F(RepeatSpacingTest, HundredRepeatsSpacedWithinTheirCeilingsThenThePrompt) {
    const RepeatedFetch kinds[] = {
        {"manifest", "reDownLoadFirst", [](LoaderManager* loader) { loader->initLoadRes(false); }},
        {"file", "reDownLoad", [](LoaderManager* loader) { loader->loadByListData(listOf({{"a.png", "good"}})); }},
    };
    for (const RepeatedFetch& kind : kinds) {
        SCOPED_TRACE(kind.name);
        fetches.clear();
        platform.calls.clear();
        kind.start(loader());
        ASSERT_EQ(fetches.size(), 1u);

        fail();
        EXPECT_EQ(fetches.size(), 1u) << "the repeat waits; the failure handler returns at once";
        ASSERT_TRUE(frameUntilFetched(2));
        failRepeated(99);
        ASSERT_EQ(fetches.size(), 101u);
        std::set<double> gapsAtTheCap;
        for (std::size_t repeat = 1; repeat <= 100; ++repeat) {
            SCOPED_TRACE(repeat);
            const double ceiling = loader_backoff::longestDelayBefore(static_cast<int>(repeat));
            EXPECT_GE(gapBefore(repeat), ceiling / 2 - kFrame);
            EXPECT_LE(gapBefore(repeat), ceiling + kFrame);
            EXPECT_EQ(fetches[repeat].address, fetches[0].address);
            if (ceiling == loader_backoff::kLongestDelay) gapsAtTheCap.insert(gapBefore(repeat));
        }
        EXPECT_GT(gapsAtTheCap.size(), 10u) << "jitter spreads the repeats";
        EXPECT_TRUE(dialogs().empty());

        fail();
        ASSERT_EQ(dialogs().size(), 1u) << "the prompt follows the last repeat's failure at once";
        EXPECT_EQ(dialogs()[0].event, kind.promptEvent);
        EXPECT_FALSE(frameUntilFetched(102));
        pressDialogButton();
        EXPECT_EQ(fetches.size(), 102u) << "the player's retry is not delayed";
        Manage::deleteGame();
    }
}

TEST_F(RepeatSpacingTest, AVerifiedFileStartsTheSpacingAfresh) {
    loader()->loadByListData(listOf({{"a.png", "good"}, {"b.png", "bee"}}));
    failRepeated(4);
    EXPECT_GE(gapBefore(4), loader_backoff::longestDelayBefore(4) / 2 - kFrame);
    answer("good");
    ASSERT_EQ(fetches.size(), 6u);
    EXPECT_EQ(lastFetch().tag, "b.png");
    EXPECT_LE(gapBefore(5), kFrame) << "the next file is fetched at once";
    fail();
    ASSERT_TRUE(frameUntilFetched(7));
    EXPECT_LE(gapBefore(6), loader_backoff::kFirstDelay + kFrame);
    EXPECT_EQ(reTryConst, 1);
}

TEST_F(RepeatSpacingTest, ARepeatStillWaitingDiesWithTheUpdater) {
    loader()->initLoadRes(false);
    fail();
    Manage::deleteGame();
    stage.runUntil(stage.now() + 2 * loader_backoff::kLongestDelay);
    EXPECT_EQ(fetches.size(), 1u);
}

}  // namespace
}  // namespace loader_test
