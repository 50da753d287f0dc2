// Checks a screenshot of the game in a window of any shape: the window's size, a real picture in
// the game's portrait area, and the backdrop (not a flat fill) around it where the window is
// wider or taller than the game.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>

#include "app/PortraitFit.h"
#include "engine/render/Png.h"
#include "tests/e2e/ScreenshotCheck.h"

namespace {

// Distinct colours in the part of the image where `inArea` says so.
template <class Where>
std::size_t CountColours(const engine::Image& image, Where inArea) {
    std::set<unsigned> colours;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (inArea(x, y)) {
                const engine::Rgba8 p = image.At(x, y);
                colours.insert((p.r << 16) | (p.g << 8) | p.b);
            }
        }
    }
    return colours.size();
}

}  // namespace

int main(int argc, char** argv) {
    return kivo::test::RunScreenshotCheck(
        argc, argv, [&](const engine::Image& image, int width, int height) {
            const app::PixelRect area = app::FitPortrait(width, height);
            auto inside = [&](int x, int y) {
                return x >= area.x && y >= area.y && x < area.x + area.width &&
                       y < area.y + area.height;
            };
            const std::size_t game = CountColours(image, inside);
            if (game < 64) {
                std::fprintf(stderr, "%s: the game's area shows only %zu colours\n", argv[1], game);
                return 1;
            }
            std::size_t around = 0;
            if (area.width != width || area.height != height) {
                around = CountColours(image, [&](int x, int y) { return !inside(x, y); });
                // The dimmed stage backdrop has gradients and lights; a flat band has one colour.
                if (around < 8) {
                    std::fprintf(stderr, "%s: the window around the game shows only %zu colours\n",
                                 argv[1], around);
                    return 1;
                }
            }
            std::printf("%s: %dx%d, the game at %d,%d %dx%d, %zu colours in it, %zu around it\n",
                        argv[1], width, height, area.x, area.y, area.width, area.height, game,
                        around);
            return 0;
        });
}
