/*
 * Covers the values a program state keeps for its shader, the cache that hands out programs with
 * one shared state each, and programs that have no GL context to compile in. Uniforms are stored
 * by name with type, floats and, for textures, a unit and a reference. Many checks compare
 * reference counts, so the points where the release pool is drained matter: objects from the
 * create functions hold a pending release until then. The cache is one shared instance, and what a
 * test adds to it stays there.
 */
#include "engine/renderer/program_state.h"

#include <gtest/gtest.h>
#include "engine/base/release_pool.h"
#include "engine/renderer/program.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/standard_shaders.h"

namespace {

using namespace engine;

class ProgramStateTest : public ::testing::Test {
protected:
    void TearDown() override { ReleasePool::getInstance().drain(); }

    Program* program = ProgramCache::getInstance().getProgram(ProgramCache::kPositionTextureColorNoMvp);
    // The members are initialised in the order declared: the program first, then the state that
    // needs it, then the plain pointer to that state.
    RefPtr<ProgramState> held{ProgramState::create(program)};  // outlives the drains below
    ProgramState* state = held.get();
};

TEST_F(ProgramStateTest, KeepsValuesByNameInFirstSetOrder) {
    state->setUniformFloat("u_time", 0.5f);
    state->setUniformVec2("u_offset", 1.f, 2.f);
    state->setUniformVec3("u_tint", 0.1f, 0.2f, 0.3f);
    state->setUniformVec4("u_color", 1.f, 0.f, 0.f, 0.5f);
    state->setUniformMat4("u_matrix", Mat4::translation(3.f, 4.f));
    // The name is known already, so the value changes but the entry keeps its first position and
    // the size stays five.
    state->setUniformFloat("u_time", 0.75f);  // replaces in place

    ASSERT_EQ(state->getUniforms().size(), 5u);
    const char* const order[] = {"u_time", "u_offset", "u_tint", "u_color", "u_matrix"};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(state->getUniforms()[i].name, order[i]);

    const UniformValue* time = state->getUniform("u_time");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->type, UniformType::Float);
    EXPECT_EQ(time->values[0], 0.75f);
    const UniformValue* tint = state->getUniform("u_tint");
    EXPECT_EQ(tint->type, UniformType::Vec3);
    // The fourth float was not set by the three-component call and must read as zero, not as
    // leftover memory.
    EXPECT_EQ((std::vector<float>(tint->values, tint->values + 4)), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.f}));
    const UniformValue* matrix = state->getUniform("u_matrix");
    EXPECT_EQ(matrix->type, UniformType::Mat4);
    // Matrices are stored column by column, so the translation of (3, 4) sits in elements 12 and
    // 13.
    EXPECT_EQ(matrix->values[12], 3.f);
    EXPECT_EQ(matrix->values[13], 4.f);
    EXPECT_EQ(state->getUniform("u_missing"), nullptr);
}

TEST_F(ProgramStateTest, ChangingTypeClearsTheOldValue) {
    state->setUniformVec4("u_value", 1.f, 2.f, 3.f, 4.f);
    // Only the first float is written by the new type. The old 2, 3 and 4 have to be cleared, or
    // they would remain behind the 9.
    state->setUniformFloat("u_value", 9.f);
    const UniformValue* value = state->getUniform("u_value");
    EXPECT_EQ(value->type, UniformType::Float);
    EXPECT_EQ((std::vector<float>(value->values, value->values + 4)), (std::vector<float>{9.f, 0.f, 0.f, 0.f}));
}

TEST_F(ProgramStateTest, TextureUniformsTakeUnitsFromOneAndHoldTheirTexture) {
    Texture2D* mask = Texture2D::create();
    Texture2D* noise = Texture2D::create();
    // The test takes its own reference to each texture before draining the pool, which would
    // otherwise destroy them. After the drain that reference is the only one, which gives the
    // counts below a known start of 1.
    mask->retain();
    noise->retain();
    ReleasePool::getInstance().drain();
    ASSERT_EQ(mask->getReferenceCount(), 1u);

    state->setUniformTexture("u_mask", mask);
    // A float set between the two textures takes no unit, so the second texture gets 2 rather than
    // 3.
    state->setUniformFloat("u_strength", 1.f);
    state->setUniformTexture("u_noise", noise);
    EXPECT_EQ(mask->getReferenceCount(), 2u);
    EXPECT_EQ(state->getUniform("u_mask")->textureUnit, 1);
    EXPECT_EQ(state->getUniform("u_noise")->textureUnit, 2);

    // The name keeps unit 1 while its reference moves: mask falls back to 1, and noise is now held
    // by the test, by "u_noise" and by "u_mask", which makes 3.
    state->setUniformTexture("u_mask", noise);  // same unit, new texture
    EXPECT_EQ(state->getUniform("u_mask")->textureUnit, 1);
    EXPECT_EQ(state->getUniform("u_mask")->texture.get(), noise);
    EXPECT_EQ(mask->getReferenceCount(), 1u);
    EXPECT_EQ(noise->getReferenceCount(), 3u);

    // Changing the type must also let go of the texture, so noise drops to 2, held by the test and
    // "u_mask".
    state->setUniformFloat("u_noise", 0.f);  // no longer a texture
    EXPECT_EQ(noise->getReferenceCount(), 2u);
    mask->release();
    noise->release();
}

