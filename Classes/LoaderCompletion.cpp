// The end of the update: the local list stored and the lists released, then the hand-over
// to the scripts over seven frames: the closing title on the third, the script host and
// the main script on the fifth, the language table reloaded on the sixth when a language
// file arrived, and on the seventh the loading screen removed and the game entered.
#include "LoaderManager.h"

#include "GameVersion.h"
#include "LoaderFiles.h"
#include "UI_Loading.h"
#include "engine/app/director.h"
#include "lua/LuaManage.h"
#include "util/LanManager.h"

namespace {

// A list the update no longer needs: emptied, then marked released with the integer 0.
void releaseList(Json::Value& list) {
    loader_files::emptyList(list);
    list = 0;
}

}  // namespace

void LoaderManager::loadComplete() {
    using namespace loader_files;
    GameVersion::setResMap(memberOf(myResData, "content"));
    // A failed write is logged; the game still starts, and the next launch begins from the
    // previous local list, where the journal spares the files already verified.
    saveList(kStoredList, myResData);
    releaseList(downLoadedData);
    releaseList(myResData);
    releaseList(newResData);
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, [this](float dt) { update(dt); });
}

void LoaderManager::update(float /*dt*/) {
    switch (++loadCount) {
    case 3:
        if (UI_Loading* screen = UI_Loading::getInstance(false))
            screen->setShowText(LanManager::getInstance()->getMyTextByName("loading_title_3"));
        break;
    case 5:
        if (LuaManage* host = LuaManage::sharedHD(true)) host->registerLuaFile("luaScript/controller.lua");
        break;
    case 6:
        if (needReLan) LanManager::getInstance()->resetXML();
        break;
    case 7:
        engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
        UI_Loading::deleteMe();
        initComing();
        break;
    default:
        break;
    }
}

void LoaderManager::initComing() {
    if (LuaManage* host = LuaManage::sharedHD(false)) host->cppCallLuaFun("enterGameLua", "%");
}
