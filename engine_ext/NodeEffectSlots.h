// Node effect slots: shader effects any node can carry, changing how it is drawn.
//
// Two kinds of slot:
//   - the default effect replaces the program the node itself draws with (a tint, a flash
//     colour, a grey-out); clearing it puts the standard textured-quad program back;
//   - extra passes draw a sprite again over itself, once per pass and in ascending order,
//     each through its effect's program (a glow or an outline on top of the picture).
// An effect is a ShaderEffect, a reference-counted holder of a program state (the core's
// colour-shader holder is one). Every slot holds one reference on its effect; the same
// effect may fill several slots, and nodes sharing an effect share its program state and
// so its uniform values.
//
// The slots live in the node's extension, attached on first use and destroyed with the
// node, which gives their references back. Only sprites draw passes: after their own
// command, with their depth, texture, blend function, quad, transform and flags, and only
// when they pass their culling test. The renderer keeps submission order among equal
// depths, so passes land over the sprite and later passes over earlier ones. A pass
// whose effect has no program yet draws nothing. Main thread only.
#pragma once

#include "engine/2d/node.h"
#include "engine/base/ref.h"
#include "engine/renderer/program_state.h"

namespace node_effect {

class ShaderEffect : public engine::Ref {
public:
    // The state nodes draw with; null while the effect has no program.
    virtual engine::ProgramState* getGLProgramState() const = 0;

protected:
    ShaderEffect() = default;
};

// Sets the default effect (null clears it): the node draws with the effect's program
// state, or with the standard textured-quad program after a clear. The new effect is
// retained before the old one is released, so setting the current effect again is safe.
void setEffect(engine::Node& node, ShaderEffect* effect);
// Borrowed; null when none.
ShaderEffect* getDefaultEffect(const engine::Node& node);

// Adds a pass drawn in ascending order (equal orders in the order they were added); a
// null effect is ignored.
void addEffect(engine::Node& node, ShaderEffect* effect, int order);
// Removes the first pass whose order is order (an order, not a position); none: nothing.
void cleanEffByIndex(engine::Node& node, int order);
// Removes every pass; the default effect stays.
void cleanAllEff(engine::Node& node);

}  // namespace node_effect