TEST_F(ProgramStateTest, HoldsItsProgramAndNeedsOne) {
    EXPECT_EQ(ProgramState::create(nullptr), nullptr);
    ReleasePool::getInstance().drain();  // settles a program the cache made just now
    // The count is read after the drain, since a release still pending from before would be
    // carried out by the later drain and upset the comparison.
    const unsigned int before = program->getReferenceCount();
    ProgramState* another = ProgramState::create(program);
    EXPECT_EQ(another->getProgram(), program);
    EXPECT_EQ(program->getReferenceCount(), before + 1);
    // The pool held the only reference to the new state, so it is destroyed here and gives its
    // program back. The pointer must not be used afterwards.
    ReleasePool::getInstance().drain();  // drops the state made here
    EXPECT_EQ(program->getReferenceCount(), before);
}

TEST(ProgramCacheTest, OffersTheStandardProgramsAndOneSharedStateEach) {
    ProgramCache& cache = ProgramCache::getInstance();
    struct Case {
        const char* name;
        const char* vertexSource;
        const char* fragmentSource;
    };
    // The names are written out rather than taken from the cache's constants, so a changed
    // constant would make the lookup fail.
    const Case cases[] = {
        {"position_texture_color_no_mvp", shaders::kPositionTextureColorNoMvpVertex,
         shaders::kPositionTextureColorFragment},
        {"position_texture_color", shaders::kPositionTextureColorVertex, shaders::kPositionTextureColorFragment},
        {"position_color_no_mvp", shaders::kPositionColorNoMvpVertex, shaders::kPositionColorFragment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program* program = cache.getProgram(c.name);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->getVertexSource(), c.vertexSource);
        EXPECT_EQ(program->getFragmentSource(), c.fragmentSource);
        EXPECT_EQ(cache.nameOf(program), c.name);
        ASSERT_NE(cache.getProgramState(c.name), nullptr);
        EXPECT_EQ(cache.getProgramState(c.name)->getProgram(), program);
        // Two requests must yield the same object: callers share one state, and a uniform set
        // through it is seen by the others.
        EXPECT_EQ(cache.getProgramState(c.name), cache.getProgramState(c.name));
    }
    EXPECT_EQ(cache.getProgram("no_such_program"), nullptr);
    EXPECT_EQ(cache.getProgramState("no_such_program"), nullptr);
}

TEST(ProgramCacheTest, AddedProgramsAreFoundByNameAndReplaceEarlierOnes) {
    ProgramCache& cache = ProgramCache::getInstance();
    Program* first = Program::createWithSources(shaders::kPositionColorNoMvpVertex, shaders::kPositionColorFragment);
    Program* second = Program::createWithSources(shaders::kPositionColorNoMvpVertex, shaders::kPositionColorFragment);
    cache.addProgram(first, "test_custom");
    ProgramState* firstState = cache.getProgramState("test_custom");
    // Reusing the name drops both the first program and the shared state built on it. Otherwise
    // lookups would go on drawing with the replaced program.
    cache.addProgram(second, "test_custom");
    EXPECT_EQ(cache.getProgram("test_custom"), second);
    EXPECT_NE(cache.getProgramState("test_custom"), firstState);
    // The first program has left the cache, but the pool still holds it until the drain below, so
    // it can be passed here.
    EXPECT_EQ(cache.nameOf(first), "");
    EXPECT_EQ(cache.nameOf(second), "test_custom");
    ReleasePool::getInstance().drain();
    EXPECT_EQ(second->getReferenceCount(), 2u);  // the cache and its shared state
}

TEST(ProgramTest, WithoutContextIsADescriptionBuiltOnFirstDraw) {
    Program* program = Program::createWithSources("vertex text", "fragment text");
    ASSERT_NE(program, nullptr);  // not compiled yet, so not refused
    EXPECT_FALSE(program->isLinked());
    // Linking on demand fails without a context. The object then has GL name 0 and answers -1 for
    // uniform locations, the value GL uses for an unknown uniform.
    EXPECT_FALSE(program->ensureLinked());
    EXPECT_EQ(program->getGLName(), 0u);
    EXPECT_EQ(program->getUniformLocation(shaders::kUniformProjection), -1);
    EXPECT_TRUE(program->initWithSources("other vertex", "other fragment"));
    // Without a context there is nothing to compile, so this reports success and leaves the
    // sources as a description for a later build.
    EXPECT_TRUE(program->link());
    EXPECT_EQ(program->getVertexSource(), "other vertex");
    EXPECT_EQ(program->getFragmentSource(), "other fragment");
    ReleasePool::getInstance().drain();
}

}  // namespace
