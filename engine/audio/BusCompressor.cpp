// Audio-thread code (Process and what it calls): no locks, allocations, system calls or logging.
#include "engine/audio/BusCompressor.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Coefficient(float seconds, int sampleRate) {
    return 1.0f - std::exp(-1.0f / (std::max(seconds, 1e-5f) * static_cast<float>(sampleRate)));
}

// The gain is worked out once per block and glides across it: the curve costs a logarithm and
// an exponential, and 16 frames (a third of a millisecond) is far below any time constant.
constexpr int Block = 16;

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

void BusCompressor::Process(float* data, int frames, int channels) {
    if (Bypassed() || frames <= 0 || channels <= 0) {
        return;
    }
    const float makeUp = _settings.makeUpDb;
    float gain = std::pow(10.0f, (_reductionDb + makeUp) / 20.0f);
    for (int first = 0; first < frames; first += Block) {
        const int count = std::min(Block, frames - first);
        float* block = data + static_cast<long>(first) * channels;
        float loudest = 0.0f;
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) {
            float sum = 0.0f;
            for (int f = 0; f < count; ++f) {
                const float s = block[f * channels + c];
                sum += s * s;
                peak = std::max(peak, std::fabs(s));
            }
            loudest = std::max(loudest, sum);
        }
        loudest /= static_cast<float>(count);
        // A NaN from a broken voice must not stick in the detector.
        if (!std::isfinite(loudest)) {
            loudest = _meanSquare;
        }
        _meanSquare += (loudest - _meanSquare) * _detector;
        // A peak is taken at once and let go slowly; NaN compares false and is skipped.
        _peak = peak > _peak ? peak : _peak + (peak - _peak) * _peakRelease;
        const float levelDb =
            std::max(10.0f * std::log10(std::max(_meanSquare, 1e-12f)),
                     20.0f * std::log10(std::max(_peak, 1e-6f)) - _settings.crestDb);
        const float target = CurveDb(levelDb);
        _reductionDb += (target - _reductionDb) * (target < _reductionDb ? _attack : _release);
        if (_reductionDb > -1e-5f) {
            _reductionDb = 0.0f;  // settled: no endless tail of tiny changes
        }
        _deepestDb = std::min(_deepestDb, _reductionDb);
        const float next = std::pow(10.0f, (_reductionDb + makeUp) / 20.0f);
        if (next == 1.0f && gain == 1.0f) {
            continue;  // unity, as a quiet bus without make-up is: untouched, bit for bit
        }
        const float step = (next - gain) / static_cast<float>(count);
        for (int f = 0; f < count; ++f) {
            gain += step;
            for (int c = 0; c < channels; ++c) {
                block[f * channels + c] *= gain;
            }
        }
        gain = next;
    }
}

}  // namespace engine
