#include "LoaderManager.h"

#include "GameVersion.h"
#include "Manage.h"
#include "UI_Loading.h"

Json::Value myResData;
Json::Value newResData;
Json::Value downLoadedData;

namespace {

LoaderManager* updater = nullptr;

void emptyList(Json::Value& list) {
    if (list.isObject() || list.isNull()) list.clear();
}

}  // namespace

LoaderManager* LoaderManager::getInstance(bool create) {
    if (!updater && create) updater = new LoaderManager();
    return updater;
}

LoaderManager::~LoaderManager() {
    updater = nullptr;
    GameVersion::deleteGame();
    emptyList(downLoadedData);
    emptyList(myResData);
    emptyList(newResData);
}

void LoaderManager::startLoader() { enterLoad(); }

void LoaderManager::enterLoad() {
    Manage* root = Manage::getInstance();
    UI_Loading* screen = UI_Loading::getInstance(true);
    if (root && screen) root->addChild(screen);
}
