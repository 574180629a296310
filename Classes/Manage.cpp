/*
 * Creates the root scene, sets up file lookup and runs the splash sequence up to its sequel.
 * Control goes from scene() through InitManage to splashImg, which each picture's closing action
 * calls again until a number has no file. The sequel is shared by the whole process and read only
 * at that moment, so a replacement must be set before then.
 */
#include "Manage.h"

#include "LoaderManager.h"
#include "engine/2d/actions/call_func.h"
#include "engine/2d/actions/delay_time.h"
#include "engine/2d/actions/fade.h"
#include "engine/2d/actions/sequence.h"
#include "engine/2d/sprite.h"
#include "engine/app/director.h"
#include "engine/platform/file_utils.h"
#include "util/TransformType.h"

namespace {

Manage* rootScene = nullptr;

void startUpdater() { LoaderManager::getInstance(true)->startLoader(); }

// Built on first use, so a sequel can be set before any scene exists.
std::function<void()>& splashSequel() {
    static std::function<void()> sequel = startUpdater;
    return sequel;
}

constexpr float kFadeSeconds = 0.5f;
constexpr float kShowSeconds = 2.0f;

}  // namespace

Manage* Manage::scene() {
    auto* scene = new Manage();
    scene->init();
    scene->autorelease();
    // Stored before InitManage: if the first splash picture is missing, the sequel runs inside
    // that call and may already ask for getInstance().
    rootScene = scene;
    scene->InitManage();
    return scene;
}

Manage* Manage::getInstance() { return rootScene; }

void Manage::deleteGame() {
    if (LoaderManager* loader = LoaderManager::getInstance(false)) loader->release();
}

void Manage::setSplashSequel(std::function<void()> sequel) {
    // Calling an empty std::function throws, so the updater takes its place.
    splashSequel() = sequel ? std::move(sequel) : std::function<void()>(startUpdater);
}

void Manage::InitManage() {
    auto& files = engine::FileUtils::getInstance();
    const std::string writable = files.getWritablePath();
    // Replaces the whole path list, so the additions must follow it, and all of them must precede
    // splashImg, which looks for its pictures.
    files.setSearchPaths({writable});
    files.addSearchPath(writable + "ui/ccsRes");
    files.addSearchPath("ui/ccsRes");
    files.setPopupNotify(false);
    splashImg();
}

// Each pass clears the old picture and tries one number. With pictures 1 and 2 present, each lasts
// 0.5 + 2 + 0.5 = 3 seconds, and the sequel starts after about 6. A gap ends the run: with 1 and
// 3, picture 3 is not shown.
void Manage::splashImg() {
    for (;;) {
        if (currentSplash_) {
            currentSplash_->stopAllActions();
            removeChild(currentSplash_);
            currentSplash_ = nullptr;
        }
        const std::string file = "scene/splash_" + TransformType::IntToString(splashCounter_) + ".png";
        // Advanced before the checks, so skipping an undecodable picture moves on to the next
        // number instead of trying the same one forever.
        ++splashCounter_;
        if (!engine::FileUtils::getInstance().isFileExist(file)) {
            splashSequel()();
            return;
        }
        engine::Sprite* picture = engine::Sprite::create(file);
        // A picture that exists but cannot be decoded counts as shown.
        if (!picture) continue;

        currentSplash_ = picture;
        addChild(picture);
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        picture->setPosition(window.width / 2, window.height / 2);
        picture->setOpacity(0);
        picture->runAction(engine::Sequence::create({
            engine::FadeIn::create(kFadeSeconds),
            engine::DelayTime::create(kShowSeconds),
            engine::FadeOut::create(kFadeSeconds),
            engine::CallFunc::create([this] { splashImg(); }),
        }));
        return;
    }
}
