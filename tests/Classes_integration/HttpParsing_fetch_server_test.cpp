// Plain fetches from the dev server's download directory: files stored with their
// directories, the completion events, text fetches for the scripts, and the byte progress
// of a loader download reaching the loading screen frame by frame.
#include "UI_Loading.h"
#include "dev_server_fixture.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"
#include "support/loading_screen_assets.h"

namespace {

using messaging_integration::DevServerTest;
using messaging_test::EventRecorder;

class ResourceFetch : public DevServerTest {};

TEST_F(ResourceFetch, StoresTheFileUnderItsTagWithDirectories) {
    downloads().write("pics/c.png", "PNG-BYTES");
    EventRecorder events({"loadResComplete"});
    // Without the trailing flag this fetch raises no loadResComplete, while the next one, which
    // passes true, does; that is why exactly one event is expected below.
    parsing->loadRes("a/b/c.png", (base() + "/download/pics/c.png").c_str());
    parsing->loadRes("x/y/z.png", (base() + "/download/pics/c.png").c_str(), true);
    // Waits on both outcomes, since the two requests need not finish together: the event stands
    // for x/y/z.png, and the silent fetch can only be seen by its file.
    ASSERT_TRUE(frameUntil([&] { return !events.events.empty() && writable().exists("a/b/c.png"); }));
    EXPECT_EQ(writable().read("a/b/c.png"), "PNG-BYTES");
    EXPECT_EQ(writable().read("x/y/z.png"), "PNG-BYTES");
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].text, "x/y/z.png");
}

TEST_F(ResourceFetch, EmptyBodyStoresNothingButStillNotifies) {
    downloads().write("n.txt", "text");
    // The file on the server has content, so the missing local file below comes from the empty
    // reply and not from an empty source.
    setFaults(R"({"route":"files","empty":1})");
    EventRecorder events({"loadResComplete"});
    parsing->loadRes("n.txt", (base() + "/download/n.txt").c_str(), true);
    ASSERT_TRUE(frameUntil([&] { return !events.events.empty(); }));
    EXPECT_FALSE(writable().exists("n.txt"));
}

TEST_F(ResourceFetch, TextFetchReportsSuccessAndFailure) {
    downloads().write("notice.txt", "Maintenance at noon");
    EventRecorder events({"loadResCompleteToLua"});
    parsing->loadResForLua("notice", (base() + "/download/notice.txt").c_str());
    parsing->loadResForLua("missing", (base() + "/download/absent.txt").c_str());
    ASSERT_TRUE(frameUntil([&] { return events.events.size() == 2; }));

    // Keyed by tag because the two replies may arrive in either order.
    std::map<std::string, Json::Value> byTag;
    for (const auto& event : events.events) {
        const Json::Value record = JsonUtil::JsonFromJsonStr(event.text.c_str());
        byTag[record["tag"].asString()] = record;
    }
    // A success carries info and no isLost, a failure isLost and no info, so a script can tell
    // them apart by which key is present.
    EXPECT_EQ(byTag["notice"]["info"].asString(), "Maintenance at noon");
    EXPECT_FALSE(byTag["notice"].isMember("isLost"));
    EXPECT_EQ(byTag["missing"]["isLost"].asInt(), 1);
    EXPECT_FALSE(byTag["missing"].isMember("info"));
    EXPECT_FALSE(writable().exists("notice"));
}

// The updater's side of a download.
class Downloader : public engine::Ref {
public:
    void onFetched(engine::HttpClient*, engine::HttpResponse* response) {
        finished = true;
        bytes = response->getBody().size();
    }
    bool finished = false;
    std::size_t bytes = 0;
};

TEST_F(ResourceFetch, DownloadProgressReachesTheLoadingScreenInOrder) {
    test_support::LoadingScreenAssets::write(sandbox());
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    UI_Loading* screen = UI_Loading::getInstance(true);
    scene->addChild(screen, 1);

    const std::size_t size = 96 * 1024;
    downloads().write("big.bin", std::string(size, 'x'));
    setFaults(R"({"route":"files","throttle":196608})");  // half a second
    screen->setTotalToDownload(static_cast<int>(size));

    // The request retains its target until it dies; the test keeps its own reference.
    engine::RefPtr<Downloader> downloader(new Downloader());
    // Drops the reference held since new, leaving the RefPtr as the test's only one.
    downloader->release();
    parsing->loadRes("big.bin", (base() + "/download/big.bin").c_str(), downloader.get(), &Downloader::onFetched,
                     true);
    std::vector<double> shown;
    ASSERT_TRUE(frameUntil([&] {
        // Empty text counts as 0 because std::stod throws when it finds no number; it also stops
        // at the first character after the number, so a trailing sign does no harm.
        const std::string text = screen->getNumberLabel()->getString();
        const double percent = text.empty() ? 0 : std::stod(text);
        // Keeps a value only when it differs from the last one: 0, 0, 40, 40, 100 becomes 0, 40,
        // 100. A step backwards is kept too, and would fail the is_sorted check.
        if (shown.empty() || shown.back() != percent) shown.push_back(percent);
        // Both are needed, as the callback and the label's 100 may come in different frames.
        return downloader->finished && percent == 100.0;
    }));
    EXPECT_EQ(downloader->bytes, size);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_GE(shown.size(), 3u) << "progress should show between the start and the end";
    UI_Loading::deleteMe();
}

}  // namespace
