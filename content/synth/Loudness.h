#pragma once

#include <span>

namespace content::synth {

// EBU R128 measures (libebur128) of interleaved stereo at 48 kHz. Any thread.
struct LoudnessMeter {
    // Integrated loudness in LUFS of the blocks added so far; -inf for silence.
    [[nodiscard]] double Integrated() const;
    // Largest true (oversampled) peak of either channel, as a linear value.
    [[nodiscard]] double TruePeak() const;

    void Add(std::span<const float> stereo);

    LoudnessMeter();
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

  private:
    struct State;
    State* _state;
};

// Integrated loudness (LUFS) of one stereo buffer.
double IntegratedLoudness(std::span<const float> stereo);

}  // namespace content::synth
