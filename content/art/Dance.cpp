/*
 * Turns the loudness envelope of a clip into the pose of a dancing character at a given moment,
 * looping with the clip. The constructor settles size, fade and sway period from the sound's
 * family and from how even its level is; the other methods are const and only read them. PoseAt
 * blends three signals: the pulse from BounceAt, the interpolated envelope level and a sine sway.
 * KeyTimes picks sampling moments dense enough to keep the sharp hits.
 */
#include "content/art/Dance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace content::art {

namespace {

// The bounce rises over this long before a hit, so the body is up exactly on the hit.
constexpr double RiseSeconds = 0.035;

double PeriodFitting(double wanted, double duration) {
    double count = std::max(1.0, std::round(duration / wanted));
    return duration / count;
}

}  // namespace

Dance::Dance(LoudnessEnvelope envelope, synth::Family family, double beatSeconds)
    : _envelope(std::move(envelope)), _family(family) {
    // The negated test also refuses NaN. The divisions by Duration() below depend on it.
    if (!(_envelope.durationSeconds > 0.0)) {
        throw std::invalid_argument("Dance: the clip has no duration");
    }
    if (!(beatSeconds > 0.0)) {
        beatSeconds = 0.5;
    }
    std::size_t loud = 0;
    for (float v : _envelope.level) {
        loud += v > 0.3f ? 1 : 0;
    }
    double loudShare = _envelope.level.empty() ? 0.0
                                               : static_cast<double>(loud) /
                                                     static_cast<double>(_envelope.level.size());
    double onsetsPerSecond = static_cast<double>(_envelope.onsets.size()) / Duration();
    // A 4 s clip with 2 onsets has 0.5 per second and is sustained if over three quarters of its
    // frames pass 0.3; with 4 onsets it reaches 1.0 and bounces instead.
    _sustained = loudShare > 0.75 && onsetsPerSecond < 1.0;

    switch (family) {
        case synth::Family::Beats:
            _amplitude = 16.0f;
            _decay = 0.09;
            _swayPeriod = 2.0 * beatSeconds;
            break;
        case synth::Family::Effects:
            _amplitude = 11.0f;
            _decay = 0.12;
            _swayPeriod = 2.0 * beatSeconds;
            break;
        case synth::Family::Melodies:
            _amplitude = 8.0f;
            _decay = 0.15;
            _swayPeriod = 4.0 * beatSeconds;
            break;
        case synth::Family::Voices:
            _amplitude = 6.0f;
            _decay = 0.2;
            _swayPeriod = 4.0 * beatSeconds;
            break;
    }
    if (_sustained) {
        // Pads and hums: a slow sway over two bars.
        _swayPeriod = 8.0 * beatSeconds;
        // Scales the family's value, so it must follow the switch: 8 becomes 3.2 for melodies. The
        // decay is kept because BounceAt still moves the hands of sustained effects.
        _amplitude *= 0.4f;
    }
    _swayPeriod = PeriodFitting(_swayPeriod, Duration());
}

float Dance::BounceAt(double seconds) const {
    const double duration = Duration();
    double t = std::fmod(seconds, duration);
    if (t < 0.0) {
        t += duration;
    }
    float best = 0.0f;
    for (const LoudnessEnvelope::Onset& onset : _envelope.onsets) {
        // The clip loops, so a hit near the end also lifts the start and the other way round.
        for (double shift : {-duration, 0.0, duration}) {
            // In a 4 s clip with a hit at 3.98, t = 0.01 sees the copy shifted to -0.02, so tau is
            // 0.03 and the fade carries on across the loop.
            double tau = t - (onset.seconds + shift);
            float pulse = 0.0f;
            if (tau >= 0.0) {
                // By six decay times the pulse is down to about 0.0025, too small to see.
                if (tau > 6.0 * _decay) {
                    continue;
                }
                pulse = static_cast<float>(std::exp(-tau / _decay));
            } else if (tau > -RiseSeconds) {
                // x runs from 0 at the start of the rise to 1 on the hit. The smooth curve ends at
                // 1, where the exponential fade begins, so the two join without a step.
                double x = 1.0 + tau / RiseSeconds;
                pulse = static_cast<float>(x * x * (3.0 - 2.0 * x));
            }
            // Taking the largest pulse instead of the sum keeps overlapping hits within 0..1.
            best = std::max(best, pulse * onset.strength);
        }
    }
    return best;
}

