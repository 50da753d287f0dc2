#pragma once

#include <cstdint>

namespace engine {

// One change to a voice, sent from the main thread to the audio thread. Plain data so that it
// can sit in a preallocated ring.
struct MixerCommand {
    enum class Type : std::uint8_t {
        Play,   // start `samples` at `position` (clip frames), at `startAt` or at once
        Stop,   // stop the voice and the one-shots it owns
        Pause,  // hold the voice (and its one-shots) where it is
        UnPause,
        SetVolume,  // volume
        SetMute,    // flag
        SetLoop,    // flag
        Seek,       // position
        EndBatch,   // marks the end of one frame's commands; `batch` is its number
    };

    Type type = Type::Stop;
    std::uint32_t voice = 0;
    std::int32_t owner = -1;  // Play: the source voice a one-shot belongs to, or -1
    const float* samples = nullptr;
    std::int64_t frames = 0;
    std::int32_t channels = 1;
    std::int32_t frequency = 48000;
    std::int64_t startAt = -1;  // output sample to begin at; -1: with the batch
    double position = 0.0;
    float volume = 1.0f;
    bool flag = false;  // SetMute/SetLoop value; Play: loop
    bool mute = false;  // Play: start muted
    std::uint64_t batch = 0;
    // Play: a number that grows with every play, so the sender can tell when a voice no longer
    // reads the clips of earlier plays (Mixer::OldestPlayHeld).
    std::uint64_t play = 0;
};

}  // namespace engine
