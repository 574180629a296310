/*
 * Copies a draw's setup into a reusable command and passes it to the backend when there is
 * something to draw.
 */
#include "engine/renderer/quad_command.h"

#include "engine/renderer/render_backend.h"

namespace engine {

void QuadCommand::init(const Setup& setup) {
    globalDepth_ = setup.globalDepth;
    texture_ = setup.texture;
    programState_ = setup.programState;
    blend_ = setup.blend;
    quads_ = setup.quads;
    // Null quads force a count of 0, which makes execute skip the command.
    quadCount_ = setup.quads ? setup.quadCount : 0;
    transform_ = setup.transform;
    flags_ = setup.flags;
}

void QuadCommand::execute(RenderBackend& backend) const {
    if (programState_ == nullptr || quadCount_ == 0) return;
    backend.drawQuads(*this);
}

}  // namespace engine
