/*
 * Builds the loading screen and turns byte counts into a percentage, a moving cloud and a row of
 * tiles. A run begins with setTotalToDownload; per-file reports then enter through
 * setNowDownloadOne, which turns running counts into increments for setNowDownloaded, where the
 * sum is kept and the bar redrawn. setMaxLoadStep ends the run and empties the bar. A new screen
 * is only autoreleased, so the caller of getInstance(true) must add it to a node before the pool
 * drains.
 */
#include "UI_Loading.h"

#include <cstdio>
#include "GameConfig.h"
#include "GameVersion.h"
#include "PixelTestTexture.h"
#include "engine/2d/label_bmfont.h"
#include "engine/2d/label_ttf.h"
#include "engine/2d/sprite.h"
#include "engine/2d/texture_cache.h"
#include "engine/app/director.h"
#include "engine/base/event_dispatcher.h"
#include "engine/platform/event_listener_touch.h"
#include "util/LanManager.h"

namespace {

UI_Loading* currentScreen = nullptr;

const char* const kStartBackground = "ui/background/startBg.jpg";
const char* const kLogo = "ui/background/ui_coming_logo.png";
const char* const kBarBackground = "ui/common/loading_bg.png";
const char* const kTrack = "ui/common/loading_strip_back.png";
const char* const kCloud = "ui/common/loading_yun.png";
const char* const kNumberFont = "font/font_uiNums.fnt";

constexpr int kBackgroundTag = 111;
constexpr int kTitleTag = 1001;
// Tiles in a full row; at half progress 7 are shown.
constexpr int kTileCount = 14;

// A picture that is missing holds its place as an empty sprite, so the layout still holds.
engine::Sprite* pictureOrEmpty(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

UI_Loading* UI_Loading::create() {
    auto* screen = new UI_Loading();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

UI_Loading* UI_Loading::getInstance(bool create) {
    if (!currentScreen && create) currentScreen = UI_Loading::create();
    return currentScreen;
}

bool UI_Loading::checkInstance() { return currentScreen != nullptr; }

void UI_Loading::deleteMe() {
    if (currentScreen) currentScreen->removeFromParent();
    // Removal may already have destroyed the screen and cleared the pointer; this covers a screen
    // that something else still holds.
    currentScreen = nullptr;
}

void UI_Loading::setNowDownloadOneStatic(int bytes, bool start) {
    if (currentScreen) currentScreen->setNowDownloadOne(bytes, start);
}

UI_Loading::~UI_Loading() {
    // A screen made directly with create() may not be the current one, and its end must not clear
    // the pointer to another.
    if (currentScreen == this) currentScreen = nullptr;
}

// The order matters: the track is placed from the bar background, and the fill row, title, head
// and number from the track, directly or through one another.
bool UI_Loading::init() {
    if (!initWithColor(engine::Color4B{0, 0, 0, 100})) return false;
    listenToTouches();

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float w = window.width;
    const float h = window.height;

    pixel_test::addNeedPixelTestPath(engine::TextureCache::getInstance(), kStartBackground);
    engine::Sprite* background = pictureOrEmpty(GameVersion::getResNameByName(kStartBackground));
    background->setPosition(w / 2, h / 2);
    background->setTag(kBackgroundTag);
    addChild(background);

    engine::Sprite* logo = pictureOrEmpty(GameVersion::getResNameByName(kLogo));
    logo->setScale(0.5f);
    logo->setAnchorPoint({0.5f, 1.f});
    logo->setPosition(w / 2, h - 80);
    addChild(logo);

    engine::Sprite* barBackground = pictureOrEmpty(GameVersion::getResNameByName(kBarBackground));
    barBackground->setPosition(w / 2, (h - 700) / 2);
    addChild(barBackground);

    track_ = pictureOrEmpty(kTrack);
    track_->setAnchorPoint({0.f, 1.f});
    addChild(track_);
    // The track is anchored at its left edge, so half its width is taken off to centre it: a
    // centre of 320 and a width of 400 put the left edge at 120.
    track_->setPosition(barBackground->getPosition().x - track_->getContentSize().width / 2,
                        barBackground->getPosition().y);

    fillNode_ = engine::Sprite::create();
    fillNode_->setAnchorPoint({0.f, 1.f});
    addChild(fillNode_);
    fillNode_->setPosition(track_->getPosition());

    titleLabel_ = engine::TrueTypeLabel::create(LanManager::getInstance()->getMyTextByName("loading_title_1"),
                                                normalFontName, 24, engine::Size(),
                                                engine::TextHAlignment::Center, engine::TextVAlignment::Top);
    addChild(titleLabel_);
    titleLabel_->setColor(engine::Color3B{255, 255, 255});
    titleLabel_->setTag(kTitleTag);
    titleLabel_->setAnchorPoint({0.5f, 0.f});
    titleLabel_->setPosition(w / 2, fillNode_->getPosition().y + fillNode_->getContentSize().height + 2);

    headRow_ = static_cast<int>(track_->getPosition().y - 20);
    head_ = pictureOrEmpty(kCloud);
    // Reads track_, head_ and headRow_, so all three must be set by now.
    moveHeadToStart();
    addChild(head_);

    numberLabel_ = engine::BitmapFontLabel::create("", kNumberFont, 0, engine::TextHAlignment::Left, engine::Vec2());
    numberLabel_->setPosition(w / 2, fillNode_->getPosition().y - track_->getContentSize().height / 2);
    numberLabel_->setScale(0.4f);
    addChild(numberLabel_);
    return true;
}

void UI_Loading::listenToTouches() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Only a touch claimed here by returning true is swallowed.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addSceneGraphListener(listener, this);
}

void UI_Loading::moveHeadToStart() { head_->setPosition(track_->getPosition().x + 5, static_cast<float>(headRow_)); }

// Resets the sum and the head, but leaves tiles and number as they are; setMaxLoadStep clears
// those.
void UI_Loading::setTotalToDownload(int total) {
    done_ = 0;
    total_ = total;
    moveHeadToStart();
}

// Sets or adds to the sum, caps it at the total and redraws. With a total of 2000 and 500 done,
// adding 250 gives 750: "37.5%" and 5 tiles, as 0.375 * 14 = 5.25 is cut to 5. A total of 0 reads
// as full, which also avoids dividing by zero.
void UI_Loading::setNowDownloaded(int amount, bool absolute) {
    done_ = absolute ? amount : done_ + amount;
    if (done_ >= total_) done_ = total_;
    const float fraction = total_ == 0 ? 1.f : static_cast<float>(done_) / static_cast<float>(total_);

    char number[64];
    std::snprintf(number, sizeof number, "%*.*lf%%", 1, 1, static_cast<double>(fraction * 100.f));
    numberLabel_->setString(number);

    const float trackWidth = track_->getContentSize().width;
    head_->setPosition(track_->getPosition().x + trackWidth * fraction - 20, static_cast<float>(headRow_));

    // The row only grows here: a lower fraction keeps the tiles it has.
    const int tiles = static_cast<int>(fraction * kTileCount);
    if (static_cast<int>(fillNode_->getChildrenCount()) >= tiles) return;
    fillNode_->removeAllChildren();
    for (int i = 0; i < tiles; ++i) {
        engine::Sprite* tile = pictureOrEmpty(kCloud);
        tile->setAnchorPoint({0.f, 1.f});
        tile->setPosition(static_cast<float>(30 * i + 5), -5.f);
        // Earlier tiles get the higher order and lie over later ones: a row of 5 uses 5 down to 1.
        // The order depends on the row's length, so the whole row is rebuilt when it grows.
        fillNode_->addChild(tile, tiles - i);
    }
}

// Reports of (0, true), (300, false) and (800, false) add 300 and then 500. The start report
// resets the mark; without it, a next file's first 200 bytes would be measured against 800 and
// subtract 600.
void UI_Loading::setNowDownloadOne(int bytes, bool start) {
    if (total_ == 0) return;
    if (!start) setNowDownloaded(bytes - fileMark_, false);
    fileMark_ = bytes;
}

void UI_Loading::setMaxLoadStep(int) {
    // With a total of 0, per-file reports are ignored until setTotalToDownload starts another run.
    total_ = 0;
    moveHeadToStart();
    fillNode_->removeAllChildren();
    numberLabel_->setString("");
}

void UI_Loading::setShowText(std::string text) { titleLabel_->setString(text.c_str()); }
