#pragma once

// The shared opening of the screenshot checkers: `PROGRAM FILE.png WIDTH HEIGHT`, the picture
// loaded and its size checked, then the checker's own test of the pixels. Exit status 2 for bad
// arguments, 1 for a picture that fails, 0 when it passes.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "engine/render/Png.h"

namespace kivo::test {

// `check(image, width, height)` returns the exit status for a picture of the expected size.
template <class Check>
int RunScreenshotCheck(int argc, char** argv, Check check) {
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
        return check(image, width, height);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

}  // namespace kivo::test
