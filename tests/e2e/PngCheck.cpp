// Checks that a screenshot of a run is a real picture: the expected size, many colours, and
// light text on the dark background where the title sits.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>

#include "engine/render/Png.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE.png WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    try {
        const engine::Image image = engine::LoadPng(argv[1]);
        const int width = std::atoi(argv[2]);
        const int height = std::atoi(argv[3]);
        if (image.Width() != width || image.Height() != height) {
            std::fprintf(stderr, "%s is %dx%d, expected %dx%d\n", argv[1], image.Width(),
                         image.Height(), width, height);
            return 1;
        }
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
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
