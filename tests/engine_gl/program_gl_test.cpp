/*
 * Follows shader programs through their life in a real GL context: building from source, refusal
 * of bad source, uniform values reaching the pixels, and rebuilding after a reset or a lost
 * context. A Program keeps its sources, so the same object can be linked again and the
 * ProgramState made from it goes on working. Programs from createWithSources are linked at once,
 * while a cached one that lost its context is linked again when it is next drawn with.
 */
#include <gtest/gtest.h>
#include <string>
#include "gl_fixture.h"
#include "engine/app/director.h"
#include "engine/base/event_listener_custom.h"
#include "engine/platform/gl_context.h"
#include "engine/renderer/program.h"
#include "engine/renderer/standard_shaders.h"
#include "support/log_capture.h"

namespace {

using namespace gl_fixture;

// Each uniform contributes to the output, because a GLSL linker may drop unused ones and their
// location would then be -1.
const char* const kUniformColourFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
uniform float u_gain;
uniform sampler2D u_mask;
void main() {
    gl_FragColor = vec4(u_tint.rgb * u_gain, 1.0) * texture2D(u_mask, v_texCoord) * texture2D(u_texture, v_texCoord);
}
)";

using ProgramGLTest = GLTest;

TEST_F(ProgramGLTest, BuildsAtOnceAndKnowsItsUniforms) {
    Program* program = Program::createWithSources(shaders::kPositionTextureColorNoMvpVertex, kUniformColourFragment);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isLinked());
    EXPECT_NE(program->getGLName(), 0u);
    for (const char* name : {"u_projection", "u_texture", "u_tint", "u_gain", "u_mask"}) {
        // Location 0 is valid; only -1 means that the program has no such uniform.
        EXPECT_GE(program->getUniformLocation(name), 0) << name;
    }
    EXPECT_EQ(program->getUniformLocation("u_mvp"), -1);
}

TEST_F(ProgramGLTest, FaultySourcesAreRefusedWithALogLine) {
    test_support::LogCapture log;
    EXPECT_EQ(Program::createWithSources(shaders::kPositionTextureColorNoMvpVertex, "void main() { nonsense; }"),
              nullptr);
    ASSERT_EQ(log.linesStartingWith("PROGRAM: fragment shader does not compile: ").size(), 1u);
    // Emptied so that the next count sees only lines from the second attempt.
    log.clear();
    // Compiles, but the fragment stage reads a varying the vertex stage does not write.
    const char* unmatched = "precision mediump float; varying vec3 v_other; void main() { gl_FragColor = vec4(v_other, 1.0); }";
    EXPECT_EQ(Program::createWithSources(shaders::kPositionTextureColorNoMvpVertex, unmatched), nullptr);
    EXPECT_EQ(log.linesStartingWith("PROGRAM: does not link: ").size(), 1u);
}

TEST_F(ProgramGLTest, ProgramStateValuesReachTheShader) {
    Program* program = Program::createWithSources(shaders::kPositionTextureColorNoMvpVertex, kUniformColourFragment);
    ASSERT_NE(program, nullptr);
    ProgramState* state = ProgramState::create(program);
    state->setUniformVec4("u_tint", 1.f, 0.5f, 0.25f, 1.f);
    state->setUniformFloat("u_gain", 0.8f);
    state->setUniformFloat("u_not_in_the_shader", 3.f);  // ignored
    // Stretched over the frame, each mask texel covers 32 columns: x 10 samples white and x 50
    // black.
    Texture2D* mask = makeTexture(2, 1, {255, 255, 255, 255, 0, 0, 0, 255});  // left white, right black
    state->setUniformTexture("u_mask", mask);
    Texture2D* white = makeTexture(1, 1, {255, 255, 255, 255});
    submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {255, 255, 255, 255}), state, white);
    renderer.render();
    const Image frame = readBack();
    const Color4B left = frame.pixelAt(10, 10);
    // The white texture and mask leave tint times gain: 255 * 1 * 0.8 = 204, 255 * 0.5 * 0.8 = 102
    // and 255 * 0.25 * 0.8 = 51.
    EXPECT_NEAR(left.r, 204, 1);
    EXPECT_NEAR(left.g, 102, 1);
    EXPECT_NEAR(left.b, 51, 1);
    EXPECT_EQ(frame.pixelAt(50, 10), (Color4B{0, 0, 0, 255}));
}

TEST_F(ProgramGLTest, ProgramsOfAGoneContextRebuildThemselvesInTheNextOne) {
    Program* cached = ProgramCache::getInstance().getProgram(ProgramCache::kPositionColorNoMvp);
    ProgramState* colour = standardState(ProgramCache::kPositionColorNoMvp);
    submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {0, 255, 0, 255}), colour);
    renderer.render();
    ASSERT_TRUE(cached->isLinked());
    const unsigned int generation = getGLContextGeneration();

    // Commands and pooled objects are let go while the context is still current, before the view
    // is reset.
    commands.clear();
    ReleasePool::getInstance().drain();
    view.reset();  // the context is gone
    EXPECT_FALSE(isGLContextCurrent());
    EXPECT_FALSE(cached->isLinked());
    int announced = 0;
    bool currentWhenAnnounced = false;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Added before the new view is created, because the event is sent during that creation.
    EventListenerCustom* listener = dispatcher->addCustomListener(kRendererRecreatedEvent, [&](EventCustom*) {
        ++announced;
        currentWhenAnnounced = isGLContextCurrent();
    });
    view.reset(ViewEglOffscreen::create(Size(kWidth, kHeight)));
    // The listener's function refers to local variables of this test, so it must not stay
    // registered after they are gone.
    dispatcher->removeListener(listener);
    ASSERT_TRUE(view);
    EXPECT_EQ(getGLContextGeneration(), generation + 1);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(currentWhenAnnounced);
    // A new context alone rebuilds nothing; the render below links the program again.
    EXPECT_FALSE(cached->isLinked());

    renderer.beginFrame();
    submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {255, 0, 255, 255}), colour);
    renderer.render();
    EXPECT_TRUE(cached->isLinked());
    EXPECT_EQ(readBack().pixelAt(3, 3), (Color4B{255, 0, 255, 255}));
}

TEST_F(ProgramGLTest, ResetThenInitAndLinkRebuildsInPlace) {
    Program* program = Program::createWithSources(shaders::kPositionColorNoMvpVertex, shaders::kPositionColorFragment);
    ASSERT_NE(program, nullptr);
    // Made before the reset and used after it, so the rebuilt program must serve a state that
    // already exists.
    ProgramState* state = ProgramState::create(program);
    program->reset();
    EXPECT_FALSE(program->isLinked());
    // Both sources can still be read from the program after reset.
    ASSERT_TRUE(program->initWithSources(program->getVertexSource(), program->getFragmentSource()));
    ASSERT_TRUE(program->link());
    submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {10, 20, 30, 255}), state);
    renderer.render();
    EXPECT_EQ(readBack().pixelAt(0, 0), (Color4B{10, 20, 30, 255}));
}

}  // namespace
