/*
 * Attaches shader effects to nodes and reads from the recorded draws which program each draw used.
 * A node has one default effect, which takes the place of its standard program, and a list of
 * ordered passes, which a sprite draws again on top of itself. The two are set and cleared
 * independently, and both hold references to their effects until they are cleared or the node
 * dies. Each test effect has a program state of its own, so comparing state pointers tells the
 * effects apart.
 */
#include "NodeEffectSlots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>
#include "engine/2d/label_bmfont.h"
#include "engine/2d/label_ttf.h"
#include "engine/2d/layer_color.h"
#include "engine/2d/scene.h"
#include "engine/2d/sprite.h"
#include "engine/app/director.h"
#include "engine/base/release_pool.h"
#include "engine/renderer/program.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/recording_backend.h"
#include "engine/renderer/standard_shaders.h"
#include "engine/ui/image_view.h"
#include "support/stage.h"
#include "support/temp_dir.h"

namespace {

using engine::RecordedDraw;
using engine::RefPtr;
using node_effect::ShaderEffect;

// An effect with a program state of its own (a description only: no GL context here),
// so a recorded draw tells which effect it went through.
class ProgramEffect : public ShaderEffect {
public:
    static ProgramEffect* create(bool withProgram = true) {
        // Held by the unique pointer until the effect is complete, then handed to the release
        // pool. A caller that wants to keep it has to take a reference.
        std::unique_ptr<ProgramEffect> effect(new ProgramEffect());
        // Without a program the state stays null, which stands for an effect that cannot draw.
        if (withProgram) {
            engine::Program* program = engine::Program::createWithSources(
                engine::shaders::kPositionTextureColorNoMvpVertex, engine::shaders::kPositionTextureColorFragment);
            effect->state_.reset(engine::ProgramState::create(program));
        }
        return static_cast<ProgramEffect*>(effect.release()->autorelease());
    }
    engine::ProgramState* getGLProgramState() const override { return state_.get(); }

private:
    ProgramEffect() = default;
    RefPtr<engine::ProgramState> state_;
};

class NodeEffectSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Texture2D* texture = engine::Texture2D::create();
        // Four by four pixels of four bytes, each byte 255: an opaque white square.
        const std::vector<uint8_t> pixels(4 * 4 * 4, 255);
        ASSERT_TRUE(texture->initWithData(pixels.data(), pixels.size(), engine::PixelFormat::RGBA8888, 4, 4));
        sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(100.f, 100.f);
        // A depth other than the default, so that a pass which failed to copy it would be noticed.
        sprite->setGlobalZOrder(3.f);
        scene->addChild(sprite);
        a.reset(ProgramEffect::create());
        b.reset(ProgramEffect::create());
        c.reset(ProgramEffect::create());
        // From here each effect has a count of exactly 1, and the reference counts checked in the
        // tests build on that. The sprite lives only as long as the scene holds it.
        engine::ReleasePool::getInstance().drain();  // the scene holds the sprite; the test, the effects
    }

    // The program states of the last frame's draws, in order.
    std::vector<const engine::ProgramState*> drawnStates() {
        // Each call runs a frame of its own, so effects changed between two calls show up in the
        // second result.
        stage.frame();
        std::vector<const engine::ProgramState*> states;
        for (const RecordedDraw& draw : stage.recording().getDraws()) states.push_back(draw.programState);
        return states;
    }
    const engine::ProgramState* standard() const {
        // The cached state is shared, so its address identifies a draw made without any effect.
        return engine::ProgramCache::getInstance().getProgramState(engine::ProgramCache::kPositionTextureColorNoMvp);
    }

    // Declared before the effects, so it is created before them and destroyed after them.
    test_support::Stage stage;
    engine::Scene* scene = nullptr;
    engine::Sprite* sprite = nullptr;
    RefPtr<ProgramEffect> a, b, c;
};

