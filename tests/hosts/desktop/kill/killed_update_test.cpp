// The real host, killed with SIGKILL at random instants of an update from the dev server and
// launched again on the same writable directory, until the update is through: inside
// transfers, and the moment the temporary file of a downloaded file's, the journal's or the
// local list's write appears. After every kill the journal decodes and vouches only for
// files that are on disk with their digests, and no file under its final name holds wrong
// bytes. At the end every file is verified, the stored list is the server's, nothing else
// is left, the game is entered, and one more launch fetches nothing.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <gtest/gtest.h>

#include "hosts/desktop/kill/creation_watch.h"
#include "hosts/desktop/kill/growing_log.h"
#include "hosts/desktop/kill/kill_world.h"
#include "hosts/desktop/kill/writable_checks.h"

namespace kill_test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// About 10 MB in all, the largest file 3 MiB: a full pass takes a few seconds.
constexpr int kThrottleBytesPerSecond = 4 * 1024 * 1024;
constexpr std::uint32_t kKillSeed = 7321;
constexpr int kMostKillsDuringDownloads = 24;
constexpr int kFewestKillsDuringDownloads = 6;
const milliseconds kLaunchLimit(20000);
const char* const kDownloadStep = "now download :";

enum class KillPoint { InTransfer, AtFileWrite, AtJournalWrite, AtListWrite };

struct Kill {
    KillPoint point;
    milliseconds intoDownloads{0};  // InTransfer: after the launch's first download step
    int write = 1;                  // at a write: the n-th temporary file of its kind in this launch
};

std::string describe(const Kill& kill) {
    switch (kill.point) {
    case KillPoint::InTransfer: return "in a transfer, " + std::to_string(kill.intoDownloads.count()) + " ms in";
    case KillPoint::AtFileWrite: return "at file write " + std::to_string(kill.write);
    case KillPoint::AtJournalWrite: return "at journal write " + std::to_string(kill.write);
    case KillPoint::AtListWrite: return "at list write " + std::to_string(kill.write);
    }
    return "";
}

// Whether a file just created is the temporary file of a write of the kind.
bool isTemporaryOf(const std::string& created, KillPoint point) {
    if (!isInterruptedWriteTemporary(created)) return false;
    const bool journal = created.rfind(kJournalName, 0) == 0, list = created.rfind("resList/", 0) == 0;
    switch (point) {
    case KillPoint::InTransfer: return false;
    case KillPoint::AtFileWrite: return !journal && !list;
    case KillPoint::AtJournalWrite: return journal;
    case KillPoint::AtListWrite: return list;
    }
    return false;
}

enum class Outcome { Killed, Entered, EndedByItself, TimedOut };

struct LaunchResult {
    Outcome outcome = Outcome::TimedOut;
    bool atListWrite = false;    // killed as the local list was being stored
    bool writeCutShort = false;  // killed at a write whose temporary file was still there
};

class KilledUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world.prepare(kThrottleBytesPerSecond, error)) << error;
        ASSERT_GE(world.set().versions.size(), 300u);
    }

    // One launch, ended by the kill (when given) or by entering the game, which the
    // published news script's line in the log shows; the host is gone when this returns.
    // A launch meant to be killed during the downloads that gets through them all is
    // killed as it stores the local list.
    LaunchResult launch(const std::optional<Kill>& kill) {
        CreationWatch watch(world.writable());
        std::unique_ptr<ChildProcess> host = world.launchHost();
        GrowingLog log(world.hostLogPath(world.launches()));
        LaunchResult result;
        int writes = 0;
        std::optional<Clock::time_point> downloadsBegan;
        const auto giveUp = Clock::now() + kLaunchLimit;
        while (Clock::now() < giveUp) {
            for (const std::string& created : watch.next(milliseconds(1))) {
                if (!kill) continue;
                const bool atList = isTemporaryOf(created, KillPoint::AtListWrite);
                const bool atTarget = isTemporaryOf(created, kill->point);
                if (!atList && !(atTarget && ++writes >= kill->write)) continue;
                host->stop(SIGKILL);
                result.writeCutShort = std::filesystem::exists(world.writable() + created);
                result.atListWrite = atList;
                result.outcome = Outcome::Killed;
                return result;
            }
            if (kill && kill->point == KillPoint::InTransfer) {
                if (!downloadsBegan && log.contains(kDownloadStep)) downloadsBegan = Clock::now();
                if (downloadsBegan && Clock::now() >= *downloadsBegan + kill->intoDownloads) {
                    host->stop(SIGKILL);
                    result.outcome = Outcome::Killed;
                    return result;
                }
            }
            if (log.contains(kEnteredLine)) {
                host->stop(SIGKILL);
                result.outcome = Outcome::Entered;
                return result;
            }
            if (!host->running()) {
                result.outcome = Outcome::EndedByItself;
                return result;
            }
        }
        host->stop(SIGKILL);
        return result;
    }

    void expectSoundAfter(const std::string& when) {
        EXPECT_EQ(journalFaults(world.writable(), world.set().versions), std::vector<std::string>{}) << when;
        EXPECT_EQ(finalNameFaults(world.writable(), world.set().versions, false), std::vector<std::string>{}) << when;
        const std::optional<Json::Value> stored = readStoredJson(world.writable() + kStoredListName);
        EXPECT_TRUE(!stored || stored->isObject()) << "the stored list does not decode " << when;
    }

    std::string lastHostLog() const { return world.hostLogPath(world.launches()); }

    KillWorld world;
};

