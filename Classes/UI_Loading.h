// The screen that covers the game while the resource update runs: start background and
// logo, a progress bar (track, a row of cloud tiles that grows with progress, one cloud
// that moves along the track), a percentage and one status line. It swallows every touch.
//
// A process-wide pointer names the current screen; the screen does not own itself: the
// node it is added to holds it. The pointer is emptied when the screen is removed with
// deleteMe or destroyed any other way, so the static progress entry is safe at any time.
// Progress: total 0 is idle (per-file reports ignored, the bar reads full);
// setTotalToDownload starts a run; done never goes above total. Main thread only.
#pragma once

#include <string>
#include "engine/2d/layer_color.h"

namespace engine {
class BitmapFontLabel;
class Sprite;
class TrueTypeLabel;
}  // namespace engine

class UI_Loading : public engine::LayerColor {
public:
    // A set-up screen, autoreleased and not yet added anywhere; null if set-up failed.
    static UI_Loading* create();
    // The current screen; when there is none and create is true, a new one first.
    static UI_Loading* getInstance(bool create);
    static bool checkInstance();
    // Takes the current screen off its parent and forgets it.
    static void deleteMe();
    // setNowDownloadOne on the current screen, if there is one.
    static void setNowDownloadOneStatic(int bytes, bool start);

    ~UI_Loading() override;

    void setTotalToDownload(int total);
    void setNowDownloaded(int amount, bool absolute);
    // Per-file progress: (0, true) when a file begins, then its running byte count.
    void setNowDownloadOne(int bytes, bool start);
    // Back to idle: the bar is emptied and the number cleared; steps is not used.
    void setMaxLoadStep(int steps);
    void setShowText(std::string text);

    // What the bar shows, for tests and tools.
    const engine::Sprite* getFillNode() const { return fillNode_; }
    const engine::Sprite* getHead() const { return head_; }
    const engine::Sprite* getTrack() const { return track_; }
    const engine::BitmapFontLabel* getNumberLabel() const { return numberLabel_; }
    const engine::TrueTypeLabel* getTitleLabel() const { return titleLabel_; }

private:
    UI_Loading() = default;
    bool init() override;
    void listenToTouches();
    void moveHeadToStart();

    engine::Sprite* fillNode_ = nullptr;  // children: the cloud tiles
    engine::Sprite* track_ = nullptr;
    engine::Sprite* head_ = nullptr;
    int fileMark_ = 0;   // last byte count reported for the current file
    int total_ = 0;      // amount to download; 0 means idle
    int done_ = 0;       // amount downloaded, never above total
    engine::TrueTypeLabel* titleLabel_ = nullptr;
    engine::BitmapFontLabel* numberLabel_ = nullptr;
    int headRow_ = 0;    // vertical position of the head, whole units
};
