// Developer tool for the sound notes: draws the third-octave spectrum of a built-in theme's full
// stage (through the game's final mix, 30 s or more) as bars into a PNG, and prints the stage's
// figures and each of its sounds' (alone, before the final mix) for finding what to change.
//   kivo_synth_spectrum THEME [OUT.png]

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/StageMix.h"
#include "content/synth/ThemeSynth.h"
#include "engine/render/Font.h"
#include "engine/render/Painter.h"
#include "engine/render/Png.h"
#include "tests/content/synth/StageFigures.h"

namespace {

using namespace content::synth;

// The margins leave a plot 888 pixels wide (960 - 56 - 16) and 332 high (420 - 48 - 40). It spans
// 60 dB, so 6 dB is about 33 pixels.
constexpr int Width = 960;
constexpr int Height = 420;
constexpr float Left = 56.0f, Right = 16.0f, Top = 48.0f, Bottom = 40.0f;
constexpr double FloorDb = -66.0, CeilingDb = -6.0;

// Each cast to 8 bits keeps just the low byte, so the shifts need no mask: 0xff6b3d >> 8 is
// 0xff6b, stored as 0x6b.
engine::Color Rgb(int hex) {
    return engine::Color::FromRgba8(static_cast<std::uint8_t>(hex >> 16),
                                    static_cast<std::uint8_t>(hex >> 8),
                                    static_cast<std::uint8_t>(hex), 255);
}

// A null font draws nothing, which lets Draw go on without labels. Positions are cut to whole
// pixels.
void Label(engine::Painter& painter, engine::Font* font, const std::string& text, float x, float y,
           engine::Color colour, float size = 15.0f) {
    if (font == nullptr) {
        return;
    }
    const engine::TextBlock block = font->Render(text, size);
    if (block.width > 0) {
        painter.DrawImage(block.texture.GetImage(), static_cast<int>(x), static_cast<int>(y),
                          colour);
    }
}

// %g drops trailing zeros, so 31.5 stays "31.5", 1250 becomes "1.25k" and 16000 becomes "16k".
std::string BandName(float hz) {
    char text[16];
    if (hz >= 1000.0f) {
        std::snprintf(text, sizeof text, "%gk", hz / 1000.0f);
    } else {
        std::snprintf(text, sizeof text, "%g", hz);
    }
    return text;
}

// levels[b] belongs to ThirdOctaveCentres[b]; the figures in `f` go into the title alone and do
// not affect the bars.
void Draw(const std::string& name, const StageFigures& f,
          const std::array<double, ThirdOctaveCentres.size()>& levels, const std::string& out) {
    engine::Image image(Width, Height);
    engine::Painter painter(image);
    painter.Clear(Rgb(0x15121f));
    std::shared_ptr<engine::Font> font;
    // A font that fails to load costs the labels, not the picture: the pointer stays null and
    // Label then returns early.
    try {
        font = engine::Font::Default();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no labels: %s\n", error.what());
    }
    const float plotW = Width - Left - Right;
    const float plotH = Height - Top - Bottom;
    // Higher levels get smaller y: -6 dB lands on 48, -36 dB on 214 and -66 dB on 380. The clamp
    // keeps silent or very loud bands inside the plot.
    const auto y = [&](double db) {
        const double t = (std::clamp(db, FloorDb, CeilingDb) - FloorDb) / (CeilingDb - FloorDb);
        return Top + plotH * static_cast<float>(1.0 - t);
    };
    // Steps of 6 are exact in a double, so the loop does reach -6 and draws eleven lines.
    for (double db = FloorDb; db <= CeilingDb; db += 6.0) {
        painter.FillRect({Left, y(db), plotW, 1.0f}, Rgb(0x2e2940));
        Label(painter, font.get(), std::to_string(static_cast<int>(db)), 8.0f, y(db) - 9.0f,
              Rgb(0x8a84a3), 13.0f);
    }
    // 29 bands share 888 pixels, about 30.6 each; 3 pixels off either side leave bars some 24.6
    // wide.
    const float slot = plotW / static_cast<float>(levels.size());
    for (std::size_t b = 0; b < levels.size(); ++b) {
        const float hz = ThirdOctaveCentres[b];
        // Colours by what the figures ask of each region: the small speaker's cut, presence.
        const int colour = hz < 250.0f     ? 0xff6b3d
                           : hz < 2000.0f  ? 0x3fd1c8
                           : hz <= 6300.0f ? 0xc6f03a
                                           : 0xd86bff;
        const float x = Left + slot * static_cast<float>(b) + 3.0f;
        // The height runs from the level down to the plot's floor, so a band at or below -66 dB
        // has a bar of height zero.
        painter.FillRoundedRect({x, y(levels[b]), slot - 6.0f, Top + plotH - y(levels[b])}, 3.0f,
                                Rgb(colour));
        // Every third band from index 1 is an octave step: 31.5, 63, 125 and so on up to 16k.
        if (b % 3 == 1) {
            Label(painter, font.get(), BandName(hz), x - 2.0f, Height - Bottom + 8.0f,
                  Rgb(0x8a84a3), 13.0f);
        }
    }
    char title[200];
    // A very long theme name cuts the title short at 199 characters instead of overrunning the
    // buffer.
    std::snprintf(title, sizeof title,
                  "%s  %.1f LUFS  %.1f dBTP  250 Hz cut -%.1f LU  2-6 kHz %.1f %%  side/mid "
                  "%.1f dB",
                  name.c_str(), f.lufs, f.truePeakDb, f.smallSpeakerLossLu, 100.0 * f.presenceShare,
                  f.sideToMidDb);
    Label(painter, font.get(), title, Left, 14.0f, Rgb(0xf2eefc), 16.0f);
    engine::SavePng(image, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s THEME [OUT.png]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const std::optional<ThemeSoundSpec> spec = LoadBuiltInThemeSoundSpec(name);
    if (!spec) {
        std::fprintf(stderr, "no theme called %s\n", name.c_str());
        return 2;
    }
    const ThemeSoundBank bank = BuildThemeSounds(*spec);
    // These ids also index bank.sounds in the table below.
    const std::vector<int> ids = FullStageIds(bank);
    const std::vector<float> sum = MixStage(bank, ids, bank.loopFrames * 4);
    // Energy of the summed stage before the final mix, the 100 % that each row is set against. It
    // must cover the same four loops as the solo renders.
    double total = 0.0;
    for (float s : sum) {
        total += static_cast<double>(s) * s;
    }
    std::printf("%-18s %7s %8s %8s %9s\n", "sound", "energy", "250 Hz", "2-6 kHz", "side/mid");
    for (int id : ids) {
        const std::array<int, 1> one{id};
        // Same length as the full sum, so the two energies compare directly. The shares need not
        // add up to 100 %: two identical sounds double the amplitude and quadruple the energy, so
        // each shows 25 %.
        const std::vector<float> alone = MixStage(bank, one, bank.loopFrames * 4);
        double energy = 0.0;
        for (float s : alone) {
            energy += static_cast<double>(s) * s;
        }
        const StageFigures f = MeasureMix(alone);
        std::printf("%2d %-15s %6.1f%% %5.1f LU %7.1f%% %6.1f dB\n", id,
                    bank.sounds[static_cast<std::size_t>(id)].name.c_str(), 100.0 * energy / total,
                    f.smallSpeakerLossLu, 100.0 * f.presenceShare, f.sideToMidDb);
    }
    // Unlike the rows above, this line is measured after the final mix and over at least 30 s, so
    // its figures are not an average of theirs.
    const StageFigures f = MeasureStage(bank);
    std::printf(
        "stage %.1f LUFS %.1f dBTP  families %.1f LU  250 Hz -%.1f LU  2-6 kHz %.1f %%  "
        "side/mid %.1f dB  mono -%.1f LU  limiter %.1f dB (%.1f %% over 1 dB)\n",
        f.lufs, f.truePeakDb, f.familySpreadLu, f.smallSpeakerLossLu, 100.0 * f.presenceShare,
        f.sideToMidDb, f.monoLossLu, f.limitingDb, 100.0 * f.limitedShare);
    if (argc >= 3) {
        // This renders the stage again at the length MeasureStage used, so the bars and the title
        // describe the same audio.
        Draw(name, f, ThirdOctaveLevels(FullStageThroughFinalMix(bank)), argv[2]);
    }
    return 0;
}
