// The desktop build's windowed view: a GLFW window.
#include "engine/platform/view_glfw.h"
#include "engine/platform/window_view.h"

namespace engine {

View* createWindowView(const std::string& title, const Rect& rect, float zoomFactor) {
    return ViewGlfw::create(title, rect, zoomFactor);
}

}  // namespace engine