DancePose Dance::PoseAt(double seconds) const {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    const float bounce = BounceAt(seconds);
    const float level = _envelope.LevelAt(seconds);
    const auto phase = static_cast<float>(twoPi * seconds / _swayPeriod);
    const float sway = std::sin(phase);

    DancePose pose;
    if (_sustained) {
        pose.bodyLift = _amplitude * level * (0.5f + 0.5f * std::sin(2.0f * phase));
        pose.bodyTilt = (2.0f + 5.0f * level) * sway;
        pose.headTilt = -3.0f * level * sway;
    } else {
        pose.bodyLift = _amplitude * bounce;
        pose.bodyScaleX = 1.0f - 0.04f * bounce;
        pose.bodyScaleY = 1.0f + 0.06f * bounce;
        pose.bodyTilt = (_family == synth::Family::Beats ? 1.5f : 3.0f) * sway;
        pose.headTilt = _family == synth::Family::Beats ? -7.0f * bounce : 4.0f * level * sway;
    }

    switch (_family) {
        case synth::Family::Beats: {
            // Drummers strike with the hands in turn: even hits left, odd hits right.
            float left = 0.0f;
            float right = 0.0f;
            for (std::size_t i = 0; i < _envelope.onsets.size(); ++i) {
                const auto& onset = _envelope.onsets[i];
                double tau = std::fmod(seconds - onset.seconds + 2.0 * Duration(), Duration());
                // The last moments before a hit count as its rise: in a 2 s clip with a hit at
                // 1.0, 0.98 s gives 1.98, which becomes -0.02 and a pulse of about 0.43.
                if (tau > Duration() - RiseSeconds) {
                    tau -= Duration();
                }
                float pulse = tau >= 0.0 ? static_cast<float>(std::exp(-tau / 0.12))
                                         : static_cast<float>(1.0 + tau / RiseSeconds);
                pulse *= onset.strength;
                (i % 2 == 0 ? left : right) = std::max(i % 2 == 0 ? left : right, pulse);
            }
            pose.handL = -45.0f * left;
            pose.handR = 45.0f * right;
            break;
        }
        case synth::Family::Effects:
            pose.handL = -70.0f * bounce;
            pose.handR = 70.0f * bounce;
            pose.mouthOpen = level > 0.45f ? level : 0.0f;
            break;
        case synth::Family::Melodies:
            // The hands take turns: at sway 1 and level 1 the left is at -35 and the right at 0,
            // at sway -1 the other way round.
            pose.handL = -(10.0f + 25.0f * level) * (0.5f + 0.5f * sway);
            pose.handR = (10.0f + 25.0f * level) * (0.5f - 0.5f * sway);
            break;
        case synth::Family::Voices:
            pose.mouthOpen = std::clamp((level - 0.1f) / 0.6f, 0.0f, 1.0f);
            pose.handL = -40.0f * level;
            pose.handR = 40.0f * level;
            break;
    }
    return pose;
}

std::vector<double> Dance::KeyTimes() const {
    const double duration = Duration();
    std::vector<double> exact{0.0, duration};
    for (const auto& onset : _envelope.onsets) {
        exact.push_back(onset.seconds);
        if (onset.seconds - RiseSeconds > 0.0) {
            exact.push_back(onset.seconds - RiseSeconds);
        }
    }
    std::sort(exact.begin(), exact.end());
    std::vector<double> times = exact;
    // Grid keys closer than a millisecond to an exact key add nothing but jitter.
    const double step = 1.0 / 60.0;
    auto steps = static_cast<long>(std::floor(duration / step));
    for (long i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) * step;
        auto it = std::lower_bound(exact.begin(), exact.end(), t);
        // lower_bound finds the first exact key not before t, so that key and the one before it
        // are the only neighbours to test. An onset at 0.5005 drops the grid key at 0.5.
        bool near =
            (it != exact.end() && *it - t < 1e-3) || (it != exact.begin() && t - *(it - 1) < 1e-3);
        if (!near && t < duration) {
            times.push_back(t);
        }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

}  // namespace content::art
