/*
 * Turns times in seconds into sample counts and per-sample multipliers once, so that Next() only
 * multiplies and adds.
 */
#include "content/synth/Envelope.h"

#include <algorithm>
#include <cmath>

namespace content::synth {

namespace {

// Coefficient that brings an exponential to -80 dB in `seconds`.
float DecayCoefficient(float seconds, float sampleRate) {
    // At least one sample, so a zero time cannot divide by zero. For 0.1 s at 48000 Hz the
    // multiplier is exp(-9.21 / 4800), about 0.99808.
    const float samples = std::max(1.0f, seconds * sampleRate);
    return std::exp(std::log(1e-4f) / samples);
}

}  // namespace

Envelope::Envelope(float attack, float decay, float sustain, float release, float gateSeconds,
                   float sampleRate)
    : _gate(std::max(1, static_cast<int>(gateSeconds * sampleRate))),
      _attackSamples(std::max(16, static_cast<int>(attack * sampleRate))),
      _releaseSamples(std::max(32, static_cast<int>(release * sampleRate))),
      _decayCoef(DecayCoefficient(decay, sampleRate)),
      _releaseCoef(DecayCoefficient(release, sampleRate)),
      _sustain(sustain) {}

}  // namespace content::synth
