#include "app/PortraitFit.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
// The game is laid out for 9:16 and stays readable up to 9:21 (the top bar and the picker move
// apart, nothing else changes).
constexpr int WideWidth = 9;
constexpr int WideHeight = 16;
constexpr int TallWidth = 9;
constexpr int TallHeight = 21;
}  // namespace

PixelRect FitPortrait(int windowWidth, int windowHeight) {
    const int w = std::max(windowWidth, 1);
    const int h = std::max(windowHeight, 1);
    PixelRect area{0, 0, w, h};
    // Integer cross-multiplication, so a window of exactly 9:16 or 9:21 is used whole.
    const long long wide = static_cast<long long>(w) * WideHeight;
    const long long tall = static_cast<long long>(w) * TallHeight;
    if (wide > static_cast<long long>(h) * WideWidth) {
        area.width = std::clamp(
            static_cast<int>(std::lround(static_cast<double>(h) * WideWidth / WideHeight)), 1, w);
    } else if (tall < static_cast<long long>(h) * TallWidth) {
        area.height = std::clamp(
            static_cast<int>(std::lround(static_cast<double>(w) * TallHeight / TallWidth)), 1, h);
    }
    area.x = (w - area.width) / 2;
    area.y = (h - area.height) / 2;
    return area;
}

}  // namespace app
