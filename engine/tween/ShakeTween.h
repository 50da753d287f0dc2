#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/TweenCore.h"

namespace engine {

// Internal: moves a Vector3 through a row of random offsets around its start and back to it.
// The offsets are drawn when the shake starts. Main thread only.
class ShakeTween final : public TweenCore {
  public:
    struct Settings {
        Vector3 strength;
        int vibrato = 10;
        float randomness = 90.0f;
        bool snapping = false;
        bool fadeOut = true;
    };

    ShakeTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
               Settings settings, std::uint32_t seed);

  protected:
    void Startup() override;
    void Apply(std::int64_t loopIndex, double local, double t, bool backward) override;

  private:
    std::function<Vector3()> _getter;
    std::function<void(Vector3)> _setter;
    Settings _settings;
    std::uint32_t _seed;
    Vector3 _origin;
    std::vector<Vector3> _points;  // offsets at evenly spaced times, the last one zero
};

}  // namespace engine
