// Draws the game's icon with its own art code, at the hicolor sizes a desktop asks for:
//   kivobeats-icon OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/SIZExSIZE/apps/kivobeats.png
// Run at build time; the same input always gives the same pixels.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "content/art/CharacterGeometry.h"
#include "content/art/CharacterPainter.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Png.h"

namespace {

constexpr int MasterSize = 512;

// A singing performer in a hat on a rounded violet tile with a warm light behind it.
engine::Image DrawMaster() {
    engine::Image master(MasterSize, MasterSize);
    engine::Painter painter(master);
    const float s = static_cast<float>(MasterSize);
    painter.FillRoundedRect(
        {s * 0.03f, s * 0.03f, s * 0.94f, s * 0.94f}, s * 0.2f,
        engine::Paint::Linear({0.0f, 0.0f}, {0.0f, s}, engine::Color(0.36f, 0.22f, 0.62f),
                              engine::Color(0.13f, 0.09f, 0.27f)));
    painter.FillCircle({s * 0.5f, s * 0.46f}, s * 0.36f,
                       engine::Paint::Radial({s * 0.5f, s * 0.46f}, s * 0.36f,
                                             engine::Color(0.98f, 0.62f, 0.25f, 0.9f),
                                             engine::Color(0.98f, 0.55f, 0.18f, 0.0f)));
    const auto look = content::art::CharacterLook::Performer(
        engine::Color(0.98f, 0.55f, 0.18f), content::synth::Family::Melodies, true);
    const engine::Image still = content::art::DrawCharacterStill(look);
    const float height = s * 0.78f;
    const float width = height * static_cast<float>(content::art::geometry::StillWidth) /
                        static_cast<float>(content::art::geometry::StillHeight);
    painter.DrawImage(still, {(s - width) * 0.5f, s * 0.9f - height, width, height});
    return master;
}

// Halving step by step keeps the small sizes smooth (one bilinear step from 512 to 16 would
// skip most pixels).
engine::Image ScaleTo(const engine::Image& master, int size) {
    engine::Image current = master;
    while (current.Width() / 2 >= size) {
        engine::Image half(current.Width() / 2, current.Height() / 2);
        engine::Painter(half).DrawImage(current, {0.0f, 0.0f, static_cast<float>(half.Width()),
                                                  static_cast<float>(half.Height())});
        current = std::move(half);
    }
    if (current.Width() == size) {
        return current;
    }
    engine::Image scaled(size, size);
    engine::Painter(scaled).DrawImage(
        current, {0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size)});
    return scaled;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: kivobeats-icon OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        const engine::Image master = DrawMaster();
        for (int i = 2; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            if (size < 1 || size > MasterSize) {
                std::cerr << "kivobeats-icon: size " << argv[i] << " is not 1 to " << MasterSize
                          << "\n";
                return 2;
            }
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path file = folder / name / "apps" / "kivobeats.png";
            std::filesystem::create_directories(file.parent_path());
            engine::SavePng(ScaleTo(master, size), file);
        }
    } catch (const std::exception& error) {
        std::cerr << "kivobeats-icon: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
