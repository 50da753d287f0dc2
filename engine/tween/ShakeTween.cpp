/*
 * Shakes a vector around the value it had at startup. Startup draws a list of offsets from a
 * seeded generator, and Apply only blends between neighbours in that list, so the same seed and
 * settings retrace the same path in either direction. The list ends with a zero offset, which
 * brings the value back to its origin.
 */
#include "engine/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

ShakeTween::ShakeTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       Settings settings, std::uint32_t seed)
    : _getter(std::move(getter)), _setter(std::move(setter)), _settings(settings), _seed(seed) {}

void ShakeTween::Startup() {
    _origin = _getter ? _getter() : Vector3{};
    // Kicks per second times seconds: a vibrato of 10 over 0.5 seconds gives 5. At least one kick
    // remains when the product rounds to 0.
    const int count = std::max(1, static_cast<int>(std::lround(std::max(0, _settings.vibrato) *
                                                               static_cast<double>(duration))));
    std::minstd_rand random(_seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> turn(0.0f, 360.0f);
    const float spread = std::clamp(_settings.randomness, 0.0f, 180.0f);
    float angle = turn(random);
    _points.clear();
    _points.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        // Each kick goes roughly against the last one, so the shake stays around its origin.
        const float fade =
            _settings.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        const float radians = angle * Mathf::Deg2Rad;
        Vector3 offset{std::cos(radians) * _settings.strength.x * fade,
                       std::sin(radians) * _settings.strength.y * fade,
                       unit(random) * _settings.strength.z * fade};
        if (_settings.snapping) {
            // Rounds the offsets only; the origin and the blended values between kicks can still
            // be fractional.
            offset = {std::round(offset.x), std::round(offset.y), std::round(offset.z)};
        }
        _points.push_back(offset);
        // Half a turn plus or minus the spread: with a spread of 90 the next kick turns by 90 to
        // 270 degrees.
        angle += 180.0f + unit(random) * spread;
    }
    _points.push_back(Vector3{});
}

void ShakeTween::Apply(std::int64_t loopIndex, double local, double t, bool backward) {
    (void)loopIndex;
    (void)local;
    if (_points.empty() || !_setter) {
        return;
    }
    const float progress = EvaluateEase(ease, static_cast<float>(backward ? 1.0 - t : t));
    // Starts from the origin, visits every offset, ends on the origin.
    const float segments = static_cast<float>(_points.size());
    // With 6 points, progress 0.25 gives position 1.5: halfway from the first point to the second.
    // The clamp is needed because Back and Elastic leave 0..1.
    const float position = std::clamp(progress, 0.0f, 1.0f) * segments;
    // At progress 1 the position equals the point count, so the index is held at the last point
    // and the blend becomes 1.
    const auto index = static_cast<std::size_t>(std::min(position, segments - 1.0f));
    const Vector3 from = index == 0 ? Vector3{} : _points[index - 1];
    const Vector3 to = _points[index];
    const float blend = std::clamp(position - static_cast<float>(index), 0.0f, 1.0f);
    _setter(_origin + Vector3::LerpUnclamped(from, to, blend));
}

}  // namespace engine
