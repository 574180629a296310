// The main-thread task list: transfer progress from another thread reaches the loading
// screen in the next frame, in order; a loader fetch announces a new file first.
#include "net/HttpParsing.h"

#include <thread>
#include <gtest/gtest.h>

#include "UI_Loading.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "engine/network/http_client.h"
#include "engine/platform/file_utils.h"
#include "support/loading_screen_assets.h"
#include "support/stage.h"
#include "support/temp_dir.h"
#include "util/LanManager.h"

namespace {

class HttpParsingProgress : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
        test_support::LoadingScreenAssets::write(sandbox);
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        screen = UI_Loading::getInstance(true);
        scene->addChild(screen, 1);
        screen->setTotalToDownload(1000);
        HttpParsing::destroyInstance();
        parsing = HttpParsing::getInstance();
    }
    void TearDown() override {
        HttpParsing::destroyInstance();
        UI_Loading::deleteMe();
        LanManager::destroyInstance();
    }
    std::string shown() const { return screen->getNumberLabel()->getString(); }

    test_support::FileSandbox sandbox;
    test_support::Stage stage;
    UI_Loading* screen = nullptr;
    HttpParsing* parsing = nullptr;
};

// A stand-in for the updater: a target for the loader's fetch form.
class FetchTarget : public engine::Ref {
public:
    void onFetched(engine::HttpClient*, engine::HttpResponse*) {}
};

TEST_F(HttpParsingProgress, ReportsFromAnotherThreadArriveNextFrameInOrder) {
    stage.frame();
    const std::string before = shown();
    std::thread transfer([this] {
        for (double received : {100.0, 300.0, 600.9}) parsing->rocessCallFunc(nullptr, 5000, received, 0, 0);
    });
    transfer.join();
    EXPECT_EQ(shown(), before);
    stage.frame();
    // In order, each report adds its growth: 100 + 200 + 300 of 1000. Out of order the
    // last report would be a smaller count and the total lower.
    EXPECT_EQ(shown(), "60.0%");
}

TEST_F(HttpParsingProgress, LoaderFetchAnnouncesANewFileOnlyWhenAsked) {
    // Pending fetches retain their target too; the test keeps its own reference.
    engine::RefPtr<FetchTarget> target(new FetchTarget());
    target->release();
    // The fetches below are real transfers, and a transfer reports its first byte counts
    // (all zero) from the transfer thread at a moment of its own: landing after the
    // test's report, it would move the file's mark back. The test plays the transfer's
    // reports itself, so the client's receiver is taken away.
    engine::HttpClient::getInstance()->setProgressReceiver(nullptr, engine::HttpClient::ProgressCallback());
    parsing->rocessCallFunc(nullptr, 0, 400, 0, 0);
    stage.frame();
    EXPECT_EQ(shown(), "40.0%");

    // Without the reset the next file's counts would count from 400.
    parsing->loadRes("f", "http://127.0.0.1:9/f", target.get(), &FetchTarget::onFetched, true);
    parsing->rocessCallFunc(nullptr, 0, 100, 0, 0);
    stage.frame();
    EXPECT_EQ(shown(), "50.0%");

    parsing->loadRes("g", "http://127.0.0.1:9/g", target.get(), &FetchTarget::onFetched, false);
    parsing->rocessCallFunc(nullptr, 0, 300, 0, 0);
    stage.frame();
    EXPECT_EQ(shown(), "70.0%");
}

}  // namespace