TEST_F(KilledUpdate, EveryKillLeavesSoundFilesAndTheUpdateEndsComplete) {
    std::mt19937 random(kKillSeed);
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    // Kills while files arrive, in turn inside a transfer, as a file is stored and as the
    // journal is, until a launch gets through them all.
    const KillPoint turns[] = {KillPoint::InTransfer, KillPoint::AtFileWrite, KillPoint::AtJournalWrite};
    int downloadKills = 0, transferKills = 0, cutWrites = 0;
    bool downloaded = false;
    while (!downloaded && downloadKills < kMostKillsDuringDownloads) {
        Kill kill{turns[downloadKills % 3]};
        kill.intoDownloads = milliseconds(between(50, 1500));
        kill.write = between(1, 30);  // a launch's first journal write follows the list's being applied
        const LaunchResult result = launch(kill);
        ASSERT_EQ(result.outcome, Outcome::Killed) << "launch " << world.launches() << " (" << describe(kill)
                                                    << ") was not killed; its log: " << lastHostLog();
        downloaded = result.atListWrite;
        downloadKills += !downloaded;
        transferKills += !downloaded && kill.point == KillPoint::InTransfer;
        cutWrites += result.writeCutShort;
        expectSoundAfter("after launch " + std::to_string(world.launches()) + ", killed " +
                         (downloaded ? "at the list write" : describe(kill)));
    }
    ASSERT_GE(downloadKills, kFewestKillsDuringDownloads) << "the update went through too fast to be cut often";

    // Kills the moment the local list is being stored: every file journalled now, a
    // launch goes straight to storing it.
    int listKills = downloaded ? 1 : 0;
    for (const int last = listKills + 2; listKills < last; ++listKills) {
        const Kill kill{KillPoint::AtListWrite, milliseconds(0), 1};
        const LaunchResult result = launch(kill);
        ASSERT_TRUE(result.outcome == Outcome::Killed && result.atListWrite)
            << "launch " << world.launches() << ": " << lastHostLog();
        cutWrites += result.writeCutShort;
        expectSoundAfter("after launch " + std::to_string(world.launches()) + ", killed " + describe(kill));
    }

    ASSERT_EQ(launch(std::nullopt).outcome, Outcome::Entered) << lastHostLog();
    const Versions& versions = world.set().versions;
    EXPECT_EQ(finalNameFaults(world.writable(), versions, true), std::vector<std::string>{});
    EXPECT_EQ(journalFaults(world.writable(), versions), std::vector<std::string>{});
    const std::optional<Json::Value> stored = readStoredJson(world.writable() + kStoredListName);
    ASSERT_TRUE(stored && stored->isObject());
    EXPECT_EQ((*stored)["version"], world.set().resourceList["version"]);
    EXPECT_EQ((*stored)["content"], world.set().resourceList["content"]["modify"]);
    std::vector<std::string> strays, interruptedWrites;
    for (const std::string& name : strayFiles(world.writable(), versions))
        (isInterruptedWriteTemporary(name) ? interruptedWrites : strays).push_back(name);
    EXPECT_EQ(strays, std::vector<std::string>{});

    // One more launch: the game is entered and not a single file is requested.
    GrowingLog served(world.serverLogPath());
    const std::size_t before = served.text().size();
    ASSERT_EQ(launch(std::nullopt).outcome, Outcome::Entered) << lastHostLog();
    EXPECT_TRUE(served.contains("game ", before)) << "the version check is in the request log";
    EXPECT_FALSE(served.contains("files ", before)) << served.text().substr(before);

    std::printf("kill test: %d launches; killed %d times during the downloads (%d in transfers, the others at "
                "file and journal writes) and %d times storing the list, %d of the kills at a write while its "
                "temporary file was there; %zu temporary files of interrupted writes left\n",
                world.launches(), downloadKills, transferKills, listKills, cutWrites, interruptedWrites.size());
}

}  // namespace
}  // namespace kill_test
