/*
 * Holds the output size and density in file-level variables; a size change also invalidates
 * RectTransform layout.
 */
#include "engine/ui/Screen.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
int screenWidth = 1080;
int screenHeight = 1920;
float screenDpi = 0.0f;
}  // namespace

int Screen::Width() {
    return screenWidth;
}

int Screen::Height() {
    return screenHeight;
}

float Screen::Dpi() {
    return screenDpi;
}

void Screen::SetSize(int width, int height) {
    // The floor of 1 keeps both sizes positive: SetSize(0, 720) stores 1 x 720.
    screenWidth = std::max(width, 1);
    screenHeight = std::max(height, 1);
    RectTransform::InvalidateLayout();
}

void Screen::SetDpi(float dpi) {
    screenDpi = std::max(dpi, 0.0f);
}

}  // namespace engine
