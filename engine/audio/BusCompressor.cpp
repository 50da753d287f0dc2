// Audio-thread code (Process and what it calls): no locks, allocations, system calls or logging.
#include "engine/audio/BusCompressor.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

float Coefficient(float seconds, int sampleRate) {
    return 1.0f - std::exp(-1.0f / (std::max(seconds, 1e-5f) * static_cast<float>(sampleRate)));
}

// The gain is worked out once per block and glides across it: the curve costs a logarithm and
// an exponential, and 16 frames (a third of a millisecond) is far below any time constant.
constexpr int Block = 16;
// A buffer is taken this many blocks at a time, so the per-block figures fit on the stack.
constexpr int ChunkBlocks = 64;
// Two powers this far apart (0.004 dB) are ordered the same way by their logarithms in float,
// whatever the rounding: the logarithm of the one that cannot win is not needed.
constexpr float Margin = 1.001f;

// The larger channel sum of squares of one block, and its largest absolute sample; NaNs are
// passed over by std::max. The sums run frame by frame, the order every path keeps.
void MeasureBlock(const float* block, int count, int channels, float& loudest, float& peak) {
    loudest = 0.0f;
    peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
        float sum = 0.0f;
        for (int f = 0; f < count; ++f) {
            const float s = block[f * channels + c];
            sum += s * s;
            peak = std::max(peak, std::fabs(s));
        }
        loudest = std::max(loudest, sum);
    }
}

// The gain glides from `gain` to `next` across the block, one step a frame.
void GlideBlock(float* block, int count, int channels, float gain, float next) {
    const float step = (next - gain) / static_cast<float>(count);
    for (int f = 0; f < count; ++f) {
        gain += step;
        for (int c = 0; c < channels; ++c) {
            block[f * channels + c] *= gain;
        }
    }
}

// Measures every block of a stereo chunk. The frame-by-frame sums of one block depend on each
// other, but the blocks do not: four blocks run side by side in the lanes, each lane adding in
// the order MeasureBlock does, so the sums are the same to the bit.
void MeasureStereo(const float* chunk, int frames, float* loudest, float* peaks) {
    int b = 0;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (; (b + 4) * Block <= frames; b += 4) {
        const float* x = chunk + static_cast<long>(b) * Block * 2;
        __m128 sums01 = _mm_setzero_ps();  // left and right of blocks b and b + 1
        __m128 sums23 = _mm_setzero_ps();
        __m128 peak01 = _mm_setzero_ps();
        __m128 peak23 = _mm_setzero_ps();
        for (int f = 0; f < Block; ++f) {
            const float* at = x + f * 2;
            const __m128 v01 =
                _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(at)),
                             reinterpret_cast<const __m64*>(at + Block * 2));
            const __m128 v23 = _mm_loadh_pi(
                _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(at + Block * 4)),
                reinterpret_cast<const __m64*>(at + Block * 6));
            sums01 = _mm_add_ps(sums01, _mm_mul_ps(v01, v01));
            sums23 = _mm_add_ps(sums23, _mm_mul_ps(v23, v23));
            peak01 = _mm_max_ps(_mm_and_ps(v01, magnitude), peak01);
            peak23 = _mm_max_ps(_mm_and_ps(v23, magnitude), peak23);
        }
        alignas(16) float sums[8];
        alignas(16) float most[8];
        _mm_store_ps(sums, sums01);
        _mm_store_ps(sums + 4, sums23);
        _mm_store_ps(most, peak01);
        _mm_store_ps(most + 4, peak23);
        for (int j = 0; j < 4; ++j) {
            loudest[b + j] = std::max(std::max(0.0f, sums[j * 2]), sums[j * 2 + 1]);
            peaks[b + j] = std::max(most[j * 2], most[j * 2 + 1]);
        }
    }
#endif
    for (; b * Block < frames; ++b) {
        MeasureBlock(chunk + static_cast<long>(b) * Block * 2, std::min(Block, frames - b * Block),
                     2, loudest[b], peaks[b]);
    }
}

