/*
 * Builds sprites that play a numbered run of frames. creatEffView gets its animation from
 * createAnimFormSwf, which reads the frames from the shared sprite-frame cache and loads the sheet
 * on a first miss. It then runs the animation in a loop, once and staying, or once and followed by
 * backFun, which takes the sprite out of its parent.
 */
#include "eff/EffBase.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "GameVersion.h"
#include "engine/2d/actions/call_func.h"
#include "engine/2d/actions/repeat.h"
#include "engine/2d/actions/sequence.h"
#include "engine/2d/animate.h"
#include "engine/2d/sprite_frame_cache.h"
#include "engine/base/assertion_report.h"
#include "engine/base/log.h"

namespace {

std::string frameName(const char* name, int index) {
    char text[16];
    // Pads to at least four digits: 7 gives "/0007" and 12345 gives "/12345". Even the longest
    // 32-bit int fits the 16 bytes.
    std::snprintf(text, sizeof text, "/%04d", index);
    return std::string(name) + text;
}

// The frames N/0000, N/0001, ... the cache holds, up to the first missing index.
std::vector<engine::SpriteFrame*> cachedFrames(const char* name) {
    const engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    // The number of frames found so far is the next index to ask for: with 0000, 0001 and 0003
    // cached, the loop stops at index 2 and two frames are returned.
    while (engine::SpriteFrame* frame = cache.getSpriteFrameByName(frameName(name, static_cast<int>(frames.size()))))
        frames.push_back(frame);
    return frames;
}

void loadSheet(const char* name) {
    const std::string base = std::string("effect/") + name;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(GameVersion::getResNameByName(base + ".plist"),
                                                                     GameVersion::getResNameByName(base + ".png"));
}

void reportMissingEffect(const char* name) {
    engine::log("%s", "================== action rosouce errow! begin =================");
    engine::log("================== action name :%s =================", name);
    engine::log("%s", "================== action rosouce errow! end =================");
    engine::reportAssertion("eff can not find");
}

}  // namespace

EffBase* EffBase::create() {
    std::unique_ptr<EffBase> sprite(new EffBase());
    if (!sprite->init()) return nullptr;
    return static_cast<EffBase*>(sprite.release()->autorelease());
}

engine::Animation* EffBase::createAnimFormSwf(const char* name, float delay, bool flag, int attempt, bool quiet) {
    const std::vector<engine::SpriteFrame*> frames = cachedFrames(name);
    if (frames.empty()) {
        // Only attempt 0 loads the sheet and the retry passes 1, so a sheet that lacks the frames
        // cannot make this call itself without end.
        if (attempt == 0) {
            loadSheet(name);
            return createAnimFormSwf(name, delay, flag, 1, quiet);
        }
        if (quiet) return nullptr;
        // There is no return after the report: the caller gets an animation with an empty frame
        // list and has to check getFrames(), as creatEffView does.
        reportMissingEffect(name);
    }
    return engine::Animation::create(frames, delay, 1);
}

EffBase* EffBase::creatEffView(const char* name, engine::Node* parent, engine::Vec2 position, float scale, int fps,
                               bool loop, bool keep) {
    if (!parent) return nullptr;
    engine::Animation* animation = createAnimFormSwf(name, 1.0f / static_cast<float>(fps));
    // An effect without frames has nothing to play and no first frame to size it by; a
    // negative frame rate gives no animation to play either.
    if (!animation || animation->getFrames().empty()) return nullptr;
    engine::Animate* play = engine::Animate::create(animation);
    if (!play) return nullptr;
    EffBase* sprite = create();
    sprite->setPosition(position);
    sprite->setScale(2.0f * scale);
    if (loop) {
        sprite->runAction(engine::RepeatForever::create(play));
    } else if (keep) {
        sprite->runAction(play);
    } else {
        sprite->runAction(engine::Sequence::create({play, engine::CallFunc::create([sprite] { sprite->backFun(); })}));
    }
    parent->addChild(sprite);
    // create() gave the sprite no picture, so its size is taken from the first frame; the check
    // for empty frames above keeps front() valid.
    sprite->setContentSize(animation->getFrames().front()->getRect().size);
    return sprite;
}

void EffBase::backFun() {
    stopAllActions();
    removeFromParent(true);
}
