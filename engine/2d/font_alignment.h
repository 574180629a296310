// How the labels place lines of text inside their box. Shared by the TrueType and the
// bitmap-font label so both read the same way to a caller.
#pragma once

namespace engine {

// Both run start, centre, end (left or top first): alignedOffset relies on the values.
enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

// The offset of something `extent` long inside a box `room` long: 0 at the start, centred,
// or flush with the end; negative when the extent does not fit.
template <typename Alignment>
float alignedOffset(float room, float extent, Alignment alignment) {
    return (room - extent) * 0.5f * static_cast<float>(static_cast<int>(alignment));
}

}  // namespace engine
