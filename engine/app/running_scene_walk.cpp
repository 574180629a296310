#include "engine/app/running_scene_walk.h"

#include "engine/2d/node.h"
#include "engine/2d/scene.h"
#include "engine/app/director.h"

namespace engine {

namespace {

void visitReversed(Node* node, SceneGraphWalk::Visitor& visitor) {
    if (!node->isVisible()) return;
    // Reverse of the visit order: children in front (z >= 0) from last to first, the node
    // itself, then the children behind it, each subtree reversed the same way.
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = children.size();
    while (i > 0 && children[i - 1]->getLocalZOrder() >= 0) visitReversed(children[--i], visitor);
    if (node->isRunning()) visitor.visit(node);
    while (i > 0) visitReversed(children[--i], visitor);
}

}  // namespace

void RunningSceneWalk::visitInDispatchOrder(Visitor& visitor) const {
    if (Scene* scene = director_.getRunningScene()) visitReversed(scene, visitor);
}

const std::vector<Node*>& RunningSceneWalk::childrenOf(Node* node) const { return node->getChildren(); }

}  // namespace engine
