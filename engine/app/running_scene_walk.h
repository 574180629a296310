// The frame loop's walk of the scene graph for the event dispatcher: the running scene's
// nodes in touch order, the node drawn on top first.
#pragma once

#include <vector>
#include "engine/base/scene_graph_walk.h"

namespace engine {

class Director;

class RunningSceneWalk final : public SceneGraphWalk {
public:
    explicit RunningSceneWalk(const Director& director) : director_(director) {}

    void visitInDispatchOrder(Visitor& visitor) const override;
    const std::vector<Node*>& childrenOf(Node* node) const override;

private:
    const Director& director_;
};

}  // namespace engine
