// Opens the platform's windowed view, for an application that finds no view made by the
// platform glue. Each platform build links one backend file that defines it.
#pragma once

#include <string>
#include "engine/math/geometry.h"

namespace engine {

class View;

// A window titled title, laid out for a frame of rect's size and shown at that size times
// zoomFactor; autoreleased. Null, with a log line, when no window can be opened.
View* createWindowView(const std::string& title, const Rect& rect, float zoomFactor);

}  // namespace engine
