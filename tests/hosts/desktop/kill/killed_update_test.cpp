// The real host, killed with SIGKILL at random instants of an update from the dev server and
// launched again on the same writable directory, until the update is through: at random
// times while files arrive, part way through the transfer of a file of MiBs, and the moment
// the temporary file of a downloaded file's, the journal's or the local list's write
// appears. After every kill the journal decodes and vouches only for
// files that are on disk with their digests, and no file under its final name holds wrong
// bytes. At the end every file is verified, the stored list is the server's, nothing else
// is left, the game is entered, and one more launch fetches nothing.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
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
constexpr std::size_t kLargeFile = 1024 * 1024;
constexpr int kLargeTransferLookahead = 50;
constexpr std::uint32_t kKillSeed = 7321;
constexpr int kMostKillsDuringDownloads = 24;
constexpr int kFewestKillsDuringDownloads = 6;
const milliseconds kLaunchLimit(20000);
const char* const kDownloadStep = "now download :";

enum class KillPoint { InTransfer, InLargeTransfer, AtFileWrite, AtJournalWrite, AtListWrite };

struct Kill {
    KillPoint point;
    // In a transfer: the delay after the host logs the step that starts it (for InTransfer
    // the launch's first download step).
    std::string startLine = kDownloadStep;
    milliseconds delay{0};
    int write = 1;     // at a write: the n-th temporary file of its kind in this launch
    std::string file{};  // InLargeTransfer: the file arriving
};

