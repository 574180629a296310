// A fresh director on a window-less view for each test, and a virtual clock to step it.
#pragma once

#include <gtest/gtest.h>
#include "engine/app/director.h"
#include "engine/base/release_pool.h"
#include "engine/platform/view_none.h"

namespace engine_test {

constexpr float kFrame = 1.f / 60.f;

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        view_ = engine::ViewNone::create(engine::Size(640.f, 960.f));
        director()->setView(view_);
    }

    void TearDown() override {
        director()->reset();
        engine::ReleasePool::getInstance().drain();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::Scheduler* scheduler() { return director()->getScheduler(); }
    static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    static void stepFrames(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) director()->drawFrame(dt);
    }

    engine::ViewNone* view_ = nullptr;  // held by the director
};

}  // namespace engine_test
