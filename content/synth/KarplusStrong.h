#pragma once

#include <vector>

#include "content/synth/Rng.h"

namespace content::synth {

// Plucked string (Karplus-Strong): a noise burst circulating in a tuned, damped delay line.
// Frequency in Hz, times in seconds; any thread.
class KarplusStrong {
  public:
    explicit KarplusStrong(float sampleRate) : _sampleRate(sampleRate) {}

    // Replaces `out` with one pluck. `brightness` 0..1 shapes the burst and the loop filter;
    // `decaySeconds` is the time to fall by 60 dB; `gateSeconds` after which the string is
    // damped by the hand.
    void Render(float frequency, float gateSeconds, float decaySeconds, float brightness, Rng& rng,
                std::vector<float>& out) const;

  private:
    float _sampleRate;
};

}  // namespace content::synth
