/*
 * Saves images as PNG files and loads them back, checking that pixels survive exactly and that
 * failures throw RenderError. Each test works in its own temporary folder, made before it and
 * deleted after it. That lets a test count the files left behind and reuse simple file names.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/render/Painter.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

class PngTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // The random suffix keeps test processes that run at the same time out of each other's
        // folders.
        folder =
            std::filesystem::temp_directory_path() / ("kivo-png-test-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(PngTest, SavedPixelsLoadBackUnchanged) {
    Image image(37, 23);
    Painter painter(image);
    // The translucent end of the gradient makes the round trip cover partial alpha as well as
    // colour.
    painter.FillRoundedRect({2, 2, 33, 19}, 6,
                            Paint::Linear({0, 0}, {37, 0}, Color::Red(), Color{0, 0.5f, 1, 0.5f}));
    painter.FillCircle({18, 11}, 5, Color{1, 1, 1, 0.3f});
    std::filesystem::path path = folder / "shot.png";
    SavePng(image, path);
    EXPECT_EQ(LoadPng(path), image);

    // Read by SDL_image directly too, so other tools see the same file.
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    EXPECT_EQ(surface->w, 37);
    EXPECT_EQ(surface->h, 23);
    SDL_FreeSurface(surface);

    // Saving again replaces the file and leaves no temporary behind.
    Image other(5, 5, {1, 2, 3, 4});
    SavePng(other, path);
    EXPECT_EQ(LoadPng(path), other);
    // Counts the folder's entries: shot.png must be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(PngTest, FailuresSayWhatWentWrong) {
    EXPECT_THROW(SavePng(Image(4, 4), folder / "missing" / "shot.png"), RenderError);
    EXPECT_THROW(SavePng(Image(), folder / "empty.png"), RenderError);
    EXPECT_THROW((void)LoadPng(folder / "nothing.png"), RenderError);

    std::filesystem::path corrupt = folder / "corrupt.png";
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // LoadPng reads it.
    std::ofstream(corrupt) << "not a picture";
    try {
        (void)LoadPng(corrupt);
        FAIL() << "expected RenderError";
    } catch (const RenderError& error) {
        // The message must name the file that failed.
        EXPECT_NE(std::string(error.what()).find("corrupt.png"), std::string::npos);
    }
    // A failed save keeps the existing file.
    std::filesystem::path kept = folder / "kept.png";
    SavePng(Image(3, 3, {9, 9, 9, 255}), kept);
    EXPECT_THROW(SavePng(Image(), kept), RenderError);
    EXPECT_EQ(LoadPng(kept).At(1, 1), (Rgba8{9, 9, 9, 255}));
}

}  // namespace
}  // namespace engine
