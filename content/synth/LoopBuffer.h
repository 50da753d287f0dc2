#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace content::synth {

// Interleaved stereo float buffer that is one loop (or one special period) long and treats its
// end as joined to its start: whatever is written past the end wraps onto the beginning. A
// note tail or an echo that crosses the seam therefore continues seamlessly when the clip
// repeats. Any thread, one instance per clip being rendered.
class LoopBuffer {
  public:
    explicit LoopBuffer(std::int64_t frames) : _frames(frames), _samples(frames * 2, 0.0f) {}

    std::int64_t Frames() const { return _frames; }
    std::vector<float>& Samples() { return _samples; }
    const std::vector<float>& Samples() const { return _samples; }

    // Adds a mono signal starting at `startFrame`, panned (-1 left .. +1 right, constant power).
    void AddMono(std::int64_t startFrame, std::span<const float> mono, float gain, float pan);
    // Adds interleaved stereo starting at `startFrame`.
    void AddStereo(std::int64_t startFrame, std::span<const float> stereo, float gain);

    float Peak() const;
    void Scale(float gain);

  private:
    std::int64_t Wrap(std::int64_t frame) const {
        const std::int64_t r = frame % _frames;
        return r < 0 ? r + _frames : r;
    }

    std::int64_t _frames;
    std::vector<float> _samples;
};

}  // namespace content::synth
