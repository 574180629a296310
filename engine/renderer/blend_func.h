// How a draw's colours are combined with what the framebuffer already holds.
// The factor values are the OpenGL ones, so a GL backend passes them on unchanged and
// the rest of the engine never includes a GL header.
#pragma once

#include <cstdint>

namespace engine {

enum class BlendFactor : uint32_t {
    Zero = 0,
    One = 1,
    SourceColor = 0x0300,
    OneMinusSourceColor = 0x0301,
    SourceAlpha = 0x0302,
    OneMinusSourceAlpha = 0x0303,
    DestinationAlpha = 0x0304,
    OneMinusDestinationAlpha = 0x0305,
    DestinationColor = 0x0306,
    OneMinusDestinationColor = 0x0307,
};

struct BlendFunc {
    BlendFactor source = BlendFactor::One;
    BlendFactor destination = BlendFactor::OneMinusSourceAlpha;

    // For pictures whose colour channels are already multiplied by alpha.
    static constexpr BlendFunc alphaPremultiplied() { return {BlendFactor::One, BlendFactor::OneMinusSourceAlpha}; }
    // For pictures with straight alpha, as decoded from PNG files.
    static constexpr BlendFunc alphaNonPremultiplied() {
        return {BlendFactor::SourceAlpha, BlendFactor::OneMinusSourceAlpha};
    }
    // Replaces what is below.
    static constexpr BlendFunc disabled() { return {BlendFactor::One, BlendFactor::Zero}; }
    static constexpr BlendFunc additive() { return {BlendFactor::SourceAlpha, BlendFactor::One}; }

    constexpr bool operator==(BlendFunc o) const { return source == o.source && destination == o.destination; }
    constexpr bool operator!=(BlendFunc o) const { return !(*this == o); }
};

}  // namespace engine
