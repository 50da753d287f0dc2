// Draws one theme's art onto a contact sheet: kivo_art_sheet <theme name> <out.png>.
#include <cstdio>
#include <string>

#include "content/art/ThemeArt.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSynth.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonDrawer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/Png.h"
#include "engine/render/RenderList.h"

namespace {

// Draws one frame of an animation, at time t, into a square transparent image. An empty skin name
// keeps the skeleton's default, and an unknown animation name leaves the setup pose instead of
// failing.
engine::Image Pose(const std::shared_ptr<const engine::SkeletonData>& data, const std::string& skin,
                   const std::string& animation, float t, int size) {
    engine::Skeleton skeleton(data);
    if (!skin.empty()) {
        skeleton.SetSkin(skin);
    }
    skeleton.SetToSetupPose();
    if (const auto* a = data->FindAnimation(animation)) {
        a->Apply(skeleton, t, true, 1.0f);
    }
    // World transforms derive from the local pose, so this has to come after the animation is
    // applied and before the draw.
    skeleton.UpdateWorldTransform();
    engine::OffscreenRenderer renderer(size, size);
    engine::RenderList list;
    list.SetClearColor(engine::Color::Clear());
    float scale = size / 380.0f;
    // Puts the skeleton's origin at the bottom centre, 6 pixels above the edge, and flips y
    // because image rows run downwards. At size 360 the scale is 360 / 380, about 0.947: the
    // origin lands at (180, 354), and a point 100 units above it at about y 259.
    auto toScreen = engine::Matrix4x4::Translate({size * 0.5f, size - 6.0f, 0.0f}) *
                    engine::Matrix4x4::Scale({scale, -scale, 1.0f});
    engine::SkeletonDrawer::Draw(skeleton, list, toScreen);
    renderer.Render(list);
    return renderer.ReadPixels();
}

// The loudest moment of a dance, where the pose shows most.
float Busy(const content::art::Dance& dance) {
    // Samples every 10 ms and adds the sound level to the bounce. Only a strictly larger sum
    // replaces the best, so the earliest of equal peaks wins, and a dance that is empty or never
    // rises above zero gives time 0.
    float best = 0.0f;
    float at = 0.0f;
    for (double t = 0.0; t < dance.Duration(); t += 0.01) {
        float v = dance.Envelope().LevelAt(t) + dance.BounceAt(t);
        if (v > best) {
            best = v;
            at = static_cast<float>(t);
        }
    }
    return at;
}

}  // namespace

// Exits with 0 once a sheet is drawn, 1 when no theme has the name and 2 when arguments are
// missing.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kivo_art_sheet <theme name> <out.png>\n");
        return 2;
    }
    const std::string wanted = argv[1];
    // Normal themes are searched first and the function returns at the first match, so a name
    // found in both modes draws the normal theme.
    for (auto mode : {content::synth::ThemeMode::Normal, content::synth::ThemeMode::Dj}) {
        const auto& names = content::synth::ThemeNames(mode);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] != wanted) {
                continue;
            }
            auto bank = content::synth::BuildThemeSounds(
                content::synth::LoadBuiltInThemeSoundSpec(mode, static_cast<int>(i)));
            auto art = content::art::BuildThemeArt(bank);
            const int cell = 180;
            const int columns = 7;
            // Three fixed rows, then one row for each two sounds, rounded up. Seven sounds give 3
            // + 4 = 7 rows, a sheet of 1260 x 1260 pixels.
            const int rows = 3 + static_cast<int>(art->sounds.size() + 1) / 2;
            engine::Image sheet(columns * cell, rows * cell, engine::Rgba8{40, 40, 48, 255});
            engine::Painter p(sheet);
            auto put = [&](const engine::Image& image, int col, int row, int span = 1) {
                float w = static_cast<float>(image.Width());
                float h = static_cast<float>(image.Height());
                // The smaller ratio keeps the proportions and leaves at least 5 pixels on each
                // side. A 400 x 100 image in one cell gets 170 / 400 = 0.425, is drawn at 170 x
                // 42.5 and is centred in the cell. Small images are enlarged by the same rule.
                float fit = std::min((cell * span - 10) / w, (cell * span - 10) / h);
                float x = col * cell + (cell * span - w * fit) * 0.5f;
                float y = row * cell + (cell * span - h * fit) * 0.5f;
                p.DrawImage(image, engine::Rect{x, y, w * fit, h * fit});
            };
            const auto& ui = art->ui;
            put(ui.background.texture.GetImage(), 0, 0, 2);
            put(art->defaultStill.texture.GetImage(), 2, 0);
            put(art->defaultStillHighlight.texture.GetImage(), 3, 0);
            put(Pose(art->defaultCharacter, "0", "idle_1", 0.6f, 360), 4, 0);
            put(Pose(art->defaultCharacter, "0_white", "idle_6", 0.8f, 360), 5, 0);
            put(art->default3D.mesh.sprite.texture.GetImage(), 6, 0);
            // The background covers columns 0 and 1 of the first two rows, so the five badges
            // start at column 2 and end at column 6.
            int c = 2;
            for (const auto* s :
                 {&ui.lockBadge, &ui.muteOn, &ui.muteOff, &ui.soloOn, &ui.soloOff}) {
                put(s->texture.GetImage(), c++, 1);
            }
            c = 0;
            for (const auto* s :
                 {&ui.deleteButton, &ui.djMuteOverlay, &ui.djRunningFill, &ui.djWaiting,
                  &ui.highlight, &ui.button, &ui.roundButtonPressed}) {
                put(s->texture.GetImage(), c++, 2);
            }
            for (std::size_t k = 0; k < art->sounds.size(); ++k) {
                const auto& s = art->sounds[k];
                int row = 3 + static_cast<int>(k / 2);
                // Even sounds start at column 0 and odd ones at column 4. Sound 5, for example,
                // goes to row 3 + 2 = 5, column 4.
                int col = static_cast<int>(k % 2) * 4;
                put(s.icons.on.texture.GetImage(), col, row);
                if (col + 1 < columns)
                    put(s.icons.off.texture.GetImage(), col + 1, row);
                if (col + 2 < columns) {
                    // Reads the first animation name and the first dance, so a sound must have at
                    // least one of each.
                    put(Pose(s.skeleton, "", s.animationNames[0], Busy(*s.dances[0]), 360), col + 2,
                        row);
                }
                // The left half of a row has four cells but the right half only three, columns 4
                // to 6, so the mesh texture is drawn for even sounds only.
                if (col == 0)
                    put(s.animator.mesh.sprite.texture.GetImage(), col + 3, row);
            }
            engine::SavePng(sheet, argv[2]);
            std::printf("%s: %zu sounds\n", wanted.c_str(), art->sounds.size());
            return 0;
        }
    }
    std::fprintf(stderr, "no theme named %s\n", wanted.c_str());
    return 1;
}
