#pragma once

#include <cmath>
#include <numbers>

namespace content::synth {

// One-pole low-pass with a matching high-pass output; cutoff in Hz. Cheap tone shaping and
// smoothing. Any thread, one instance per signal path.
class OnePoleFilter {
  public:
    OnePoleFilter() = default;
    OnePoleFilter(float cutoff, float sampleRate) { SetCutoff(cutoff, sampleRate); }
    void SetCutoff(float cutoff, float sampleRate) {
        _a = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / sampleRate);
    }
    float LowPass(float x) {
        _z += _a * (x - _z);
        return _z;
    }
    float HighPass(float x) { return x - LowPass(x); }

  private:
    float _a = 1.0f;
    float _z = 0.0f;
};

// Trapezoidal state-variable filter (low, band, high at once); cutoff in Hz, resonance as Q.
// Stable under fast cutoff sweeps, which the risers and filter envelopes rely on.
class StateVariableFilter {
  public:
    struct Out {
        float low;
        float band;  // unity gain at the centre frequency
        float high;
    };

    StateVariableFilter() = default;
    StateVariableFilter(float cutoff, float q, float sampleRate) { Set(cutoff, q, sampleRate); }

    void Set(float cutoff, float q, float sampleRate) {
        const float limited = std::fmin(std::fmax(cutoff, 10.0f), sampleRate * 0.45f);
        const float g = std::tan(std::numbers::pi_v<float> * limited / sampleRate);
        _k = 1.0f / q;
        _a1 = 1.0f / (1.0f + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }

    Out Process(float x) {
        const float v3 = x - _ic2;
        const float v1 = _a1 * _ic1 + _a2 * v3;
        const float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
        _ic1 = 2.0f * v1 - _ic1;
        _ic2 = 2.0f * v2 - _ic2;
        return {v2, _k * v1, x - _k * v1 - v2};
    }

  private:
    float _k = 1.0f, _a1 = 0.0f, _a2 = 0.0f, _a3 = 0.0f;
    float _ic1 = 0.0f, _ic2 = 0.0f;
};

}  // namespace content::synth
