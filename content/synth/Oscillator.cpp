/*
 * Produces one sample per call from a phase kept in cycles, then advances the phase. PolyBlep
 * smooths the jumps of the saw and pulse around the points where they occur.
 */
#include "content/synth/Oscillator.h"

#include <cmath>
#include <numbers>

namespace content::synth {

float Oscillator::PolyBlep(float t, float dt) {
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

float Oscillator::Next(float frequency) {
    // The 0.49 cap keeps the two correction zones of PolyBlep apart and lets one subtraction wrap
    // the phase.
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
            // Phase measured from the falling edge at `_width`, so that the same correction serves
            // that edge with the opposite sign.
            float shifted = _phase + 1.0f - _width;
            shifted -= std::floor(shifted);
            out = (_phase < _width ? 1.0f : -1.0f) + PolyBlep(_phase, dt) - PolyBlep(shifted, dt);
            break;
        }
    }
    _phase += dt;
    if (_phase >= 1.0f) {
        _phase -= 1.0f;
    }
    return out;
}

}  // namespace content::synth
