// Checks that a screenshot of a run is a real picture: the expected size, many colours, and
// light text on the dark background where the title sits.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>

#include "engine/render/Png.h"
#include "tests/e2e/ScreenshotCheck.h"

int main(int argc, char** argv) {
    return kivo::test::RunScreenshotCheck(
        argc, argv, [&](const engine::Image& image, int width, int height) {
            std::set<unsigned> colours;
            for (int y = 0; y < image.Height(); ++y) {
                for (int x = 0; x < image.Width(); ++x) {
                    const engine::Rgba8 p = image.At(x, y);
                    colours.insert((p.r << 16) | (p.g << 8) | p.b);
                }
            }
            // A blank or single-colour frame would have a handful at most.
            if (colours.size() < 64) {
                std::fprintf(stderr, "%s has only %zu colours\n", argv[1], colours.size());
                return 1;
            }
            // The title band (top tenth) holds bright text pixels.
            int bright = 0;
            for (int y = 0; y < height / 10; ++y) {
                for (int x = 0; x < width; ++x) {
                    const engine::Rgba8 p = image.At(x, y);
                    bright += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
                }
            }
            if (bright < width / 2) {
                std::fprintf(stderr, "%s shows no title (%d bright pixels at the top)\n", argv[1],
                             bright);
                return 1;
            }
            std::printf("%s: %dx%d, %zu colours\n", argv[1], width, height, colours.size());
            return 0;
        });
}
