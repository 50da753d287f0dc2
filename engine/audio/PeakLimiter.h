#pragma once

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

    [[nodiscard]] float Gain() const { return _gain; }
    [[nodiscard]] float Threshold() const { return _threshold; }

  private:
    float _threshold = 0.98f;
    float _release = 0.0f;  // per-frame recovery coefficient
    float _gain = 1.0f;
};

}  // namespace engine
