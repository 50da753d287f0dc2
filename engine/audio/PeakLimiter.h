#pragma once

#include <array>

namespace engine {

// Master-bus peak limiter: below the threshold it passes samples bit for bit; a louder peak pulls
// the gain down at once (so no output sample ever exceeds the threshold) and the gain recovers
// smoothly. Audio thread only (Process); configure before the device starts.
class PeakLimiter {
  public:
    // `threshold` is the largest absolute output value; `releaseSeconds` is the time the gain
    // takes to recover about two thirds of the way back to 1.
    void Configure(int sampleRate, float threshold = 0.98f, float releaseSeconds = 0.15f);

    // In place, `frames` interleaved frames of `channels` channels.
    void Process(float* data, int frames, int channels);

    [[nodiscard]] float Gain() const { return 1.0f - _distance; }
    [[nodiscard]] float Threshold() const { return _threshold; }

  private:
    // Limits one frame of `channels` samples; takes and returns the gain's distance from 1.
    [[nodiscard]] float Step(float* samples, int channels, float distance) const;

    float _threshold = 0.98f;
    float _keep = 1.0f;                  // what is left of the distance from unity after one frame
    std::array<float, 8> _keepPowers{};  // _keep to the powers 1 to 8
    float _distance = 0.0f;              // 1 - the gain: it keeps more precision near unity
};

}  // namespace engine
