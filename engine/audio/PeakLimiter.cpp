// Audio-thread code: no locks, allocations, system calls or logging in this file.
#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PeakLimiter::Configure(int sampleRate, float threshold, float releaseSeconds) {
    _threshold = threshold;
    _release = 1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)));
    _gain = 1.0f;
}

void PeakLimiter::Process(float* data, int frames, int channels) {
    if (_gain == 1.0f) {
        // The usual case: nothing near full scale, nothing to do.
        float peak = 0.0f;
        const long count = static_cast<long>(frames) * channels;
        for (long i = 0; i < count; ++i) {
            peak = std::max(peak, std::fabs(data[i]));
        }
        if (peak <= _threshold) {
            return;
        }
    }
    for (int frame = 0; frame < frames; ++frame) {
        float* samples = data + static_cast<long>(frame) * channels;
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) {
            float value = std::fabs(samples[c]);
            // A NaN from a broken voice must not poison the gain for good.
            if (!(value <= peak)) {
                peak = std::isnan(value) ? peak : value;
            }
        }
        if (_gain < 1.0f) {
            _gain += (1.0f - _gain) * _release;
            if (_gain > 0.99999f) {
                _gain = 1.0f;
            }
        }
        if (peak * _gain > _threshold) {
            _gain = _threshold / peak;
        }
        if (_gain != 1.0f) {
            for (int c = 0; c < channels; ++c) {
                samples[c] *= _gain;
            }
        }
    }
}

}  // namespace engine
