#pragma once

#include <cstdint>

namespace engine {

// The UI's Component::Roles bits: the canvas walk and the pointer raycast visit every UI object
// each frame and find these parts by a bit test instead of a cast.
struct UiRole {
    static constexpr std::uint32_t Graphic = 1u << 0;        // derives from Graphic
    static constexpr std::uint32_t CanvasGroup = 1u << 1;    // is a CanvasGroup
    static constexpr std::uint32_t RectMask = 1u << 2;       // is a RectMask
    static constexpr std::uint32_t RectTransform = 1u << 3;  // derives from RectTransform
    static constexpr std::uint32_t Canvas = 1u << 4;         // is a Canvas
};

}  // namespace engine
