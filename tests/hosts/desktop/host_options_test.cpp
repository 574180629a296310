/*
 * Checks how the desktop host's command-line words become an options object. The parser gets the
 * words without the program name, plus a string for its error; the result tests false when the
 * words are refused and is read through the pointer operators otherwise. The tests go from a full
 * command line through help and the headless defaults to refusals, first that they happen and then
 * how they are worded. They share no state, and each checks that there is a result before reading
 * from it.
 */
#include "host_options.h"

#include <gtest/gtest.h>

namespace {

using desktop::parseHostOptions;

TEST(HostOptions, ReadsEveryOption) {
    std::string error;
    // The options that can repeat are collected in the order given. In the drag, 3:10,20 is the
    // start time and point and 3.5:-10,1e3 the end, so a negative coordinate and an exponent are
    // both accepted.
    const auto options = parseHostOptions({"--resources", "res", "--writable", "w", "--headless", "--size", "720x1280",
                                           "--frames", "30", "--screenshot", "1:a.png", "--screenshot", "7.5:b.png",
                                           "--tap", "2:320,663.5", "--drag", "3:10,20:3.5:-10,1e3", "--log", "run.log"},
                                          error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->resources, "res");
    EXPECT_EQ(options->writable, "w");
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frameWidth, 720);
    EXPECT_EQ(options->frameHeight, 1280);
    EXPECT_EQ(options->frames, 30);
    // A headless run normally gets a limit of ten seconds, but the frame limit given here takes
    // its place.
    EXPECT_FALSE(options->seconds);
    ASSERT_EQ(options->screenshots.size(), 2u);
    EXPECT_EQ(options->screenshots[1].seconds, 7.5);
    EXPECT_EQ(options->screenshots[1].file, "b.png");
    ASSERT_EQ(options->touches.size(), 2u);
    // A tap has the form of a drag whose two times and two points are equal, so one gesture type
    // serves both.
    const desktop::TouchGesture& tap = options->touches[0];
    EXPECT_EQ(tap.start, 2);
    EXPECT_EQ(tap.end, 2);
    EXPECT_EQ(tap.from, engine::Vec2(320, 663.5f));
    EXPECT_EQ(tap.to, tap.from);
    const desktop::TouchGesture& drag = options->touches[1];
    EXPECT_EQ(drag.start, 3);
    EXPECT_EQ(drag.end, 3.5);
    EXPECT_EQ(drag.from, engine::Vec2(10, 20));
    EXPECT_EQ(drag.to, engine::Vec2(-10, 1000));
    // The argument is kept word for word beside the parsed numbers.
    EXPECT_EQ(drag.text, "3:10,20:3.5:-10,1e3");
    EXPECT_EQ(options->logFile, "run.log");
    EXPECT_FALSE(options->help);
}

TEST(HostOptions, HelpNeedsNothingElse) {
    std::string error;
    for (const char* help : {"--help", "-h"}) {
        // Without help this line would be refused twice over, for the unknown option and for the
        // missing resources.
        const auto options = parseHostOptions({"--headless", help, "--bogus"}, error);
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(options->help);
    }
}

TEST(HostOptions, HeadlessStopsOnItsOwnAndWritesToATemporaryDirectory) {
    std::string error;
    const auto options = parseHostOptions({"--resources", "res", "--headless"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->seconds, 10.0);
    // Only a part of the generated path is compared, so the rest of it may vary.
    EXPECT_NE(options->writable.find("vellumreach"), std::string::npos);
    // The same words without headless set neither limit, so the default of ten seconds comes from
    // headless alone.
    const auto windowed = parseHostOptions({"--resources", "res"}, error);
    ASSERT_TRUE(windowed);
    EXPECT_FALSE(windowed->seconds);
    EXPECT_FALSE(windowed->frames);
}

TEST(HostOptions, RefusesBadArguments) {
    // Besides missing and malformed values, the list holds numbers that parse but cannot be used.
    // The long frame count exceeds 64 bits and the long height exceeds 32. A nan compares false
    // with everything, so a plain range check could let it through. Times must not be negative,
    // though coordinates may be, and a drag from second 1 to second 1 is refused because its end
    // must come later than its start.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--headless"},
        {"--resources"},
        {"--resources", "r", "--frames", "0"},
        {"--resources", "r", "--frames", "2.5"},
        {"--resources", "r", "--frames", "inf"},
        {"--resources", "r", "--frames", "99999999999999999999"},
        {"--resources", "r", "--seconds", "nan"},
        {"--resources", "r", "--seconds", "inf"},
        {"--resources", "r", "--screenshot", "nan:a.png"},
        {"--resources", "r", "--dialog-delay", "nan"},
        {"--resources", "r", "--size", "1e12x5"},
        {"--resources", "r", "--size", "640x99999999999"},
        {"--resources", "r", "--size", "-640x480"},
        {"--resources", "r", "--seconds", "abc"},
        {"--resources", "r", "--screenshot", "1"},
        {"--resources", "r", "--screenshot", "x:a.png"},
        {"--resources", "r", "--screenshot", "2:"},
        {"--resources", "r", "--size", "640"},
        {"--resources", "r", "--bogus"},
        {"--resources", "r", "--log"},
        {"--resources", "r", "--tap", "1:2"},
        {"--resources", "r", "--tap", "1:2,3:4"},
        {"--resources", "r", "--tap", "-1:2,3"},
        {"--resources", "r", "--tap", "1:2,nan"},
        {"--resources", "r", "--tap", ":2,3"},
        {"--resources", "r", "--drag", "1:2,3"},
        {"--resources", "r", "--drag", "2:0,0:1:5,5"},
        {"--resources", "r", "--drag", "1:0,0:1:5,5"},
        {"--resources", "r", "--drag", "1:0,0:2:5,5:3"},
        {"--resources", "r", "--drag", "1:0,0:2:5;5"},
    };
    for (const auto& arguments : cases) {
        // Made anew for each case, so a message found afterwards was written by this call.
        std::string error;
        EXPECT_FALSE(parseHostOptions(arguments, error)) << testing::PrintToString(arguments);
        EXPECT_FALSE(error.empty());
        // The message has to fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(HostOptions, MistakesAreNamed) {
    // The texts are compared in full. Where a value is malformed, the message gives the expected
    // form and then repeats the value as typed; the second case has a valid option and fails only
    // for lack of resources.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--resources", "r", "--bogus"}, "unknown option --bogus"},
        {{"--frames", "2"}, "--resources is required"},
        {{"--resources", "r", "--log"}, "--log needs a value"},
        {{"--resources", "r", "--tap", "1:2"}, "--tap wants T:X,Y (seconds, then a point in design units), got 1:2"},
        {{"--resources", "r", "--drag", "2:0,0:1:5,5"}, "--drag wants T1:X1,Y1:T2:X2,Y2 with T2 after T1, got 2:0,0:1:5,5"},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string error;
        EXPECT_FALSE(parseHostOptions(arguments, error));
        EXPECT_EQ(error, expected);
    }
}

}  // namespace
