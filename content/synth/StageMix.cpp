/*
 * Sums chosen sounds of a theme into one stereo buffer and can play such a buffer through the
 * engine's mixer without an audio device. The usual path is a list of ids, the raw sum of their
 * clips, then the mixer's output in small buffers. The mixer reads the caller's samples through a
 * bare pointer, so the input buffer has to stay alive and unmoved while rendering goes on.
 */
#include "content/synth/StageMix.h"

#include <algorithm>
#include <memory>

#include "engine/audio/Mixer.h"

namespace content::synth {

std::vector<float> MixStage(const ThemeSoundBank& bank, std::span<const int> ids,
                            std::int64_t frames) {
    std::vector<float> mix(static_cast<std::size_t>(frames) * Channels, 0.0f);
    for (int id : ids) {
        const SynthSound& sound = bank.sounds.at(static_cast<std::size_t>(id));
        for (std::int64_t f = 0; f < frames; ++f) {
            const std::int64_t loop = f / bank.loopFrames;
            // With three clips, loop 4 takes clip 4 % 3 = 1. A sound on its own period stays on
            // its first clip.
            const SynthClip& clip =
                sound.periodSeconds > 0
                    ? sound.clips[0]
                    : sound.clips[static_cast<std::size_t>(loop) % sound.clips.size()];
            // A half clip is two loops long, so wrapping at its own length puts odd loops in its
            // second half.
            const std::int64_t pos =
                sound.periodSeconds > 0 || sound.halfClip ? f % clip.Frames() : f % bank.loopFrames;
            for (int c = 0; c < Channels; ++c) {
                mix[static_cast<std::size_t>(f * Channels + c)] +=
                    clip.samples[static_cast<std::size_t>(pos * Channels + c)];
            }
        }
    }
    return mix;
}

std::vector<int> FullStageIds(const ThemeSoundBank& bank) {
    // A normal stage has seven slots and a DJ stage lets seven pads sound at once.
    const std::size_t count = std::min<std::size_t>(7, bank.sounds.size());
    std::vector<int> ids(count);
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = static_cast<int>(i);
    }
    return ids;
}

std::unique_ptr<engine::Mixer> FinalMixPlaying(std::span<const float> stereo) {
    // Large (every voice is preallocated): on the heap, not the stack.
    auto mixer = std::make_unique<engine::Mixer>(SampleRate, Channels);
    // The play command and the end of its batch go in together, before the first Render.
    engine::MixerCommand play;
    play.type = engine::MixerCommand::Type::Play;
    play.samples = stereo.data();
    play.frames = static_cast<std::int64_t>(stereo.size()) / Channels;
    play.channels = Channels;
    play.frequency = SampleRate;
    engine::MixerCommand end;
    end.type = engine::MixerCommand::Type::EndBatch;
    end.batch = 1;
    const engine::MixerCommand batch[] = {play, end};
    (void)mixer->Submit(batch);
    return mixer;
}

std::vector<float> ThroughFinalMix(std::span<const float> stereo, int bufferFrames) {
    const std::unique_ptr<engine::Mixer> mixer = FinalMixPlaying(stereo);
    const std::int64_t frames = static_cast<std::int64_t>(stereo.size()) / Channels;
    std::vector<float> out(stereo.size());
    for (std::int64_t done = 0; done < frames; done += bufferFrames) {
        // The last buffer may be short: 1200 frames in buffers of 512 render as 512, 512 and 176.
        const int count = static_cast<int>(std::min<std::int64_t>(bufferFrames, frames - done));
        mixer->Render(out.data() + done * Channels, count);
    }
    return out;
}

}  // namespace content::synth