// Glides the gain across every block of a stereo chunk, block b from gains[b] to gains[b + 1].
// As with the sums, four blocks' glides run side by side, each lane stepping as GlideBlock does.
void GlideStereo(float* chunk, int frames, const float* gains) {
    int b = 0;
#if defined(__SSE2__)
    for (; (b + 4) * Block <= frames; b += 4) {
        const __m128 from = _mm_loadu_ps(gains + b);
        const __m128 to = _mm_loadu_ps(gains + b + 1);
        const __m128 unity = _mm_set1_ps(1.0f);
        // A block at unity from end to end is left untouched.
        const int still = _mm_movemask_ps(
            _mm_and_ps(_mm_cmpeq_ps(from, unity), _mm_cmpeq_ps(to, unity)));
        if (still == 0xF) {
            continue;
        }
        const __m128 step = _mm_div_ps(_mm_sub_ps(to, from), _mm_set1_ps(static_cast<float>(Block)));
        __m128 gain = from;
        for (int f = 0; f < Block; f += 4) {
            __m128 g0 = gain = _mm_add_ps(gain, step);
            __m128 g1 = gain = _mm_add_ps(gain, step);
            __m128 g2 = gain = _mm_add_ps(gain, step);
            __m128 g3 = gain = _mm_add_ps(gain, step);
            // Now row j holds frames f to f + 3 of block b + j.
            _MM_TRANSPOSE4_PS(g0, g1, g2, g3);
            const __m128 rows[4] = {g0, g1, g2, g3};
            for (int j = 0; j < 4; ++j) {
                if ((still & (1 << j)) != 0) {
                    continue;
                }
                float* at = chunk + (static_cast<long>(b + j) * Block + f) * 2;
                _mm_storeu_ps(at, _mm_mul_ps(_mm_loadu_ps(at), _mm_unpacklo_ps(rows[j], rows[j])));
                _mm_storeu_ps(at + 4,
                              _mm_mul_ps(_mm_loadu_ps(at + 4), _mm_unpackhi_ps(rows[j], rows[j])));
            }
        }
    }
#endif
    for (; b * Block < frames; ++b) {
        if (gains[b + 1] == 1.0f && gains[b] == 1.0f) {
            continue;
        }
        GlideBlock(chunk + static_cast<long>(b) * Block * 2, std::min(Block, frames - b * Block), 2,
                   gains[b], gains[b + 1]);
    }
}

}  // namespace

void BusCompressor::Configure(int sampleRate, const Settings& settings) {
    _settings = settings;
    _settings.ratio = std::max(1.0f, settings.ratio);
    _settings.kneeDb = std::max(0.0f, settings.kneeDb);
    // The smoothers run once per block, so their coefficients are per block too.
    const int rate = std::max(1, sampleRate / Block);
    _detector = Coefficient(settings.detectorSeconds, rate);
    _attack = Coefficient(settings.attackSeconds, rate);
    _release = Coefficient(settings.releaseSeconds, rate);
    _peakRelease = Coefficient(settings.peakReleaseSeconds, rate);
    _crestPower = static_cast<float>(std::pow(10.0, -static_cast<double>(_settings.crestDb) / 10.0));
    _kneePower = static_cast<float>(std::pow(
        10.0, (static_cast<double>(_settings.thresholdDb) - 0.5 * _settings.kneeDb) / 10.0));
    _meanSquare = 0.0f;
    _peak = 0.0f;
    _reductionDb = 0.0f;
    _deepestDb = 0.0f;
    _gainExponent = 0.0f;
    _gain = 1.0f;
}

float BusCompressor::CurveDb(float levelDb) const {
    const float over = levelDb - _settings.thresholdDb;
    const float knee = _settings.kneeDb;
    const float slope = 1.0f / _settings.ratio - 1.0f;
    if (2.0f * over <= -knee) {
        return 0.0f;
    }
    if (2.0f * over < knee) {
        const float into = over + knee * 0.5f;
        return slope * into * into / (2.0f * knee);
    }
    return slope * over;
}