TEST_F(NodeEffectSlotsTest, PassesDrawOverTheSpriteInAscendingOrder) {
    // Added as 2, 1, 3, so drawing in the order of insertion would give a, b, c instead of b, a,
    // c.
    node_effect::addEffect(*sprite, a.get(), 2);
    node_effect::addEffect(*sprite, b.get(), 1);
    node_effect::addEffect(*sprite, c.get(), 3);
    EXPECT_EQ(drawnStates(), (std::vector<const engine::ProgramState*>{
                                 standard(), b->getGLProgramState(), a->getGLProgramState(), c->getGLProgramState()}));
    const std::vector<RecordedDraw>& draws = stage.recording().getDraws();
    // A pass repeats the sprite's own draw, and only the program differs. A different depth,
    // texture, blend or transform would put the effect beside the sprite or sort it elsewhere.
    for (std::size_t i = 1; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].globalDepth, draws[0].globalDepth) << i;
        EXPECT_EQ(draws[i].texture, draws[0].texture) << i;
        EXPECT_EQ(draws[i].blend, draws[0].blend) << i;
        EXPECT_EQ(draws[i].transform, draws[0].transform) << i;
        ASSERT_EQ(draws[i].quads.size(), 1u);
        // The complete quad is compared byte by byte, so positions, colours and texture
        // coordinates have to match exactly.
        EXPECT_EQ(std::memcmp(&draws[i].quads[0], &draws[0].quads[0], sizeof(engine::Quad)), 0) << i;
    }
}

TEST_F(NodeEffectSlotsTest, CleanEffByIndexRemovesTheFirstPassOfThatOrder) {
    node_effect::addEffect(*sprite, a.get(), 2);
    node_effect::addEffect(*sprite, b.get(), 2);
    node_effect::addEffect(*sprite, c.get(), 5);
    node_effect::addEffect(*sprite, nullptr, 1);  // ignored
    node_effect::cleanEffByIndex(*sprite, 2);
    node_effect::cleanEffByIndex(*sprite, 7);  // no such order
    const std::vector<const engine::ProgramState*> states = drawnStates();
    // Three passes are stored, since the null one is ignored; one of the two with order 2 is
    // removed, and order 7 matches nothing. Two passes and the sprite's own draw remain.
    ASSERT_EQ(states.size(), 3u);
    // Either of the two equal orders may be the survivor; callers should not depend on which one
    // it is.
    EXPECT_TRUE(states[1] == a->getGLProgramState() || states[1] == b->getGLProgramState());
    EXPECT_EQ(states[2], c->getGLProgramState());
}

TEST_F(NodeEffectSlotsTest, DefaultEffectReplacesTheProgramUntilCleared) {
    node_effect::setEffect(*sprite, a.get());
    node_effect::setEffect(*sprite, a.get());  // the same again: still alive, still in use
    // Setting the same effect twice must neither add a second reference nor drop the one in use.
    EXPECT_EQ(a->getReferenceCount(), 2u);  // the test and the slot
    EXPECT_EQ(node_effect::getDefaultEffect(*sprite), a.get());
    // One draw only: the default effect replaces the sprite's program instead of adding a draw.
    EXPECT_EQ(drawnStates(), (std::vector<const engine::ProgramState*>{a->getGLProgramState()}));

    node_effect::setEffect(*sprite, nullptr);
    EXPECT_EQ(node_effect::getDefaultEffect(*sprite), nullptr);
    // Clearing the slot returns its reference, which leaves only the test's.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    stage.frame();
    EXPECT_EQ(stage.recording().getDraws().at(0).programName, engine::ProgramCache::kPositionTextureColorNoMvp);
}

TEST_F(NodeEffectSlotsTest, DefaultEffectAndPassesAreClearedApart) {
    node_effect::setEffect(*sprite, a.get());
    node_effect::addEffect(*sprite, b.get(), 0);
    // Removes the passes and leaves the default effect alone; the second half below shows the
    // reverse.
    node_effect::cleanAllEff(*sprite);
    EXPECT_EQ(drawnStates(), (std::vector<const engine::ProgramState*>{a->getGLProgramState()}));
    node_effect::addEffect(*sprite, b.get(), 0);
    node_effect::setEffect(*sprite, nullptr);
    EXPECT_EQ(drawnStates(), (std::vector<const engine::ProgramState*>{standard(), b->getGLProgramState()}));
}

