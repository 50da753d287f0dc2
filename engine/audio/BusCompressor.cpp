// Audio-thread code (Process and what it calls): no locks, allocations, system calls or logging.
#include "engine/audio/BusCompressor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
// 10 log10(x) = DbPerOctave log2(x), and 10^(dB / 20) = 2^(dB * OctavesPerDb).
constexpr float DbPerOctave = 3.01029996f;
constexpr float OctavesPerDb = 0.166096405f;

// log2 of a positive, normal, finite float, to within a few float roundings (a level off by
// 0.0001 dB at most): the libm calls cost as much as the rest of the compressor.
float Log2(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)), where the series below converges fastest.
    const int e = static_cast<int>(bits - 0x3F3504F3u) >> 23;
    const float m = std::bit_cast<float>(bits - (static_cast<std::uint32_t>(e) << 23));
    // log2(m) = 2 atanh(t) / ln 2 with t = (m - 1) / (m + 1), |t| < 0.172: four terms.
    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float series =
        t * (2.88539008f + t2 * (0.961796694f + t2 * (0.577078016f + t2 * 0.412198583f)));
    return static_cast<float>(e) + series;
}

// 2^y to within a few float roundings; exactly 1 at 0, so a bus at unity stays bit for bit.
float Exp2(float y) {
    y = std::clamp(y, -126.0f, 126.0f);
    // y = n + f with n the nearest whole number and |f| <= 1/2.
    const float shifted = y + 0.5f;
    int n = static_cast<int>(shifted);
    n -= shifted < static_cast<float>(n) ? 1 : 0;
    const float z = (y - static_cast<float>(n)) * 0.693147181f;
    // e^z by its series to the seventh power, |z| < 0.35.
    const float series =
        1.0f +
        z * (1.0f + z * (0.5f + z * (1.0f / 6.0f +
                                     z * (1.0f / 24.0f +
                                          z * (1.0f / 120.0f +
                                               z * (1.0f / 720.0f + z * (1.0f / 5040.0f)))))));
    return series * std::bit_cast<float>(static_cast<std::uint32_t>(n + 127) << 23);
}

#if defined(__SSE2__)
// Log2 of four values, the same steps in each lane.
__m128 Log2(__m128 x) {
    const __m128i bits = _mm_castps_si128(x);
    const __m128i e = _mm_srai_epi32(_mm_sub_epi32(bits, _mm_set1_epi32(0x3F3504F3)), 23);
    const __m128 m = _mm_castsi128_ps(_mm_sub_epi32(bits, _mm_slli_epi32(e, 23)));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 t = _mm_div_ps(_mm_sub_ps(m, one), _mm_add_ps(m, one));
    const __m128 t2 = _mm_mul_ps(t, t);
    __m128 series = _mm_set1_ps(0.412198583f);
    for (const float c : {0.577078016f, 0.961796694f, 2.88539008f}) {
        series = _mm_add_ps(_mm_mul_ps(series, t2), _mm_set1_ps(c));
    }
    return _mm_add_ps(_mm_cvtepi32_ps(e), _mm_mul_ps(series, t));
}

// Exp2 of four values, the same steps in each lane.
__m128 Exp2(__m128 y) {
    y = _mm_min_ps(_mm_max_ps(y, _mm_set1_ps(-126.0f)), _mm_set1_ps(126.0f));
    const __m128 shifted = _mm_add_ps(y, _mm_set1_ps(0.5f));
    __m128i n = _mm_cvttps_epi32(shifted);
    // Truncation rounds towards zero: one less where that went up.
    n = _mm_add_epi32(n, _mm_castps_si128(_mm_cmplt_ps(shifted, _mm_cvtepi32_ps(n))));
    const __m128 z = _mm_mul_ps(_mm_sub_ps(y, _mm_cvtepi32_ps(n)), _mm_set1_ps(0.693147181f));
    __m128 series = _mm_set1_ps(1.0f / 5040.0f);
    for (const float c :
         {1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f, 1.0f, 1.0f}) {
        series = _mm_add_ps(_mm_mul_ps(series, z), _mm_set1_ps(c));
    }
    const __m128 scale =
        _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(n, _mm_set1_epi32(127)), 23));
    return _mm_mul_ps(series, scale);
}
#endif

