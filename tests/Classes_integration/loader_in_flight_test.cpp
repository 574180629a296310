// Several files in flight ("downloads_in_flight" in the config table) against the dev
// server: every file verified, stored and journalled on its own, a corrupt body and a
// reset among them repeated as one file at a time would be, progress adding up to the
// total, and an update killed with files in flight resuming without fetching verified
// files again.
#include "loader_server_fixture.h"

#include <string>

#include "GameVersion.h"
#include "Manage.h"
#include "UI_Loading.h"
#include "engine/2d/label_bmfont.h"
#include "util/base64/MD5.h"

namespace loader_integration {
namespace {

using loader_test::readListFile;

constexpr int kFiles = 40;

std::string nameOf(int i) { return "bench/f" + std::to_string(100 + i) + ".bin"; }
std::string bodyOf(int i) { return std::string(2000 + 37 * i, static_cast<char>('a' + i % 26)); }
std::string downloadPathOf(int i) { return "/download/bench/f" + std::to_string(100 + i) + "_" + md5(bodyOf(i)) + ".bin"; }

class LoaderInFlight : public LoaderServerTest {
protected:
    void publishAll() {
        for (int i = 0; i < kFiles; ++i) publish(nameOf(i), bodyOf(i));
    }
    // The config table as the fixture writes it, with the number of files fetched at once.
    void fetchAtOnce(int count) {
        sandbox.packaged().write("config/config.xml",
                                 "<c><app_language>en</app_language><use_sdk>0</use_sdk><app_ver>1</app_ver>"
                                 "<serverUrl>http://" + host() + "/manifest.xml</serverUrl><downloads_in_flight>" +
                                     std::to_string(count) + "</downloads_in_flight></c>");
    }
    void expectEveryFileStoredAndJournalled() {
        for (int i = 0; i < kFiles; ++i) EXPECT_EQ(sandbox.writable().read(nameOf(i)), bodyOf(i)) << nameOf(i);
        EXPECT_EQ(readListFile(sandbox.writable(), "dowmloadList.myData").size(), static_cast<unsigned>(kFiles));
    }
    int fileRequests() const { return static_cast<int>(log.linesStartingWith("files GET /download/").size()); }
};

// One at a time, the next file is already on its way while a body is checked and stored,
// so a corrupt body is found with its successor in flight; several at a time, with others
// in flight too. Either way both faults are repeated and nothing else is fetched twice.
class LoaderFaultsInFlight : public LoaderInFlight, public ::testing::WithParamInterface<int> {};

TEST_P(LoaderFaultsInFlight, ACorruptBodyAndAResetAreRepeatedAndEveryFileArrives) {
    publishAll();
    startServer();
    fetchAtOnce(GetParam());
    setFaults(R"({"route":"files","corrupt":1})");
    setFaults(R"({"route":"files","fail":1})");
    std::string lastShown;
    launch();
    ASSERT_TRUE(frameUntil([&] {
        if (UI_Loading* screen = UI_Loading::getInstance(false)) lastShown = screen->getNumberLabel()->getString();
        return loader_test::luaNumber("entries") > 0;
    }));
    expectEveryFileStoredAndJournalled();
    // Each file once, the reset one and the corrupt one twice.
    EXPECT_EQ(fileRequests(), kFiles + 2) << ::testing::PrintToString(log.linesStartingWith("files GET"));
    EXPECT_EQ(lastShown, "100.0%") << "every file's bytes reached the loading screen";
    EXPECT_TRUE(dialogEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(OneAndFourAtOnce, LoaderFaultsInFlight, ::testing::Values(1, 4));

TEST_F(LoaderInFlight, AnUpdateKilledWithFilesInFlightResumesWithoutFetchingVerifiedFilesAgain) {
    publishAll();
    startServer();
    fetchAtOnce(4);
    setFaults(R"({"route":"files","throttle":200000})");  // each file takes a while
    launch();
    ASSERT_TRUE(frameUntil([&] { return readListFile(sandbox.writable(), "dowmloadList.myData").size() >= 8; }));

    // Killed: the updater and its screen go; the transfers in flight still end, with nobody to take them.
    Manage::deleteGame();
    UI_Loading::deleteMe();
    ASSERT_EQ(LoaderManager::getInstance(false), nullptr);
    const Json::Value journalled = readListFile(sandbox.writable(), "dowmloadList.myData");
    loader_test::resetLoaderGlobals();
    GameVersion::setResMap(Json::Value());

    setFaults(R"({"route":"files","clear":true})");
    launch();
    ASSERT_TRUE(untilEntered());
    expectEveryFileStoredAndJournalled();
    for (int i = 0; i < kFiles; ++i) {
        const std::string key = md5(bodyOf(i)) + "_" + nameOf(i);
        EXPECT_GE(served(downloadPathOf(i)), 1) << nameOf(i);
        if (journalled.isMember(key)) {
            EXPECT_EQ(served(downloadPathOf(i)), 1) << nameOf(i) << " was verified before the kill";
        }
    }
}

}  // namespace
}  // namespace loader_integration
