// The root of a node tree the director runs. A scene covers the window: its content
// size is the main view's design size when it is initialised.
#pragma once

#include "engine/2d/node.h"

namespace engine {

class Scene : public Node {
public:
    // Autoreleased.
    static Scene* create();

    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine
