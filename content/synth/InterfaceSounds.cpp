/*
 * Builds the menu sounds as interleaved stereo clips computed from numbers alone. The music is
 * parsed and rendered from its recipe, then its layers are summed over one loop and scaled to a
 * fixed peak. The cues take another path: each is a function of time that Cue samples, fades and
 * scales, so the functions' own levels set only balance and tone.
 */
#include "content/synth/InterfaceSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/synth/Rng.h"
#include "content/synth/ThemeSpecLoader.h"
#include "content/synth/ThemeSynth.h"

namespace content::synth {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float MenuPeak = 0.3f;   // about -10.5 dBFS: under the stage, over silence
constexpr float CuePeak = 0.125f;  // -18 dBFS: interface cues stay in the background

// The menu loop is an ordinary song recipe, mixed down to one clip.
constexpr const char* MenuMusic = R"({
  "name": "Menu", "mode": "normal", "index": 0, "bpm": 90, "bars": 4,
  "key": "Ab", "scale": "major", "progression": [1, 3, 6, 4], "seed": 7,
  "sounds": [
    {"id": 0, "family": "melodies", "instrument": "pad", "octave": 3, "voicing": [0, 1, 2, 4],
     "pattern": "x---------------", "cutoff": 1100, "attack": 0.8, "release": 1.2, "reverb": 0.5},
    {"id": 1, "family": "melodies", "instrument": "keys", "octave": 4, "gainDb": -3,
     "pattern": "x..x..x.x..x..x.", "notes": [0, 1, 2, 4, 2, 1], "legato": 0.6, "reverb": 0.4,
     "pan": 0.2},
    {"id": 2, "family": "melodies", "instrument": "subbass", "octave": 2, "gainDb": -2,
     "pattern": "x-------x-----..", "notes": [0, 0]},
    {"id": 3, "family": "beats", "instrument": "shaker", "gainDb": -12,
     "pattern": "..x...x...x...xo"},
    {"id": 4, "family": "melodies", "instrument": "bell", "octave": 5, "harmony": "scale",
     "gainDb": -5, "pattern": "x.......x...x...x.......x.......", "notes": [4, 2, 1, 0, 2],
     "echo": 0.4, "pan": -0.2},
    {"id": 5, "family": "voices", "instrument": "hum", "octave": 4, "gainDb": -4,
     "pattern": "x-------x-------", "notes": [0, 1], "reverb": 0.4}
  ]
})";

// Calls sample once a frame, in order, with the time in seconds. It must return something other
// than zero somewhere, because the peak becomes the divisor.
SynthClip Cue(float seconds, auto&& sample) {
    SynthClip clip;
    const int frames = static_cast<int>(seconds * SampleRate);
    clip.samples.resize(frames * 2);
    float peak = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        // Short fades on both ends: a cue never clicks, however it is cut.
        const float edge = std::min({1.0f, i / 48.0f, (frames - i) / 240.0f});
        // Frame 0 is silent, frame 24 is at half level and the last frame is at 1/240. The peak is
        // taken after this fade.
        const float s = sample(t) * edge;
        clip.samples[i * 2] = clip.samples[i * 2 + 1] = s;
        peak = std::max(peak, std::fabs(s));
    }
    for (float& s : clip.samples) {
        s *= CuePeak / peak;
    }
    return clip;
}

// Counting the phase from start lets a delayed note enter from zero without a jump. With decay
// 0.05 the note is down to about 37% after 50 ms.
float Blip(float t, float start, float freq, float decay) {
    if (t < start) {
        return 0.0f;
    }
    const float u = t - start;
    return std::sin(TwoPi * freq * u) * std::exp(-u / decay);
}

}  // namespace

InterfaceSoundBank BuildInterfaceSounds(const std::function<void()>& soundsMade) {
    InterfaceSoundBank cues;
    const ThemeSoundBank menu = BuildThemeSounds(ParseThemeSoundSpec(MenuMusic, "menu music"),
                                                 BuildOptions{.soundsMade = soundsMade});
    // One loop of silence to add into. The sum below runs to each clip's own length, so no clip
    // may be longer than the loop.
    cues.menuMusic.samples.assign(menu.loopFrames * Channels, 0.0f);
    for (const SynthSound& sound : menu.sounds) {
        const std::vector<float>& s = sound.clips.front().samples;
        for (std::size_t i = 0; i < s.size(); ++i) {
            cues.menuMusic.samples[i] += s[i];
        }
    }
    float peak = 0.0f;
    for (float s : cues.menuMusic.samples) {
        peak = std::max(peak, std::fabs(s));
    }
    for (float& s : cues.menuMusic.samples) {
        s *= MenuPeak / peak;
    }

    // The fixed seed gives the click the same noise on each build.
    Rng rng(0xC11C);
    cues.click = Cue(0.05f, [&](float t) {
        return Blip(t, 0.0f, 1900.0f, 0.008f) + rng.Bipolar() * 0.3f * std::exp(-t / 0.002f);
    });
    // Win: a quick rising major arpeggio; lose: two falling minor notes.
    cues.win = Cue(0.19f, [](float t) {
        return Blip(t, 0.0f, 1046.5f, 0.05f) + Blip(t, 0.045f, 1318.5f, 0.05f) +
               Blip(t, 0.09f, 1568.0f, 0.06f);
    });
    cues.lose = Cue(0.19f, [](float t) {
        return Blip(t, 0.0f, 493.9f, 0.06f) + Blip(t, 0.08f, 415.3f, 0.07f);
    });
    cues.buttonPlay = Cue(0.09f, [](float t) {
        // An upward "pop": pitch glides up as it fades.
        const float phase = 600.0f * t + 2500.0f * t * t;
        // The phase is in cycles, so its slope is the pitch: 600 + 5000t Hz, rising from 600 Hz to
        // 1050 Hz at 0.09 s.
        return std::sin(TwoPi * phase) * std::exp(-t / 0.03f);
    });
    cues.missNote = Cue(0.14f, [](float t) {
        const float buzz = std::sin(TwoPi * 140.0f * t) + 0.4f * std::sin(TwoPi * 149.0f * t);
        // The tones lie 9 Hz apart and drift in and out of step; tanh flattens their peaks, so a
        // sum of 1.4 gives about 0.99.
        return std::tanh(2.0f * buzz) * std::exp(-t / 0.05f);
    });
    return cues;
}

}  // namespace content::synth
