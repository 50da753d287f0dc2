/*
 * Renders one pluck by filling a delay line with low-passed noise and circulating it, so each pass
 * through the line is one trip of the wave along the string. Every output sample is read from the
 * line, averaged with the one before it, reduced and written back in place. The render is const
 * and holds its state in locals; only the caller's rng carries over between calls, so the draws
 * made before a pluck change its noise.
 */
#include "content/synth/KarplusStrong.h"

#include <algorithm>
#include <cmath>

#include "content/synth/Filters.h"

namespace content::synth {

void KarplusStrong::Render(float frequency, float gateSeconds, float decaySeconds, float brightness,
                           Rng& rng, std::vector<float>& out) const {
    const float period = _sampleRate / frequency;
    const int delay = std::max(2, static_cast<int>(period));
    const float fraction = period - static_cast<float>(delay);
    std::vector<float> line(delay + 2, 0.0f);
    OnePoleFilter burstTone(400.0f + 9000.0f * brightness, _sampleRate);
    for (int i = 0; i < delay; ++i) {
        line[i] = burstTone.LowPass(rng.Bipolar());
    }
    const int gate = static_cast<int>(gateSeconds * _sampleRate);
    const int damp = static_cast<int>(0.08f * _sampleRate);
    // The shorter of gate and decay sets the sounding part, and 0.08 s of damping is added after
    // it (about 3840 samples at 48 kHz).
    const int length = std::min(gate, static_cast<int>(decaySeconds * _sampleRate)) + damp;
    out.assign(length, 0.0f);
    // Per-round-trip loss that reaches -60 dB after decaySeconds.
    const float loss = std::pow(10.0f, -3.0f / (decaySeconds * frequency));
    // Runs from 0.5 (dark, an even average of two samples) to 0.95 (bright, almost no averaging).
    const float blend = 0.5f + 0.45f * brightness;
    float previous = 0.0f;
    int read = 0;
    for (int i = 0; i < length; ++i) {
        const int next = (read + 1) % delay;
        const float current = line[read] + (line[next] - line[read]) * fraction;
        const float filtered = blend * current + (1.0f - blend) * previous;
        previous = current;
        float g = loss;
        if (i > length - damp) {
            g *= 0.985f;  // the hand on the string: fades the tail to silence
        }
        // Overwrites the slot just read, so `g` applies once per trip and compounds over the
        // trips.
        line[read] = filtered * g;
        float fade = 1.0f;
        if (i > length - damp) {
            fade = static_cast<float>(length - i) / static_cast<float>(damp);
        }
        out[i] = current * fade;
        read = next;
    }
}

}  // namespace content::synth