TEST_F(NodeEffectSlotsTest, SpriteOutsideTheViewDrawsNoPasses) {
    node_effect::addEffect(*sprite, a.get(), 0);
    sprite->setPosition(-500.f, -500.f);
    // The sprite's own draw is skipped out there, and the passes go with it instead of being drawn
    // alone.
    EXPECT_TRUE(drawnStates().empty());
}

TEST_F(NodeEffectSlotsTest, PassWithoutAProgramDrawsNothing) {
    // The null program state is skipped without stopping the passes after it: order 1 still draws.
    node_effect::addEffect(*sprite, ProgramEffect::create(false), 0);
    node_effect::addEffect(*sprite, a.get(), 1);
    EXPECT_EQ(drawnStates(), (std::vector<const engine::ProgramState*>{standard(), a->getGLProgramState()}));
}

TEST_F(NodeEffectSlotsTest, OnlySpritesDrawPasses) {
    engine::LayerColor* layer = engine::LayerColor::create({10, 20, 30, 255}, 50.f, 50.f);
    scene->addChild(layer);
    // The scene held the only lasting reference to the sprite, so the pointer must not be used
    // after this. Its draw would also be counted below.
    sprite->removeFromParent();
    node_effect::addEffect(*layer, a.get(), 0);
    EXPECT_EQ(drawnStates().size(), 1u);  // the layer's own colour quad
}

// Labels and image views draw their own commands through the default effect, and no passes.
TEST_F(NodeEffectSlotsTest, DefaultEffectReachesLabelsAndImageViews) {
    test_support::TempDir pictures;
    test_support::Stage::writePicture(pictures.path() + "plain.png", 8, 8, {1, 2, 3, 255});
    // The fonts come from the samples in the source tree, whose root the build passes in.
    const std::string fonts = std::string(VELLUM_SOURCE_DIR) + "/samples/vellumreach/res/font/";
    sprite->removeFromParent();
    engine::Node* nodes[] = {engine::TrueTypeLabel::create("Hi", fonts + "DFPHaiBaoW12.ttf", 20.f),
                             engine::BitmapFontLabel::create("12", fonts + "font_uiNums.fnt"),
                             engine::ui::ImageView::create(pictures.path() + "plain.png")};
    for (engine::Node* node : nodes) {
        node->setPosition(200.f, 200.f);
        scene->addChild(node);
        node_effect::setEffect(*node, a.get());
        // This pass is there to prove that it has no effect: with it drawn, the frame would hold
        // more than three draws.
        node_effect::addEffect(*node, b.get(), 1);
    }
    std::vector<const engine::ProgramState*> states = drawnStates();
    // One draw for each of the three nodes, all through the default effect.
    EXPECT_EQ(states, std::vector<const engine::ProgramState*>(3, a->getGLProgramState()));
    for (engine::Node* node : nodes) node_effect::setEffect(*node, nullptr);
    states = drawnStates();
    // With the slots cleared, each kind of node falls back to the same shared standard state.
    EXPECT_EQ(states, std::vector<const engine::ProgramState*>(3, standard()));
}

TEST_F(NodeEffectSlotsTest, DestroyedNodeGivesItsEffectsBack) {
    engine::Node* node = engine::Node::create();
    // Keeps the node alive through the drain below, which leaves the test as its only owner. The
    // release further down then destroys it on the spot.
    node->retain();
    node_effect::setEffect(*node, a.get());
    node_effect::addEffect(*node, b.get(), 1);
    node_effect::addEffect(*node, b.get(), 2);
    engine::ReleasePool::getInstance().drain();
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // One reference from the test and one for each of the two passes: the same effect added twice
    // is held twice.
    EXPECT_EQ(b->getReferenceCount(), 3u);
    node->release();
    // Destroying the node is enough to return the references; neither the slot nor the passes were
    // cleared by hand.
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

}  // namespace
