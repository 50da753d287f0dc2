#pragma once

#include <cmath>

namespace content::synth {

// Phase-accumulating oscillator with band-limited (polyBLEP) saw and pulse shapes.
// Frequencies in Hz, sample rate in Hz; any thread, one instance per voice.
// sin(2 pi phase) for a phase in cycles, by a refined parabola: about 0.1% error (harmonics
// below -60 dB), several times cheaper than std::sin. Used wherever synthesis needs many sines.
inline float FastSine(float phase) {
    const float x = phase - std::floor(phase + 0.5f);  // -0.5 .. 0.5
    const float p = 8.0f * x * (1.0f - 2.0f * std::fabs(x));
    return 0.225f * (p * std::fabs(p) - p) + p;
}

class Oscillator {
  public:
    enum class Shape { Sine, Saw, Pulse, Triangle };

    Oscillator() = default;
    Oscillator(Shape shape, float sampleRate, float phase = 0.0f)
        : _shape(shape), _sampleRate(sampleRate), _phase(phase) {}

    void SetShape(Shape shape) { _shape = shape; }
    // Duty cycle of the pulse shape, 0.05..0.95; 0.5 is a square.
    void SetPulseWidth(float width) { _width = width; }
    float Phase() const { return _phase; }

    // One sample at `frequency`; the phase advances afterwards. Inline: it runs for every
    // sample of most instruments, and a call per sample cost more than the maths.
    float Next(float frequency) {
        const float dt = std::fmin(frequency / _sampleRate, 0.49f);
        float out = 0.0f;
        switch (_shape) {
            case Shape::Sine:
                out = FastSine(_phase);
                break;
            case Shape::Saw:
                out = 2.0f * _phase - 1.0f - PolyBlep(_phase, dt);
                break;
            case Shape::Triangle:
                // Its harmonics fall off fast enough that the naive shape barely aliases.
                out = 4.0f * std::fabs(_phase - 0.5f) - 1.0f;
                break;
            case Shape::Pulse: {
                float shifted = _phase + 1.0f - _width;
                shifted -= std::floor(shifted);
                out = (_phase < _width ? 1.0f : -1.0f) + PolyBlep(_phase, dt) -
                      PolyBlep(shifted, dt);
                break;
            }
        }
        _phase += dt;
        if (_phase >= 1.0f) {
            _phase -= 1.0f;
        }
        return out;
    }

    // Correction for a unit step at phase 0, spread over one sample (dt = frequency / rate).
    static float PolyBlep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

  private:
    Shape _shape = Shape::Sine;
    float _sampleRate = 48000.0f;
    float _phase = 0.0f;
    float _width = 0.5f;
};

}  // namespace content::synth
