/*
 * Checks the holder of a shader program that is built from a fragment shader file. A test writes
 * sources into the sandbox, asks the holder to build from one and reads the program state back. A
 * failed build must drop the old program, and a holder must cope with the announcement of a new
 * context both with and without a program.
 */
#include "eff/EffShader.h"

#include <gtest/gtest.h>

#include "Classes/eff/flash_fragment.h"
#include "engine/app/director.h"
#include "engine/base/ref.h"
#include "engine/base/release_pool.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/gl_context.h"
#include "engine/renderer/program.h"
#include "engine/renderer/standard_shaders.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

class EffShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.packaged().write("shader/flash.fsh", flash_fragment::kSource);
        // autorelease does not return the derived type, hence the cast. The pool and the test both
        // hold a reference at first; draining drops the pool's, so a later reset destroys the
        // holder at once.
        shader.reset(static_cast<EffShader*>((new EffShader())->autorelease()));
        engine::ReleasePool::getInstance().drain();  // the test's reference is the only one
    }

    test_support::FileSandbox sandbox;
    test_support::LogCapture log;
    engine::RefPtr<EffShader> shader;
};

TEST_F(EffShaderTest, FreshHolderHasNoProgram) { EXPECT_EQ(shader->getGLProgramState(), nullptr); }

TEST_F(EffShaderTest, ProgramIsTheStandardVertexShaderWithTheFilesFragmentShader) {
    ASSERT_TRUE(shader->initGLProgramState("shader/flash.fsh"));
    engine::ProgramState* state = shader->getGLProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getProgram()->getVertexSource(), engine::shaders::kPositionTextureColorNoMvpVertex);
    EXPECT_EQ(state->getProgram()->getFragmentSource(), flash_fragment::kSource);
    EXPECT_TRUE(state->getUniforms().empty());
}

TEST_F(EffShaderTest, MissingOrEmptyFileLeavesTheHolderWithoutAProgram) {
    sandbox.packaged().write("shader/empty.fsh", "");
    // A working program comes first, so the null check shows that a failed build clears it instead
    // of leaving the old one in place.
    ASSERT_TRUE(shader->initGLProgramState("shader/flash.fsh"));
    for (const char* name : {"shader/none.fsh", "shader/empty.fsh"}) {
        EXPECT_FALSE(shader->initGLProgramState(name)) << name;
        EXPECT_EQ(shader->getGLProgramState(), nullptr) << name;
        EXPECT_TRUE(log.contains(std::string("EFFSHADER: no fragment shader in ") + name));
    }
}

// Without a program the announcement of a new context is nothing to the holder, and a
// holder that is gone no longer hears it.
TEST_F(EffShaderTest, ContextAnnouncementsReachOnlyLivingHolders) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchCustomEvent(engine::kRendererRecreatedEvent);
    ASSERT_TRUE(shader->initGLProgramState("shader/flash.fsh"));
    dispatcher->dispatchCustomEvent(engine::kRendererRecreatedEvent);
    EXPECT_EQ(shader->getGLProgramState()->getProgram()->getFragmentSource(), flash_fragment::kSource);
    // With a count of 1 the reset destroys the holder, and the last announcement then has to pass
    // without calling into it.
    ASSERT_EQ(shader->getReferenceCount(), 1u);
    shader.reset();
    dispatcher->dispatchCustomEvent(engine::kRendererRecreatedEvent);
}

}  // namespace
