/*
 * Hands out a windowless view that is already autoreleased, so callers must not delete it.
 */
#include "engine/platform/view_none.h"

#include <memory>

namespace engine {

ViewNone* ViewNone::create(Size frameSize) {
    std::unique_ptr<ViewNone> view(new ViewNone(frameSize));
    view->autorelease();
    return view.release();
}

}  // namespace engine
