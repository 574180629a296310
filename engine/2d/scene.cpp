/*
 * Makes a root node by setting up the base first, then taking the view's design size once; later
 * changes are not followed here.
 */
#include "engine/2d/scene.h"

#include <memory>
#include "engine/platform/view.h"

namespace engine {

Scene* Scene::create() {
    std::unique_ptr<Scene> scene(new Scene());
    if (!scene->init()) return nullptr;
    scene->autorelease();
    return scene.release();
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(getMainViewDesignSize());
    return true;
}

}  // namespace engine
