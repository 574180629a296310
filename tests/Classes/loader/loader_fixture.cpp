#include "Classes/loader/loader_fixture.h"

#include "GameVersion.h"
#include "Manage.h"
#include "UI_Loading.h"
#include "engine/2d/scene.h"
#include "engine/base/director.h"
#include "engine/network/http_response.h"
#include "engine/platform/file_utils.h"
#include "engine/script/lua_engine.h"
#include "lua/LuaManage.h"
#include "net/HttpParsing.h"
#include "platform/GameInfo.h"
#include "platform/PlatformCallbacks.h"
#include "support/loading_screen_assets.h"
#include "util/LanManager.h"
#include "util/base64/MD5.h"
#include "util/base64/MyBase64.h"
#include "util/json/JsonUtil.h"

namespace loader_test {

namespace {

void resetUpdaterGlobals() {
    myResData = Json::Value();
    newResData = Json::Value();
    downLoadedData = Json::Value();
    res_version.clear();
    resUrl.clear();
    loadStep = 0;
    loadLength = 0;
    reTryConst = 0;
    needReLan = false;
    loadCount = 0;
    _reLoad_tagName.clear();
    _reLoad_tagUrl.clear();
}

}  // namespace

void LoaderTest::SetUp() {
    resetUpdaterGlobals();
    engine::FileUtils::getInstance().setSearchPaths({sandbox.writable().path()});
    test_support::LoadingScreenAssets::write(sandbox);
    writeConfig(11);
    sandbox.packaged().write("config/language_en.xml",
                             std::string("<t><loading_title_1>Checking</loading_title_1>") + "<error_cue>" + kCue +
                                 "</error_cue><error_linkNetAgain>" + kLinkLost + "</error_linkNetAgain><error_reTry>" +
                                 kRetry + "</error_reTry><dialogbox_newVersion>" + kNewVersion +
                                 "</dialogbox_newVersion><btnText_sure>" + kSure + "</btnText_sure><loading_title_2>" +
                                 kDownloading + "</loading_title_2><loading_title_3>" + kDone +
                                 "</loading_title_3><loading_errow_2>" + kBroken + "</loading_errow_2></t>");
    HttpParsing::destroyInstance();
    setLoaderFetchStarter([this](LoaderFetchKind kind, const std::string& tag, const std::string& address) {
        fetches.push_back({kind, tag, address});
        // As HttpParsing's loader fetch does before the file's bytes arrive.
        if (kind == LoaderFetchKind::File) UI_Loading::setNowDownloadOneStatic(0, true);
    });
}

void LoaderTest::TearDown() {
    if (LuaManage* host = LuaManage::sharedHD(false)) {
        host->release();
        engine::LuaEngine::destroyInstance();
    }
    Manage::deleteGame();
    UI_Loading::deleteMe();
    setLoaderFetchStarter({});
    HttpParsing::destroyInstance();
    GameInfo::destroyInstance();
    LanManager::destroyInstance();
    app_language = "zh";
    GameVersion::setResMap(Json::Value());
    resetUpdaterGlobals();
}

void LoaderTest::writeConfig(int appVersion, const std::string& extra) {
    sandbox.packaged().write("config/config.xml", "<c><app_language>en</app_language><use_sdk>3</use_sdk><app_ver>" +
                                                      std::to_string(appVersion) +
                                                      "</app_ver><serverUrl>http://127.0.0.1:9/first.xml</serverUrl>" +
                                                      extra + "</c>");
}

UI_Loading* LoaderTest::showLoadingScreen() {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    UI_Loading* screen = UI_Loading::getInstance(true);
    scene->addChild(screen);
    return screen;
}

void LoaderTest::answer(const std::string& body, long status) { answer(lastFetch(), body, status); }

void LoaderTest::answer(const Fetch& fetch, const std::string& body, long status) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setTag(fetch.tag);
    request->setUrl(fetch.address);
    engine::HttpResponse* response = engine::HttpResponse::create(
        request, status, std::vector<char>(body.begin(), body.end()), status == 0 ? "Connection refused" : "");
    if (fetch.kind == LoaderFetchKind::Manifest) loader()->onGetFirstFinished(nullptr, response);
    else loader()->onGetResFinished(nullptr, response);
}

void LoaderTest::fail() { answer("", 0); }

int LoaderTest::fetchCount(const std::string& tag) const {
    int count = 0;
    for (const Fetch& fetch : fetches) count += fetch.tag == tag;
    return count;
}

std::string LoaderTest::listFile(const Json::Value& value) {
    const std::string text = JsonUtil::JsonToJsonStr(value);
    return base32_encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                         kBase32Private)
        .c_str();
}

Json::Value LoaderTest::readListFile(const test_support::TempDir& dir, const std::string& name) {
    const std::string text = dir.read(name);
    const std::string json =
        base32_decode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), kBase32Private);
    return JsonUtil::JsonFromJsonStr(json.c_str());
}

std::vector<Dialog> LoaderTest::dialogs() const {
    std::vector<Dialog> opened;
    for (const auto& call : platform.calls) {
        if (call.name != "alertDialogOne") continue;
        opened.push_back({call.arguments[0].getText(), call.arguments[1].getText(), call.arguments[2].getText(),
                          call.arguments[3].getText()});
    }
    return opened;
}

void LoaderTest::pressDialogButton() {
    PlatformCallbacks::cdispatchEvent(dialogs().back().event);
    stage.frame();
}

Json::Value LoaderTest::listOf(const std::vector<std::pair<std::string, std::string>>& files, const std::string& version,
                               int size) {
    Json::Value list(Json::objectValue);
    list["version"] = version;
    list["indx"] = 2;
    list["short_version"] = "v" + version;
    list["download_dir"] = "127.0.0.1:9/dl/";
    list["size"] = size;
    list["sizeX"] = std::to_string(size) + " B";
    list["content"]["modify"] = Json::Value(Json::objectValue);
    for (const auto& [name, body] : files) list["content"]["modify"][name] = md5(body);
    return list;
}

}  // namespace loader_test