// The larger channel sum of squares of one block, and its largest absolute sample; NaNs are
// passed over by std::max.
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

// The gain glides from `from` to `to` across the block, one step a frame.
void GlideBlock(float* block, int count, int channels, float from, float to) {
    const float step = (to - from) / static_cast<float>(count);
    for (int f = 0; f < count; ++f) {
        const float gain = from + step * static_cast<float>(f + 1);
        for (int c = 0; c < channels; ++c) {
            block[f * channels + c] *= gain;
        }
    }
}

// Measures every block of a stereo chunk: whole frames a vector at a time, the left sums in the
// even lanes and the right in the odd ones.
void MeasureStereo(const float* chunk, int frames, float* loudest, float* peaks) {
    int b = 0;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    for (; (b + 1) * Block <= frames; ++b) {
        const float* x = chunk + static_cast<long>(b) * Block * 2;
        __m128 sum0 = _mm_setzero_ps();
        __m128 sum1 = _mm_setzero_ps();
        __m128 most0 = _mm_setzero_ps();
        __m128 most1 = _mm_setzero_ps();
        for (int i = 0; i < Block * 2; i += 8) {
            const __m128 v0 = _mm_loadu_ps(x + i);
            const __m128 v1 = _mm_loadu_ps(x + i + 4);
            sum0 = _mm_add_ps(sum0, _mm_mul_ps(v0, v0));
            sum1 = _mm_add_ps(sum1, _mm_mul_ps(v1, v1));
            // NaNs are passed over: _mm_max_ps(x, y) gives y when x is NaN.
            most0 = _mm_max_ps(_mm_and_ps(v0, magnitude), most0);
            most1 = _mm_max_ps(_mm_and_ps(v1, magnitude), most1);
        }
        __m128 sum = _mm_add_ps(sum0, sum1);
        sum = _mm_add_ps(sum, _mm_movehl_ps(sum, sum));
        __m128 most = _mm_max_ps(most0, most1);
        most = _mm_max_ps(most, _mm_movehl_ps(most, most));
        most = _mm_max_ss(most, _mm_shuffle_ps(most, most, _MM_SHUFFLE(1, 1, 1, 1)));
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, sum);
        loudest[b] = std::max(std::max(0.0f, lanes[0]), lanes[1]);
        peaks[b] = _mm_cvtss_f32(most);
    }
#endif
    for (; b * Block < frames; ++b) {
        MeasureBlock(chunk + static_cast<long>(b) * Block * 2, std::min(Block, frames - b * Block),
                     2, loudest[b], peaks[b]);
    }
}

