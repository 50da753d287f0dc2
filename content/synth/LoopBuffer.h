#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace content::synth {

// Interleaved stereo float buffer that is one loop (or one special period) long and treats its
// end as joined to a start: whatever is written past the end wraps onto the beginning. A note
// tail that crosses the seam therefore continues seamlessly when the clip repeats. When the
// clip is followed by a different one (the clips of a two-state or multi-clip performer), the
// overflow is kept aside instead (`Spill`); it belongs at the start of the next clip.
// Any thread, one instance per clip being rendered.
class LoopBuffer {
  public:
    explicit LoopBuffer(std::int64_t frames, bool keepSpill = false)
        : _frames(frames), _samples(frames * 2, 0.0f), _keepSpill(keepSpill) {}

    std::int64_t Frames() const { return _frames; }
    std::vector<float>& Samples() { return _samples; }
    const std::vector<float>& Samples() const { return _samples; }

    // Adds a mono signal starting at `startFrame`, panned (-1 left .. +1 right, constant power).
    void AddMono(std::int64_t startFrame, std::span<const float> mono, float gain, float pan);
    // Adds interleaved stereo starting at `startFrame`.
    void AddStereo(std::int64_t startFrame, std::span<const float> stereo, float gain);

    // What was written past the end (only with keepSpill): the frames after the end, up to
    // the last one a note reached (what lies beyond is silence), at most the buffer's length.
    std::vector<float>& Spill() { return _spill; }

    float Peak() const;
    void Scale(float gain);

  private:
    std::int64_t Wrap(std::int64_t frame) const {
        const std::int64_t span = _keepSpill ? 2 * _frames : _frames;
        const std::int64_t r = frame % span;
        return r < 0 ? r + span : r;
    }

    // The samples of frames `frame` .. `frame + run` (0 .. 2 * frames, within one of the two
    // halves: the buffer, then the spill, grown to hold them).
    float* Lane(std::int64_t frame, std::int64_t run);

    std::int64_t _frames;
    std::vector<float> _samples;
    // Grown only as far as notes reach: most of a clip's tail past its end is short, and a
    // spill as long as the clip would be mostly zeros that cost memory while clips render.
    std::vector<float> _spill;
    bool _keepSpill;
};

}  // namespace content::synth
