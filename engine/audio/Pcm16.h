#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

// Float sample to signed 16-bit PCM: s * 32767 truncated toward zero, so 1.0 gives 32767 and
// -1.0 gives -32767. Values beyond the 16-bit range saturate (1.5 gives 32767, -1.5 gives
// -32768, infinities likewise) instead of wrapping round into a full-scale click; NaN gives 0.
// Safe on the audio thread.
[[nodiscard]] inline std::int16_t ToPcm16(float sample) {
    float value = sample * 32767.0f;
    value = value != value ? 0.0f : value;
    value = value < -32768.0f ? -32768.0f : (value > 32767.0f ? 32767.0f : value);
    return static_cast<std::int16_t>(static_cast<std::int32_t>(value));
}

// Writes `count` samples as 2-byte little-endian PCM to `out` (2 * count bytes). Audio-thread
// safe.
inline void ConvertToPcm16(const float* __restrict samples, std::size_t count,
                           std::uint8_t* __restrict out) {
    if constexpr (std::endian::native == std::endian::little) {
        std::size_t i = 0;
#if defined(__SSE2__)
        // Eight samples a step, the same arithmetic as ToPcm16: NaN masked to 0, clamped in float
        // (so the truncating convert never sees a value outside int32), then packed to 16 bits.
        const __m128 scale = _mm_set1_ps(32767.0f);
        const __m128 low = _mm_set1_ps(-32768.0f);
        const __m128 high = _mm_set1_ps(32767.0f);
        for (; i + 8 <= count; i += 8) {
            __m128 a = _mm_mul_ps(_mm_loadu_ps(samples + i), scale);
            __m128 b = _mm_mul_ps(_mm_loadu_ps(samples + i + 4), scale);
            a = _mm_and_ps(a, _mm_cmpord_ps(a, a));
            b = _mm_and_ps(b, _mm_cmpord_ps(b, b));
            a = _mm_min_ps(_mm_max_ps(a, low), high);
            b = _mm_min_ps(_mm_max_ps(b, low), high);
            const __m128i packed = _mm_packs_epi32(_mm_cvttps_epi32(a), _mm_cvttps_epi32(b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), packed);
        }
#endif
        // The machine's own order is the file's: plain 2-byte stores.
        for (; i < count; ++i) {
            const std::int16_t value = ToPcm16(samples[i]);
            std::memcpy(out + 2 * i, &value, 2);
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint16_t>(ToPcm16(samples[i]));
        out[2 * i] = static_cast<std::uint8_t>(value & 0xFFu);
        out[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
}

}  // namespace engine
