#pragma once

#include <span>

namespace content::synth {

// EBU R128 measures (libebur128) of interleaved stereo at 48 kHz. Any thread.
struct LoudnessMeter {
    // True peak oversamples every block four times, several times the cost of the loudness
    // alone: a meter that only levels leaves it out.
    enum class Measures { LoudnessAndTruePeak, LoudnessOnly };

    // Integrated loudness in LUFS of the blocks added so far; -inf for silence.
    [[nodiscard]] double Integrated() const;
    // Largest true (oversampled) peak of either channel, as a linear value. Throws
    // std::logic_error on a LoudnessOnly meter.
    [[nodiscard]] double TruePeak() const;

    void Add(std::span<const float> stereo);

    explicit LoudnessMeter(Measures measures = Measures::LoudnessAndTruePeak);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

  private:
    struct State;
    State* _state;
};

// Integrated loudness (LUFS) of one stereo buffer (a LoudnessOnly meter).
double IntegratedLoudness(std::span<const float> stereo);

}  // namespace content::synth
