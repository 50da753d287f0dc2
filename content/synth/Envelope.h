#pragma once

namespace content::synth {

// Linear-attack, exponential decay/release ADSR. Times in seconds, levels 0..1. The note is
// held for `gateSeconds`; after that the release runs from whatever level was reached, so a
// short gate never clicks.
class Envelope {
  public:
    Envelope(float attack, float decay, float sustain, float release, float gateSeconds,
             float sampleRate);

    float Next();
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
