// Developer tool for listening checks: renders a stage mix of a built-in theme (or one sound)
// through the game's final mix to a WAV file and prints per-sound levels.
//   kivo_synth_render THEME OUT.wav [SOUND_ID ...]
// THEME is a theme name such as "rat" or "DJ_Ember", or "menu" for the interface sounds. With
// no sound ids, the first seven sounds (a DJ theme's first seven pads) play.

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/InterfaceSounds.h"
#include "content/synth/Loudness.h"
#include "content/synth/StageMix.h"
#include "content/synth/ThemeSynth.h"

namespace {

using namespace content::synth;

bool WriteWav(const std::string& path, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = SampleRate;
    info.channels = Channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / Channels));
    sf_close(file);
    return true;
}

float RmsDb(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return 10.0f * static_cast<float>(std::log10(std::max(sum / samples.size(), 1e-18)));
}

float PeakDb(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return 20.0f * std::log10(std::max(peak, 1e-9f));
}

int RenderMenu(const std::string& out) {
    const InterfaceSoundBank cues = BuildInterfaceSounds();
    std::vector<float> all = cues.menuMusic.samples;
    for (const SynthClip* clip :
         {&cues.click, &cues.win, &cues.lose, &cues.buttonPlay, &cues.missNote}) {
        std::printf("cue %.3f s peak %.1f dBFS\n", clip->Seconds(), PeakDb(clip->samples));
        all.insert(all.end(), clip->samples.begin(), clip->samples.end());
        all.insert(all.end(), SampleRate / 2, 0.0f);
    }
    std::printf("menu music %.3f s peak %.1f dBFS\n", cues.menuMusic.Seconds(),
                PeakDb(cues.menuMusic.samples));
    return WriteWav(out, all) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s THEME OUT.wav [SOUND_ID ...]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "menu") {
        return RenderMenu(argv[2]);
    }
    const std::optional<ThemeSoundSpec> spec = LoadBuiltInThemeSoundSpec(name);
    if (!spec) {
        std::fprintf(stderr, "no theme called %s\n", name.c_str());
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const ThemeSoundBank bank = BuildThemeSounds(*spec);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d sounds, loop %lld frames, built in %.0f ms, stage gain %.3f, %zu bytes\n",
                name.c_str(), static_cast<int>(bank.sounds.size()),
                static_cast<long long>(bank.loopFrames), ms, bank.stageGain, bank.Bytes());
    for (const SynthSound& sound : bank.sounds) {
        std::printf("  %2d %-16s clips %zu  %.2f s  peak %.1f dBFS  rms %.1f dBFS\n", sound.id,
                    sound.name.c_str(), sound.clips.size(), sound.clips[0].Seconds(),
                    PeakDb(sound.clips[0].samples), RmsDb(sound.clips[0].samples));
    }
    std::vector<int> ids;
    for (int i = 3; i < argc; ++i) {
        ids.push_back(std::stoi(argv[i]));
    }
    if (ids.empty()) {
        ids = FullStageIds(bank);
    }
    // Two loops of the stage; special loops and several clips play as the performers would,
    // then the game's final mix (bus compressor and limiter), as a saved beat has it.
    const std::vector<float> sum = MixStage(bank, ids, bank.loopFrames * 4);
    const std::vector<float> mix = ThroughFinalMix(sum);
    LoudnessMeter meter;
    meter.Add(mix);
    std::printf("mix of %zu sounds: sum %.1f LUFS peak %.1f dBFS; final mix %.1f LUFS %.1f dBTP\n",
                ids.size(), IntegratedLoudness(sum), PeakDb(sum), meter.Integrated(),
                20.0 * std::log10(meter.TruePeak()));
    return WriteWav(argv[2], mix) ? 0 : 1;
}
