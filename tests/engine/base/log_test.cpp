/*
 * Checks the log functions by what reaches a replaceable sink: the level, the tag and the
 * formatted line, also when that line is very long or empty. The last tests swap the sink, once
 * back to standard error and once while another thread is logging. The sink is shared by the whole
 * process, so the default has to be restored before a test ends.
 */
#include "engine/base/log.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>
#include <vector>
#include "support/log_capture.h"

namespace {

using engine::LogLevel;

struct Entry {
    LogLevel level;
    std::string tag;
    std::string line;
    // Lets the tests compare whole vectors of entries in one expectation.
    bool operator==(const Entry& other) const {
        return std::tie(level, tag, line) == std::tie(other.level, other.tag, other.line);
    }
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink writes through this, so TearDown has to remove it before the fixture is
        // destroyed.
        engine::setLogSink([this](LogLevel level, const std::string& tag, const std::string& line) {
            entries.push_back({level, tag, line});
        });
    }
    void TearDown() override { engine::setLogSink(nullptr); }
    std::vector<Entry> entries;
};

TEST_F(LogTest, SinkReceivesLevelTagAndFormattedLine) {
    engine::log("plain %d", 7);
    engine::logAt(LogLevel::Error, "net", "code %s/%03d", "E", 4);
    EXPECT_EQ(entries, (std::vector<Entry>{{LogLevel::Info, "engine", "plain 7"},
                                           {LogLevel::Error, "net", "code E/004"}}));
}

TEST_F(LogTest, LongLinesAreNotTruncated) {
    const std::string text(100000, 'x');
    engine::log("[%s]", text.c_str());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].line, "[" + text + "]");
}

TEST_F(LogTest, EmptyFormatGivesEmptyLine) {
    // The format itself is not empty, only its result; the entry still has to arrive instead of
    // being dropped.
    engine::logAt(LogLevel::Debug, "t", "%s", "");
    EXPECT_EQ(entries, (std::vector<Entry>{{LogLevel::Debug, "t", ""}}));
}

TEST(LogSink, ClearingTheSinkRestoresStandardErrorWithPrefix) {
    {
        test_support::LogCapture capture;
        engine::logAt(LogLevel::Warning, "file", "captured");
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"captured"});
    }
    // The capture above must have left its scope by now, or the lines would go to its sink.
    testing::internal::CaptureStderr();
    engine::logAt(LogLevel::Warning, "file", "to stderr %d", 1);
    engine::log("second");
    // The prefix is the level's initial, a slash, the tag and a colon, so Warning with the tag
    // file gives "W/file: ".
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "W/file: to stderr 1\nI/engine: second\n");
}

// Once setLogSink returns, the sink it replaced is never running any more, even when
// another thread was logging through it: a test may then destroy what its sink wrote into.
// The retired sink lingers in its call to widen the window in which a fault would show.
TEST(LogSink, ReplacedSinkIsNotRunningAfterTheSwapReturns) {
    std::atomic<bool> entered{false};
    std::atomic<bool> retired{false};
    std::atomic<bool> ranAfterRetirement{false};
    engine::setLogSink([&](LogLevel, const std::string&, const std::string&) {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // If the swap returned without waiting, the main thread would set retired during the sleep
        // and this would record it.
        if (retired) ranAfterRetirement = true;
    });
    std::thread logger([] { engine::log("from another thread"); });
    while (!entered) std::this_thread::yield();
    // The loop above has waited until the logger is inside the old sink, so the swap really meets
    // a running call.
    engine::setLogSink([](LogLevel, const std::string&, const std::string&) {});
    retired = true;
    logger.join();
    engine::setLogSink(nullptr);
    EXPECT_FALSE(ranAfterRetirement);
}

}  // namespace
