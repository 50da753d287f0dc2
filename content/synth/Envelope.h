#pragma once

#include <algorithm>

namespace content::synth {

// Linear-attack, exponential decay/release ADSR. Times in seconds, levels 0..1. The note is
// held for `gateSeconds`; after that the release runs from whatever level was reached, so a
// short gate never clicks.
class Envelope {
  public:
    Envelope(float attack, float decay, float sustain, float release, float gateSeconds,
             float sampleRate);

    // Inline, as it runs once per sample of every note.
    float Next() {
        if (_index < _gate) {
            if (_index < _attackSamples) {
                _level = std::max(_level, static_cast<float>(_index + 1) / _attackSamples);
            } else {
                _level = _sustain + (_level - _sustain) * _decayCoef;
            }
        } else {
            _level *= _releaseCoef;
            // The last few samples of the tail ramp to exactly zero, so nothing is cut mid-wave.
            const int left = LengthSamples() - 1 - _index;
            if (left < 64) {
                _level *= static_cast<float>(std::max(left, 0)) / 64.0f;
            }
        }
        ++_index;
        return _level;
    }
    // Samples until the release has faded below -80 dB; the length a note must be rendered.
    int LengthSamples() const { return _gate + _releaseSamples; }

  private:
    int _index = 0;
    int _gate;
    int _attackSamples;
    int _releaseSamples;
    float _decayCoef;
    float _releaseCoef;
    float _sustain;
    float _level = 0.0f;
};

}  // namespace content::synth
