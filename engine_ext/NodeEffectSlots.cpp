/*
 * Keeps a default effect and a list of extra draw passes in a node's extension slot. setEffect
 * changes the program state the node itself draws with, while addEffect only records a pass, which
 * drawOver later turns into a renderer command. Lookups and removals leave a node without slots as
 * it is; setEffect and addEffect attach them.
 */
#include "NodeEffectSlots.h"

#include <algorithm>
#include <memory>
#include <vector>
#include "ExtensionSlot.h"
#include "engine/2d/sprite.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/renderer.h"

namespace node_effect {
namespace {

struct Pass {
    int order;
    engine::RefPtr<ShaderEffect> effect;
    // The renderer receives the address of this member, so adding, sorting or removing passes
    // moves or destroys what that address refers to.
    engine::QuadCommand command;  // re-initialised every frame the pass draws
};

// What a node carries in its extension slot.
class EffectSlots : public engine::NodeExtension {
public:
    void drawOver(engine::Node& node, engine::Renderer* renderer, const engine::Mat4& transform,
                  uint32_t flags) override;

    // Kept for getDefaultEffect; drawOver does not use it.
    engine::RefPtr<ShaderEffect> defaultEffect;
    std::vector<Pass> passes;  // ascending order
};

void EffectSlots::drawOver(engine::Node& node, engine::Renderer* renderer, const engine::Mat4& transform,
                           uint32_t flags) {
    // Passes redraw a sprite's quad, so on any other node they are stored but draw nothing.
    const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    if (!sprite || !renderer) return;
    for (Pass& pass : passes) {
        // The effect is not null here, because addEffect refuses null before storing a pass.
        engine::ProgramState* state = pass.effect->getGLProgramState();
        if (!state) continue;
        pass.command.init({sprite->getGlobalZOrder(), sprite->getTexture(), state, sprite->getBlendFunc(),
                           &sprite->getQuad(), 1, transform, flags});
        renderer->addCommand(&pass.command);
    }
}

EffectSlots* slotsOf(const engine::Node& node) { return extension_slot::find<EffectSlots>(node); }

EffectSlots& attachSlots(engine::Node& node) { return extension_slot::findOrAttach<EffectSlots>(node); }

}  // namespace

void setEffect(engine::Node& node, ShaderEffect* effect) {
    attachSlots(node).defaultEffect.reset(effect);
    // The node's earlier program state is not remembered: clearing installs this fixed one,
    // whatever the node drew with before.
    node.setProgramState(effect ? effect->getGLProgramState()
                                : engine::ProgramCache::getInstance().getProgramState(
                                      engine::ProgramCache::kPositionTextureColorNoMvp));
}

ShaderEffect* getDefaultEffect(const engine::Node& node) {
    const EffectSlots* slots = slotsOf(node);
    return slots ? slots->defaultEffect.get() : nullptr;
}

void addEffect(engine::Node& node, ShaderEffect* effect, int order) {
    if (!effect) return;
    std::vector<Pass>& passes = attachSlots(node).passes;
    passes.push_back({order, engine::RefPtr<ShaderEffect>(effect), {}});
    // Stability keeps equal orders in the order they were added: A1, B3 plus C1 becomes A1, C1,
    // B3.
    std::stable_sort(passes.begin(), passes.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
}

void cleanEffByIndex(engine::Node& node, int order) {
    EffectSlots* slots = slotsOf(node);
    if (!slots) return;
    auto found = std::find_if(slots->passes.begin(), slots->passes.end(),
                              [order](const Pass& pass) { return pass.order == order; });
    // With orders 5, 5, 9, removing 5 erases the one added first and leaves 5, 9.
    if (found != slots->passes.end()) slots->passes.erase(found);
}

void cleanAllEff(engine::Node& node) {
    if (EffectSlots* slots = slotsOf(node)) slots->passes.clear();
}

}  // namespace node_effect
