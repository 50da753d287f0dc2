#include "content/art/LoudnessEnvelope.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace content::art {

namespace {

// Mean square per window of `hop` frames, mixed down over the channels.
std::vector<double> MeanSquares(std::span<const float> samples, int channels, std::size_t frames,
                                std::size_t hop) {
    std::vector<double> out;
    if (hop == 0) {
        return out;
    }
    out.reserve(frames / hop + 1);
    for (std::size_t start = 0; start < frames; start += hop) {
        std::size_t end = std::min(frames, start + hop);
        double sum = 0.0;
        for (std::size_t f = start; f < end; ++f) {
            double mono = 0.0;
            for (int c = 0; c < channels; ++c) {
                mono +=
                    samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            }
            mono /= channels;
            sum += mono * mono;
        }
        out.push_back(sum / static_cast<double>(end - start));
    }
    return out;
}

}  // namespace

float LoudnessEnvelope::LevelAt(double seconds) const {
    if (level.empty() || durationSeconds <= 0.0) {
        return 0.0f;
    }
    double t = std::fmod(seconds, durationSeconds);
    if (t < 0.0) {
        t += durationSeconds;
    }
    // Frame values sit at frame centres.
    double pos = t / frameSeconds - 0.5;
    auto n = static_cast<long>(level.size());
    long i0 = static_cast<long>(std::floor(pos));
    double f = pos - static_cast<double>(i0);
    auto wrap = [n](long i) { return static_cast<std::size_t>(((i % n) + n) % n); };
    return static_cast<float>(level[wrap(i0)] * (1.0 - f) + level[wrap(i0 + 1)] * f);
}

LoudnessEnvelope AnalyseLoudness(std::span<const float> interleaved, int channels, int sampleRate,
                                 double frameSeconds) {
    if (channels < 1 || sampleRate < 1) {
        throw std::invalid_argument("AnalyseLoudness: channels and sampleRate must be at least 1");
    }
    if (!(frameSeconds > 0.0)) {
        throw std::invalid_argument("AnalyseLoudness: frameSeconds must be positive");
    }
    LoudnessEnvelope env;
    env.frameSeconds = frameSeconds;
    std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    env.durationSeconds = static_cast<double>(frames) / sampleRate;
    if (frames == 0) {
        return env;
    }

    auto hop =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(frameSeconds * sampleRate)));
    std::vector<double> ms = MeanSquares(interleaved, channels, frames, hop);
    double peak = 0.0;
    for (double v : ms) {
        peak = std::max(peak, v);
    }
    env.peakRms = static_cast<float>(std::sqrt(peak));
    env.level.resize(ms.size(), 0.0f);
    // Silence (below -90 dBFS) stays silent instead of being blown up to full level.
    if (env.peakRms > 3e-5f) {
        for (std::size_t i = 0; i < ms.size(); ++i) {
            env.level[i] = static_cast<float>(std::sqrt(ms[i]) / env.peakRms);
        }
    } else {
        env.peakRms = 0.0f;
        return env;
    }

    // Onsets: rises of the level in decibels on a 5 ms grid, compared with the recent past, so
    // a hit on a ringing tail still counts but the tail itself does not.
    const double fineSeconds = 0.005;
    auto fineHop =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(fineSeconds * sampleRate)));
    std::vector<double> fine = MeanSquares(interleaved, channels, frames, fineHop);
    const double floorMs = peak * 1e-4;  // -40 dB below the loudest frame
    std::vector<double> db(fine.size());
    for (std::size_t i = 0; i < fine.size(); ++i) {
        db[i] = 10.0 * std::log10(std::max(fine[i], floorMs) / peak);
    }
    const std::size_t lookBack = 4;  // 20 ms
    const double riseDb = 9.0;
    const double minGapSeconds = 0.06;
    double lastOnset = -1.0;
    for (std::size_t i = 0; i < db.size(); ++i) {
        double past = db[i];
        for (std::size_t k = 1; k <= lookBack; ++k) {
            // The clip loops: before its start comes its end.
            std::size_t j = (i + db.size() - k) % db.size();
            past = std::min(past, db[j]);
        }
        double rise = db[i] - past;
        if (rise < riseDb || db[i] < -30.0) {
            continue;
        }
        double t = static_cast<double>(i * fineHop) / sampleRate;
        if (lastOnset >= 0.0 && t - lastOnset < minGapSeconds) {
            continue;
        }
        // Strength from the loudness reached shortly after the rise.
        double reach = db[i];
        for (std::size_t k = 1; k <= 3 && i + k < db.size(); ++k) {
            reach = std::max(reach, db[i + k]);
        }
        float strength = static_cast<float>(std::clamp(1.0 + reach / 30.0, 0.1, 1.0));
        env.onsets.push_back({t, strength});
        lastOnset = t;
    }
    return env;
}

}  // namespace content::art
