#pragma once

namespace engine {

// Size of the output the game draws to, in pixels, as the app or an offscreen renderer sets
// it. Canvases scale to it and the pointer reports positions in it. Process-wide; main thread.
class Screen {
  public:
    Screen() = delete;

    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();
    // Dots per inch of the display; 0 when unknown.
    [[nodiscard]] static float Dpi();
    // Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

}  // namespace engine