float BusCompressor::TargetDb(float meanSquare, float peak) const {
    meanSquare = std::max(meanSquare, 1e-12f);
    peak = std::max(peak, 1e-6f);
    // Compared as powers first: a level that cannot be the louder one needs no logarithm, and
    // neither does a stage that stays under the knee. A peak that is not a plain number (after
    // an infinite sample) takes the long way, as it always did.
    if (peak < 1e3f) {
        const float peakPower = peak * peak * _crestPower;
        const float louder = std::max(meanSquare, peakPower);
        if (louder * Margin < _kneePower) {
            return 0.0f;
        }
        if (peakPower * Margin < meanSquare) {
            return CurveDb(10.0f * std::log10(meanSquare));
        }
        if (meanSquare * Margin < peakPower) {
            return CurveDb(20.0f * std::log10(peak) - _settings.crestDb);
        }
    }
    return CurveDb(std::max(10.0f * std::log10(meanSquare),
                            20.0f * std::log10(peak) - _settings.crestDb));
}

float BusCompressor::GainOf(float reductionDb) {
    const float exponent = (reductionDb + _settings.makeUpDb) / 20.0f;
    // Settled, block after block asks for the same gain.
    if (exponent != _gainExponent) {
        _gainExponent = exponent;
        _gain = std::pow(10.0f, exponent);
    }
    return _gain;
}

void BusCompressor::Process(float* data, int frames, int channels) {
    if (Bypassed() || frames <= 0 || channels <= 0) {
        return;
    }
    float loudest[ChunkBlocks];
    float peaks[ChunkBlocks];
    float gains[ChunkBlocks + 1];
    gains[0] = GainOf(_reductionDb);
    for (int first = 0; first < frames; first += ChunkBlocks * Block) {
        const int count = std::min(ChunkBlocks * Block, frames - first);
        float* chunk = data + static_cast<long>(first) * channels;
        const int blocks = (count + Block - 1) / Block;
        if (channels == 2) {
            MeasureStereo(chunk, count, loudest, peaks);
        } else {
            for (int b = 0; b < blocks; ++b) {
                MeasureBlock(chunk + static_cast<long>(b) * Block * channels,
                             std::min(Block, count - b * Block), channels, loudest[b], peaks[b]);
            }
        }
        // The detector and the gain follow one block after another, but the logarithms of one
        // block do not wait on the gain of the block before it: the targets are all worked out
        // first, then the gains, so the slow calls of neighbouring blocks can overlap.
        float targets[ChunkBlocks];
        float meanSquare = _meanSquare;
        float peakLevel = _peak;
        for (int b = 0; b < blocks; ++b) {
            float level = loudest[b] / static_cast<float>(std::min(Block, count - b * Block));
            // A NaN from a broken voice must not stick in the detector.
            if (!std::isfinite(level)) {
                level = meanSquare;
            }
            meanSquare += (level - meanSquare) * _detector;
            // A peak is taken at once and let go slowly; NaN compares false and is skipped.
            const float peak = peaks[b];
            peakLevel = peak > peakLevel ? peak : peakLevel + (peak - peakLevel) * _peakRelease;
            targets[b] = TargetDb(meanSquare, peakLevel);
        }
        _meanSquare = meanSquare;
        _peak = peakLevel;
        float reductionDb = _reductionDb;
        for (int b = 0; b < blocks; ++b) {
            const float target = targets[b];
            reductionDb += (target - reductionDb) * (target < reductionDb ? _attack : _release);
            if (reductionDb > -1e-5f) {
                reductionDb = 0.0f;  // settled: no endless tail of tiny changes
            }
            _deepestDb = std::min(_deepestDb, reductionDb);
            targets[b] = reductionDb;
        }
        _reductionDb = reductionDb;
        for (int b = 0; b < blocks; ++b) {
            gains[b + 1] = GainOf(targets[b]);
        }
        // Unity from end to end, as a quiet bus without make-up is: untouched, bit for bit.
        if (channels == 2) {
            GlideStereo(chunk, count, gains);
        } else {
            for (int b = 0; b < blocks; ++b) {
                if (gains[b + 1] != 1.0f || gains[b] != 1.0f) {
                    GlideBlock(chunk + static_cast<long>(b) * Block * channels,
                               std::min(Block, count - b * Block), channels, gains[b],
                               gains[b + 1]);
                }
            }
        }
        gains[0] = gains[blocks];
    }
}

}  // namespace engine
