#include "host_options.h"

#include <gtest/gtest.h>

namespace {

using desktop::parseHostOptions;

TEST(HostOptions, ReadsEveryOption) {
    std::string error;
    const auto options = parseHostOptions({"--resources", "res", "--writable", "w", "--headless", "--size", "720x1280",
                                           "--frames", "30", "--screenshot", "1:a.png", "--screenshot", "7.5:b.png"},
                                          error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->resources, "res");
    EXPECT_EQ(options->writable, "w");
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frameWidth, 720);
    EXPECT_EQ(options->frameHeight, 1280);
    EXPECT_EQ(options->frames, 30);
    EXPECT_FALSE(options->seconds);
    ASSERT_EQ(options->screenshots.size(), 2u);
    EXPECT_EQ(options->screenshots[1].seconds, 7.5);
    EXPECT_EQ(options->screenshots[1].file, "b.png");
}

TEST(HostOptions, HeadlessStopsOnItsOwnAndWritesToATemporaryDirectory) {
    std::string error;
    const auto options = parseHostOptions({"--resources", "res", "--headless"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->seconds, 10.0);
    EXPECT_NE(options->writable.find("vellumreach"), std::string::npos);
    const auto windowed = parseHostOptions({"--resources", "res"}, error);
    ASSERT_TRUE(windowed);
    EXPECT_FALSE(windowed->seconds);
    EXPECT_FALSE(windowed->frames);
}

TEST(HostOptions, RefusesBadArguments) {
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
    };
    for (const auto& arguments : cases) {
        std::string error;
        EXPECT_FALSE(parseHostOptions(arguments, error)) << testing::PrintToString(arguments);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
