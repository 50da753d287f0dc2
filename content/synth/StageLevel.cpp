#include "content/synth/StageLevel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "content/synth/Loudness.h"
#include "content/synth/StageMix.h"
#include "engine/audio/Mixer.h"

namespace content::synth {

namespace {

// The stage as MixStage plays it (one clip per loop in turn, a special loop on its own period,
// a half clip across two loops), summed into `mix` in the same order of additions, so the
// samples are the same; in runs of whole clip stretches instead of frame by frame.
void MixInto(const ThemeSoundBank& bank, std::span<const int> ids, std::vector<float>& mix) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    const auto frames = static_cast<std::int64_t>(mix.size() / Channels);
    for (int id : ids) {
        const SynthSound& sound = bank.sounds.at(static_cast<std::size_t>(id));
        const bool ownPeriod = sound.periodSeconds > 0 || sound.halfClip;
        std::int64_t f = 0;
        while (f < frames) {
            const std::int64_t loop = f / bank.loopFrames;
            const SynthClip& clip =
                sound.periodSeconds > 0
                    ? sound.clips[0]
                    : sound.clips[static_cast<std::size_t>(loop) % sound.clips.size()];
            // Up to the end of this pass of the clip and, unless the sound keeps one clip on
            // its own period, the end of this loop (the next loop may take another clip).
            const std::int64_t length = ownPeriod ? clip.Frames() : bank.loopFrames;
            const std::int64_t pos = f % length;
            std::int64_t run = std::min(length - pos, frames - f);
            if (sound.periodSeconds <= 0) {
                run = std::min(run, (loop + 1) * bank.loopFrames - f);
            }
            const float* in = clip.samples.data() + pos * Channels;
            float* out = mix.data() + f * Channels;
            for (std::int64_t i = 0; i < run * Channels; ++i) {
                out[i] += in[i];
            }
            f += run;
        }
    }
}

// The loudness of `stereo` through the game's final mix, in the buffers of ThroughFinalMix,
// measured buffer by buffer instead of kept whole.
double LoudnessThroughFinalMix(const std::vector<float>& stereo) {
    constexpr int BufferFrames = 512;
    const std::unique_ptr<engine::Mixer> mixer = FinalMixPlaying(stereo);
    const auto frames = static_cast<std::int64_t>(stereo.size()) / Channels;
    LoudnessMeter meter(LoudnessMeter::Measures::LoudnessOnly);
    std::vector<float> out(static_cast<std::size_t>(BufferFrames) * Channels);
    for (std::int64_t done = 0; done < frames; done += BufferFrames) {
        const int count = static_cast<int>(std::min<std::int64_t>(BufferFrames, frames - done));
        mixer->Render(out.data(), count);
        meter.Add(std::span<const float>(out.data(), static_cast<std::size_t>(count) * Channels));
    }
    return meter.Integrated();
}

}  // namespace

double StageLevelGainDb(const ThemeSoundBank& bank, std::span<const int> ids, std::int64_t frames,
                        double targetLufs, double intoBusLu) {
    std::vector<float> mix(static_cast<std::size_t>(frames) * Channels);
    MixInto(bank, ids, mix);
    LoudnessMeter plain(LoudnessMeter::Measures::LoudnessOnly);
    plain.Add(mix);
    const double sumLufs = plain.Integrated();
    if (!std::isfinite(sumLufs)) {
        return 0.0;
    }
    double gainDb = targetLufs - intoBusLu - sumLufs;
    for (int pass = 0; pass < 2; ++pass) {
        // The stage again rather than a copy of it: one buffer of the stage's length is enough.
        if (pass > 0) {
            MixInto(bank, ids, mix);
        }
        const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        for (float& s : mix) {
            s *= gain;
        }
        gainDb += targetLufs - LoudnessThroughFinalMix(mix);
    }
    return gainDb;
}

}  // namespace content::synth
