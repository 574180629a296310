// The scene graph as the event dispatcher needs to see it. The dispatcher lives on the
// ground floor and knows nodes only as keys for their listeners; the floor that runs the
// scene (the frame loop) walks the nodes for it and installs its walk on the dispatcher.
#pragma once

#include <vector>

namespace engine {

class Node;

class SceneGraphWalk {
public:
    class Visitor {
    public:
        virtual void visit(Node* node) = 0;

    protected:
        ~Visitor() = default;
    };

    virtual ~SceneGraphWalk() = default;

    // Visits the running nodes of the running scene in dispatch order: the node drawn on
    // top first (the reverse of the visit order); an invisible node hides its subtree.
    virtual void visitInDispatchOrder(Visitor& visitor) const = 0;
    virtual const std::vector<Node*>& childrenOf(Node* node) const = 0;
};

}  // namespace engine
