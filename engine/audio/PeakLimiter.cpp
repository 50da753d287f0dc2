// Audio-thread code: no locks, allocations, system calls or logging in this file.
#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Below this distance from unity the gain is taken as 1, so a recovered limiter passes samples
// bit for bit again instead of creeping towards 1 for ever.
constexpr float SettledDistance = 1e-5f;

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
    const float release =
        1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)));
    _keep = 1.0f - release;
    float power = 1.0f;
    for (float& p : _keepPowers) {
        power *= _keep;
        p = power;
    }
    _distance = 0.0f;
}

// One frame: the gain recovers, then a louder peak pulls it down at once.
float PeakLimiter::Step(float* samples, int channels, float distance) const {
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
        const float value = std::fabs(samples[c]);
        // A NaN from a broken voice must not poison the gain for good.
        if (!(value <= peak)) {
            peak = std::isnan(value) ? peak : value;
        }
    }
    distance *= _keep;
    if (distance < SettledDistance) {
        distance = 0.0f;
    }
    float gain = 1.0f - distance;
    if (peak * gain > _threshold) {
        gain = _threshold / peak;
        distance = 1.0f - gain;
    }
    if (distance != 0.0f) {
        for (int c = 0; c < channels; ++c) {
            samples[c] *= gain;
        }
    }
    return distance;
}

void PeakLimiter::Process(float* data, int frames, int channels) {
    if (_distance == 0.0f) {
        // The usual case: nothing near full scale, nothing to do.
        const float peak = PeakOf(data, static_cast<long>(frames) * channels);
        if (peak <= _threshold) {
            return;
        }
    }
    // The gain's recovery, 1 - distance with the distance shrinking by `_keep` each frame, has a
    // closed form, so eight frames are worked out at once instead of one after the other; a
    // group where the gain must come down is done frame by frame.
    float distance = _distance;
    int frame = 0;
#if defined(__SSE2__)
    if (channels == 2) {
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        const __m128 keepLow = _mm_loadu_ps(_keepPowers.data());
        const __m128 keepHigh = _mm_loadu_ps(_keepPowers.data() + 4);
        const __m128 settled = _mm_set1_ps(SettledDistance);
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 threshold = _mm_set1_ps(_threshold);
        // Only a multiply and a shuffle carry over from one group to the next; the distance
        // is taken as zero once under SettledDistance, which the masks below do for each frame.
        __m128 base = _mm_set1_ps(distance);
        for (; frame + 8 <= frames; frame += 8) {
            float* samples = data + static_cast<long>(frame) * 2;
            const __m128 s0 = _mm_loadu_ps(samples);
            const __m128 s1 = _mm_loadu_ps(samples + 4);
            const __m128 s2 = _mm_loadu_ps(samples + 8);
            const __m128 s3 = _mm_loadu_ps(samples + 12);
            // NaNs are passed over: _mm_max_ps(x, y) gives y when x is NaN.
            const __m128 zero = _mm_setzero_ps();
            const __m128 peakLow = _mm_max_ps(
                _mm_and_ps(_mm_shuffle_ps(s0, s1, _MM_SHUFFLE(3, 1, 3, 1)), magnitude),
                _mm_max_ps(_mm_and_ps(_mm_shuffle_ps(s0, s1, _MM_SHUFFLE(2, 0, 2, 0)), magnitude),
                           zero));
            const __m128 peakHigh = _mm_max_ps(
                _mm_and_ps(_mm_shuffle_ps(s2, s3, _MM_SHUFFLE(3, 1, 3, 1)), magnitude),
                _mm_max_ps(_mm_and_ps(_mm_shuffle_ps(s2, s3, _MM_SHUFFLE(2, 0, 2, 0)), magnitude),
                           zero));
            const __m128 rawLow = _mm_mul_ps(base, keepLow);
            const __m128 rawHigh = _mm_mul_ps(base, keepHigh);
            const __m128 low = _mm_and_ps(rawLow, _mm_cmpge_ps(rawLow, settled));
            const __m128 high = _mm_and_ps(rawHigh, _mm_cmpge_ps(rawHigh, settled));
            const __m128 gainLow = _mm_sub_ps(one, low);
            const __m128 gainHigh = _mm_sub_ps(one, high);
            const int caught =
                _mm_movemask_ps(_mm_cmpgt_ps(_mm_mul_ps(peakLow, gainLow), threshold)) |
                _mm_movemask_ps(_mm_cmpgt_ps(_mm_mul_ps(peakHigh, gainHigh), threshold));
            if (caught != 0) {
                distance = _mm_cvtss_f32(base);
                for (int f = 0; f < 8; ++f) {
                    distance = Step(samples + f * 2, 2, distance);
                }
                base = _mm_set1_ps(distance);
                continue;
            }
            base = _mm_shuffle_ps(rawHigh, rawHigh, _MM_SHUFFLE(3, 3, 3, 3));
            if ((_mm_movemask_ps(_mm_cmpeq_ps(high, zero)) & 8) != 0) {
                base = zero;  // recovered: no tail of tiny distances to multiply on
            }
            if (_mm_movemask_ps(_mm_cmpeq_ps(low, zero)) == 0xF) {
                continue;  // the gain is 1 across the group: the samples pass as they are
            }
            _mm_storeu_ps(samples, _mm_mul_ps(s0, _mm_unpacklo_ps(gainLow, gainLow)));
            _mm_storeu_ps(samples + 4, _mm_mul_ps(s1, _mm_unpackhi_ps(gainLow, gainLow)));
            _mm_storeu_ps(samples + 8, _mm_mul_ps(s2, _mm_unpacklo_ps(gainHigh, gainHigh)));
            _mm_storeu_ps(samples + 12, _mm_mul_ps(s3, _mm_unpackhi_ps(gainHigh, gainHigh)));
        }
        distance = _mm_cvtss_f32(base);
    }
#endif
    for (; frame < frames; ++frame) {
        distance = Step(data + static_cast<long>(frame) * channels, channels, distance);
    }
    _distance = distance < SettledDistance ? 0.0f : distance;
}

}  // namespace engine
