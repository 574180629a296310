// Draws a node tree once into a renderer on the recording backend and hands back what
// was drawn, so a test reads a node's quads, textures and transforms.
#pragma once

#include <vector>
#include "engine/2d/node.h"
#include "engine/math/mat4.h"
#include "engine/renderer/recording_backend.h"
#include "engine/renderer/renderer.h"

namespace engine_test {

class RecordedDrawing {
public:
    // What the frame shows (sprites cull against it); the identity until set.
    void setProjection(const engine::Mat4& projection) { renderer_.setProjection(projection); }

    // The draws of one frame of root and its subtree; valid until the next call.
    const std::vector<engine::RecordedDraw>& draw(engine::Node* root) {
        renderer_.beginFrame();
        root->visit(&renderer_, engine::Mat4::identity(), 0);
        renderer_.render();
        return static_cast<engine::RecordingBackend&>(renderer_.getBackend()).getDraws();
    }

private:
    engine::Renderer renderer_;  // draws on a RecordingBackend until told otherwise
};

}  // namespace engine_test
