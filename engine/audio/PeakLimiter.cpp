// Audio-thread code: no locks, allocations, system calls or logging in this file.
#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The largest absolute value of `count` samples; NaNs are passed over, as std::max(peak, NaN)
// keeps peak.
float PeakOf(const float* data, long count) {
    long i = 0;
    float peak = 0.0f;
#if defined(__SSE2__)
    // Four lanes at a time: clearing the sign bit is fabs, and _mm_max_ps(x, peak) gives peak
    // when x is NaN, as the scalar loop does.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 lanes = _mm_setzero_ps();
    __m128 lanes2 = _mm_setzero_ps();
    for (; i + 8 <= count; i += 8) {
        lanes = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(data + i), magnitude), lanes);
        lanes2 = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(data + i + 4), magnitude), lanes2);
    }
    lanes = _mm_max_ps(lanes, lanes2);
    alignas(16) float four[4];
    _mm_store_ps(four, lanes);
    peak = std::max(std::max(four[0], four[1]), std::max(four[2], four[3]));
#endif
    for (; i < count; ++i) {
        peak = std::max(peak, std::fabs(data[i]));
    }
    return peak;
}

}  // namespace

void PeakLimiter::Configure(int sampleRate, float threshold, float releaseSeconds) {
    _threshold = threshold;
    _release = 1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)));
    _gain = 1.0f;
}

void PeakLimiter::Process(float* data, int frames, int channels) {
    if (_gain == 1.0f) {
        // The usual case: nothing near full scale, nothing to do.
        const float peak = PeakOf(data, static_cast<long>(frames) * channels);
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
