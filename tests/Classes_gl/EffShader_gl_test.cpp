// The colour-shader holder on a real GL ES 2 context: built at once, refused when its
// shader does not compile, and whole again, uniforms included, after the context is
// lost and made anew.
#include "eff/EffShader.h"

#include <gtest/gtest.h>

#include "engine/base/release_pool.h"
#include "engine/platform/gl_context.h"
#include "engine/renderer/program.h"
#include "engine_gl/gl_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using namespace gl_fixture;

// The picture's colour with its red and blue swapped, scaled by u_level.
const char* const kSwapFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_level;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(c.b * u_level, c.g * u_level, c.r * u_level, c.a);
}
)";

class EffShaderGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        sandbox.packaged().write("shader/swap.fsh", kSwapFragment);
        sandbox.packaged().write("shader/broken.fsh", "void main() { gl_FragColor = nonsense; }");
        shader.reset(static_cast<EffShader*>((new EffShader())->autorelease()));
    }
    void TearDown() override {
        shader.reset();
        GLTest::TearDown();
    }
    // The whole surface drawn with the shader over an orange picture.
    Color4B drawnColour() {
        Texture2D* orange = makeTexture(1, 1, {200, 100, 0, 255});
        renderer.beginFrame();
        submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {255, 255, 255, 255}), shader->getGLProgramState(), orange);
        renderer.render();
        return readBack().pixelAt(kWidth / 2, kHeight / 2);
    }

    test_support::FileSandbox sandbox;
    RefPtr<EffShader> shader;
};

TEST_F(EffShaderGL, ShaderThatDoesNotCompileLeavesNoProgram) {
    test_support::LogCapture log;
    EXPECT_FALSE(shader->initGLProgramState("shader/broken.fsh"));
    EXPECT_EQ(shader->getGLProgramState(), nullptr);
    EXPECT_FALSE(log.linesStartingWith("PROGRAM: fragment shader does not compile").empty());
}

TEST_F(EffShaderGL, NewContextFindsTheProgramRebuiltWithItsUniforms) {
    ASSERT_TRUE(shader->initGLProgramState("shader/swap.fsh"));
    shader->getGLProgramState()->setUniformFloat("u_level", 0.5f);
    const Color4B before = drawnColour();
    EXPECT_NEAR(before.r, 0, 1);
    EXPECT_NEAR(before.g, 50, 1);
    EXPECT_NEAR(before.b, 100, 1);

    commands.clear();
    ReleasePool::getInstance().drain();
    view.reset();  // the context is gone, and a new one comes
    view.reset(ViewEglOffscreen::create(Size(kWidth, kHeight)));
    ASSERT_TRUE(view);
    // Rebuilt on the announcement, before anything draws with it.
    EXPECT_TRUE(shader->getGLProgramState()->getProgram()->isLinked());
    EXPECT_EQ(drawnColour(), before);
}

}  // namespace