std::string describe(const Kill& kill) {
    switch (kill.point) {
    case KillPoint::InTransfer: return "while files arrive, " + std::to_string(kill.delay.count()) + " ms in";
    case KillPoint::InLargeTransfer:
        return "in the transfer of " + kill.file + ", " + std::to_string(kill.delay.count()) + " ms in";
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
    case KillPoint::InTransfer:
    case KillPoint::InLargeTransfer: return false;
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
        writable = std::make_unique<WritableDirectory>(world.writable(), world.set().versions);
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
        std::optional<Clock::time_point> transferBegan;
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
            if (kill && (kill->point == KillPoint::InTransfer || kill->point == KillPoint::InLargeTransfer)) {
                if (!transferBegan && log.contains(kill->startLine)) transferBegan = Clock::now();
                if (transferBegan && Clock::now() >= *transferBegan + kill->delay) {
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
        EXPECT_EQ(writable->journalFaults(), std::vector<std::string>{}) << when;
        EXPECT_EQ(writable->finalNameFaults(false), std::vector<std::string>{}) << when;
        const std::optional<Json::Value> stored = readStoredJson(world.writable() + kStoredListName);
        EXPECT_TRUE(!stored || stored->isObject()) << "the stored list does not decode " << when;
    }

    std::string lastHostLog() const { return world.hostLogPath(world.launches()); }

    // A kill part way through the transfer of the next file of MiBs to download, timed by
    // the throttle from the download step that starts it; nothing when no such file comes
    // within the next few downloads (the launch would not be cut for long). Files cut in
    // their transfer before are passed over.
    std::optional<Kill> largeTransferKill(int percent, const std::set<std::string>& cut) const {
        const JournalEntries journal(world.writable());
        int step = 0, pending = 0;
        for (const auto& [name, version] : world.set().versions) {
            const std::size_t size = world.set().sizes.at(name);
            const bool journalled = journal.has(name, version);
            if (!journalled && ++pending > kLargeTransferLookahead) return std::nullopt;
            if (size >= kLargeFile && !journalled && !cut.count(name)) {
                Kill kill{KillPoint::InLargeTransfer};
                kill.startLine = kDownloadStep + std::to_string(step) + "/";
                kill.delay = milliseconds(static_cast<long long>(size) * 10 * percent / kThrottleBytesPerSecond);
                kill.file = name;
                return kill;
            }
            ++step;  // files download in the byte order of their names, the order of the map
        }
        return std::nullopt;
    }

    KillWorld world;
    std::unique_ptr<WritableDirectory> writable;
};

TEST_F(KilledUpdate, EveryKillLeavesSoundFilesAndTheUpdateEndsComplete) {
    std::mt19937 random(kKillSeed);
    auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    // Kills while files arrive, until a launch gets through them all: each file of MiBs is
    // cut once in its transfer as it comes near, and the other launches are killed at
    // random times or writes, each kind in turn.
    const KillPoint turns[] = {KillPoint::InTransfer, KillPoint::AtFileWrite, KillPoint::AtJournalWrite};
    int downloadKills = 0, cutWrites = 0;
    std::set<std::string> cutLargeFiles;
    bool downloaded = false;
    while (!downloaded && downloadKills < kMostKillsDuringDownloads) {
        Kill kill{turns[(downloadKills - cutLargeFiles.size()) % 3]};
        kill.delay = milliseconds(between(50, 1000));
        kill.write = between(1, 30);  // a launch's first journal write follows the list's being applied
        // At most 60% of the way, so a late look at the log still kills inside the transfer.
        if (const std::optional<Kill> large = largeTransferKill(between(10, 60), cutLargeFiles)) kill = *large;
        const LaunchResult result = launch(kill);
        ASSERT_EQ(result.outcome, Outcome::Killed) << "launch " << world.launches() << " (" << describe(kill)
                                                    << ") was not killed; its log: " << lastHostLog();
        downloaded = result.atListWrite;
        downloadKills += !downloaded;
        if (kill.point == KillPoint::InLargeTransfer) {
            cutLargeFiles.insert(kill.file);
            EXPECT_FALSE(JournalEntries(world.writable()).has(kill.file, world.set().versions.at(kill.file)))
                << kill.file << " was through before the kill " << describe(kill);
        }
        cutWrites += result.writeCutShort;
        expectSoundAfter("after launch " + std::to_string(world.launches()) + ", killed " +
                         (downloaded ? "at the list write" : describe(kill)));
    }
    ASSERT_GE(downloadKills, kFewestKillsDuringDownloads) << "the update went through too fast to be cut often";
    EXPECT_GE(cutLargeFiles.size(), 2u) << "few kills came inside the transfer of a file of MiBs";

    // Kills the moment the local list is being stored: every file journalled now, a
    // launch goes straight to storing it.
    int listKills = downloaded ? 1 : 0;
    for (const int last = listKills + 2; listKills < last; ++listKills) {
        const Kill kill{KillPoint::AtListWrite};
        const LaunchResult result = launch(kill);
        ASSERT_TRUE(result.outcome == Outcome::Killed && result.atListWrite)
            << "launch " << world.launches() << ": " << lastHostLog();
        cutWrites += result.writeCutShort;
        expectSoundAfter("after launch " + std::to_string(world.launches()) + ", killed " + describe(kill));
    }

    ASSERT_EQ(launch(std::nullopt).outcome, Outcome::Entered) << lastHostLog();
    EXPECT_EQ(writable->finalNameFaults(true), std::vector<std::string>{});
    EXPECT_EQ(writable->journalFaults(), std::vector<std::string>{});
    const std::optional<Json::Value> stored = readStoredJson(world.writable() + kStoredListName);
    ASSERT_TRUE(stored && stored->isObject());
    EXPECT_EQ((*stored)["version"], world.set().resourceList["version"]);
    EXPECT_EQ((*stored)["content"], world.set().resourceList["content"]["modify"]);
    // Temporaries that kills left behind are swept at the start of the completing launch.
    EXPECT_EQ(writable->strayFiles(), std::vector<std::string>{});

    // One more launch: the game is entered and not a single file is requested.
    GrowingLog served(world.serverLogPath());
    const std::size_t before = served.text().size();
    ASSERT_EQ(launch(std::nullopt).outcome, Outcome::Entered) << lastHostLog();
    EXPECT_TRUE(served.contains("game ", before)) << "the version check is in the request log";
    EXPECT_FALSE(served.contains("files ", before)) << served.text().substr(before);

    std::printf("kill test: %d launches; killed %d times during the downloads (%zu inside the transfer of a file of "
                "MiBs) and %d times storing the list, %d of the kills at a write while its temporary file was "
                "there\n",
                world.launches(), downloadKills, cutLargeFiles.size(), listKills, cutWrites);
}

}  // namespace
}  // namespace kill_test