// Glides the gain across every block of a stereo chunk, block b from gains[b] to gains[b + 1].
void GlideStereo(float* chunk, int frames, const float* gains) {
    int b = 0;
#if defined(__SSE2__)
    // The frame numbers 1 to 16 of a block, each twice (left and right).
    alignas(16) static constexpr float Ramp[Block * 2] = {
        1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,
        9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16};
    for (; (b + 1) * Block <= frames; ++b) {
        const float from = gains[b];
        const float to = gains[b + 1];
        if (from == 1.0f && to == 1.0f) {
            continue;  // unity from end to end: left untouched
        }
        const __m128 start = _mm_set1_ps(from);
        const __m128 step = _mm_set1_ps((to - from) / static_cast<float>(Block));
        float* at = chunk + static_cast<long>(b) * Block * 2;
        for (int i = 0; i < Block * 2; i += 4) {
            const __m128 gain = _mm_add_ps(start, _mm_mul_ps(step, _mm_load_ps(Ramp + i)));
            _mm_storeu_ps(at + i, _mm_mul_ps(_mm_loadu_ps(at + i), gain));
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
    _detectorKeep = 1.0f - _detector;
    _peakKeep = 1.0f - _peakRelease;
    _crestPower =
        static_cast<float>(std::pow(10.0, -static_cast<double>(_settings.crestDb) / 10.0));
    _meanSquare = 0.0f;
    _peak = 0.0f;
    _reductionDb = 0.0f;
    _deepestDb = 0.0f;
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

void BusCompressor::CurveOfPowers(float* values, int count) const {
    int i = 0;
#if defined(__SSE2__)
    const float knee = _settings.kneeDb;
    const __m128 threshold = _mm_set1_ps(_settings.thresholdDb);
    const __m128 halfKnee = _mm_set1_ps(knee * 0.5f);
    const __m128 minusKnee = _mm_set1_ps(-knee);
    const __m128 kneeWide = _mm_set1_ps(knee);
    const __m128 slope = _mm_set1_ps(1.0f / _settings.ratio - 1.0f);
    // Under a knee of zero width the soft part is never chosen; 0 keeps its lanes plain numbers.
    const __m128 perKnee = _mm_set1_ps(knee > 0.0f ? 1.0f / (2.0f * knee) : 0.0f);
    for (; i + 4 <= count; i += 4) {
        const __m128 levelDb = _mm_mul_ps(Log2(_mm_loadu_ps(values + i)), _mm_set1_ps(DbPerOctave));
        const __m128 over = _mm_sub_ps(levelDb, threshold);
        const __m128 twice = _mm_add_ps(over, over);
        const __m128 into = _mm_add_ps(over, halfKnee);
        const __m128 soft = _mm_mul_ps(_mm_mul_ps(slope, _mm_mul_ps(into, into)), perKnee);
        const __m128 hard = _mm_mul_ps(slope, over);
        // The same three cases as CurveDb: under the knee, in it, above it.
        const __m128 compressing = _mm_cmpgt_ps(twice, minusKnee);
        const __m128 inKnee = _mm_and_ps(compressing, _mm_cmplt_ps(twice, kneeWide));
        const __m128 aboveKnee = _mm_andnot_ps(inKnee, compressing);
        _mm_storeu_ps(values + i, _mm_or_ps(_mm_and_ps(inKnee, soft), _mm_and_ps(aboveKnee, hard)));
    }
#endif
    for (; i < count; ++i) {
        values[i] = CurveDb(DbPerOctave * Log2(values[i]));
    }
}

void BusCompressor::DetectorLevels(const float* loudest, const float* peaks, int frames,
                                   float* levels) {
    const int blocks = (frames + Block - 1) / Block;
    const int fullBlocks = frames / Block;
#if defined(__SSE2__)
    // Each chain stays in a register from block to block, and std::max would be a branch.
    __m128 meanSquare = _mm_set_ss(_meanSquare);
    __m128 peakLevel = _mm_set_ss(_peak);
    const __m128 crest = _mm_set_ss(_crestPower);
    const __m128 leastPeak = _mm_set_ss(1e-6f);
    const __m128 leastPower = _mm_set_ss(1e-12f);
#else
    float meanSquare = _meanSquare;
    float peakLevel = _peak;
#endif
    for (int b = 0; b < blocks; ++b) {
        const float level = b < fullBlocks ? loudest[b] * (1.0f / static_cast<float>(Block))
                                           : loudest[b] / static_cast<float>(frames - b * Block);
        const float peak = peaks[b];
        // A NaN or an infinity from a broken voice must not stick in the detector: that block
        // leaves it as it was. Chosen apart from the detector's own values, which then only
        // multiply and add from one block to the next.
        const bool levelCounts = std::isfinite(level);
        const bool peakCounts = std::isfinite(peak);
        const float levelKeep = levelCounts ? _detectorKeep : 1.0f;
        const float levelIn = levelCounts ? level * _detector : 0.0f;
        const float peakKeep = peakCounts ? _peakKeep : 1.0f;
        const float peakIn = peakCounts ? peak : 0.0f;
        // A peak is taken at once and let go slowly. The level is the louder of the mean
        // square and the peak less the crest allowance, as a power:
        // 20 log10(peak) - crest = 10 log10(peak^2 10^(-crest / 10)).
#if defined(__SSE2__)
        meanSquare = _mm_add_ss(_mm_mul_ss(meanSquare, _mm_set_ss(levelKeep)), _mm_set_ss(levelIn));
        peakLevel =
            _mm_max_ss(_mm_set_ss(peakIn), _mm_add_ss(_mm_mul_ss(peakLevel, _mm_set_ss(peakKeep)),
                                                      _mm_set_ss(peakIn * _peakRelease)));
        const __m128 held = _mm_max_ss(peakLevel, leastPeak);
        _mm_store_ss(levels + b, _mm_max_ss(_mm_max_ss(meanSquare, leastPower),
                                            _mm_mul_ss(_mm_mul_ss(held, held), crest)));
#else
        meanSquare = meanSquare * levelKeep + levelIn;
        peakLevel = std::max(peakIn, peakLevel * peakKeep + peakIn * _peakRelease);
        const float held = std::max(peakLevel, 1e-6f);
        levels[b] = std::max(std::max(meanSquare, 1e-12f), held * held * _crestPower);
#endif
    }
#if defined(__SSE2__)
    _meanSquare = _mm_cvtss_f32(meanSquare);
    _peak = _mm_cvtss_f32(peakLevel);
#else
    _meanSquare = meanSquare;
    _peak = peakLevel;
#endif
}

void BusCompressor::ReduceTowards(float* targets, int count) {
    const float attackKeep = 1.0f - _attack;
    const float releaseKeep = 1.0f - _release;
#if defined(__SSE2__)
    // Both moves are worked out and one is picked by a mask: a branch here would be
    // mispredicted whenever a full stage's level wavers around the gain. The chain stays in
    // one register from block to block.
    __m128 reduction = _mm_set_ss(_reductionDb);
    __m128 deepest = _mm_set_ss(_deepestDb);
    const __m128 attack = _mm_set_ss(_attack);
    const __m128 release = _mm_set_ss(_release);
    const __m128 keepOnAttack = _mm_set_ss(attackKeep);
    const __m128 keepOnRelease = _mm_set_ss(releaseKeep);
    const __m128 settled = _mm_set_ss(-1e-5f);
    for (int i = 0; i < count; ++i) {
        const __m128 target = _mm_load_ss(targets + i);
        const __m128 attacked =
            _mm_add_ss(_mm_mul_ss(reduction, keepOnAttack), _mm_mul_ss(target, attack));
        const __m128 released =
            _mm_add_ss(_mm_mul_ss(reduction, keepOnRelease), _mm_mul_ss(target, release));
        const __m128 attacking = _mm_cmplt_ss(target, reduction);
        reduction = _mm_or_ps(_mm_and_ps(attacking, attacked), _mm_andnot_ps(attacking, released));
        if (_mm_comigt_ss(reduction, settled) != 0) {
            reduction = _mm_setzero_ps();  // settled: no endless tail of tiny changes
        }
        deepest = _mm_min_ss(deepest, reduction);
        _mm_store_ss(targets + i, reduction);
    }
    _reductionDb = _mm_cvtss_f32(reduction);
    _deepestDb = _mm_cvtss_f32(deepest);
#else
    float reductionDb = _reductionDb;
    for (int i = 0; i < count; ++i) {
        const float target = targets[i];
        reductionDb = target < reductionDb ? reductionDb * attackKeep + target * _attack
                                           : reductionDb * releaseKeep + target * _release;
        if (reductionDb > -1e-5f) {
            reductionDb = 0.0f;
        }
        _deepestDb = std::min(_deepestDb, reductionDb);
        targets[i] = reductionDb;
    }
    _reductionDb = reductionDb;
#endif
}

void BusCompressor::Process(float* data, int frames, int channels) {
    if (Bypassed() || frames <= 0 || channels <= 0) {
        return;
    }
    float loudest[ChunkBlocks];
    float peaks[ChunkBlocks];
    float gains[ChunkBlocks + 1];
    const float makeUp = _settings.makeUpDb;
    gains[0] = Exp2((_reductionDb + makeUp) * OctavesPerDb);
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
        // The detector and the gain follow one block after another, in two short chains: the
        // detector's levels, then the reduction. What lies between, the curve with its
        // logarithm, and the gains after it wait on nothing but their own block: those are
        // worked out four blocks at a time.
        float levels[ChunkBlocks];
        DetectorLevels(loudest, peaks, count, levels);
        CurveOfPowers(levels, blocks);
        ReduceTowards(levels, blocks);
        // The levels now hold each block's reduction.
        int next = 0;
#if defined(__SSE2__)
        for (; next + 4 <= blocks; next += 4) {
            const __m128 exponent =
                _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(levels + next), _mm_set1_ps(makeUp)),
                           _mm_set1_ps(OctavesPerDb));
            _mm_storeu_ps(gains + next + 1, Exp2(exponent));
        }
#endif
        for (; next < blocks; ++next) {
            gains[next + 1] = Exp2((levels[next] + makeUp) * OctavesPerDb);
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
