#pragma once

namespace app {

// A rectangle of whole pixels inside the window: top-left corner (y down) and size.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// Where the portrait game sits in a window of that size (pixels): the largest rectangle whose
// aspect (width / height) lies between 9:21 and 9:16, centred. A window of such an aspect is
// used whole; a wider one gets the 9:16 rectangle at full height (the backdrop fills the sides),
// a taller one the 9:21 rectangle at full width (the backdrop fills above and below). Sizes
// below 1 count as 1.
[[nodiscard]] PixelRect FitPortrait(int windowWidth, int windowHeight);

}  // namespace app
