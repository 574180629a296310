// The sample game's colour-flash shader file on a real GL ES 2 context: it builds on the
// engine's vertex shader and mixes the picture towards u_flash by u_flash's alpha.
#include "eff/EffShader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/file_utils.h"
#include "engine_gl/gl_fixture.h"

namespace {

using namespace gl_fixture;

class SampleFlashShader : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        FileUtils::getInstance().setResourceRoot(std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res");
    }
    void TearDown() override {
        FileUtils::getInstance().setResourceRoot("");
        GLTest::TearDown();
    }
};

TEST_F(SampleFlashShader, MixesThePictureTowardsTheFlashColour) {
    RefPtr<EffShader> shader(static_cast<EffShader*>((new EffShader())->autorelease()));
    ASSERT_TRUE(shader->initGLProgramState("shader/colour_flash.fsh"));
    shader->getGLProgramState()->setUniformVec4("u_flash", 1.f, 0.f, 0.f, 0.8f);
    Texture2D* orange = makeTexture(1, 1, {200, 100, 0, 255});
    renderer.beginFrame();
    submit(rectangleQuad(Rect(0, 0, kWidth, kHeight), {255, 255, 255, 255}), shader->getGLProgramState(), orange);
    renderer.render();
    const Color4B drawn = readBack().pixelAt(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(drawn.r, 244, 2);  // 200 + (255 - 200) * 0.8
    EXPECT_NEAR(drawn.g, 20, 2);   // 100 * 0.2
    EXPECT_NEAR(drawn.b, 0, 2);
    EXPECT_EQ(drawn.a, 255);
}

}  // namespace
