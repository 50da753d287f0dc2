/*
 * Mixes signals into a circular stereo buffer by splitting each one into runs that stay contiguous
 * in memory. Wrap maps a start frame into range, Lane returns the memory for a run, and the loop
 * adds the run and wraps again. With spill kept, the range is twice the clip length and its upper
 * half lives in a separate vector.
 */
#include "content/synth/LoopBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::synth {

// Growing the spill can move its storage, so the returned pointer holds only until the next call;
// the mixers ask for a new one per run.
float* LoopBuffer::Lane(std::int64_t frame, std::int64_t run) {
    if (frame < _frames) {
        return _samples.data() + frame * 2;
    }
    const auto needed = static_cast<std::size_t>((frame - _frames + run) * 2);
    if (_spill.size() < needed) {
        // Doubling, so a long tail written note by note is not copied over and over.
        _spill.reserve(std::min(std::max(needed, _spill.capacity() * 2),
                                static_cast<std::size_t>(_frames * 2)));
        _spill.resize(needed, 0.0f);
    }
    return _spill.data() + (frame - _frames) * 2;
}

void LoopBuffer::AddMono(std::int64_t startFrame, std::span<const float> mono, float gain,
                         float pan) {
    // Maps pan -1..1 to an angle of 0..pi/2. At the centre both gains equal `gain`; hard right
    // gives 0 on the left and about 1.414 times `gain` on the right.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    // sqrt(2) keeps a centred sound at the level it was rendered at.
    const float left = gain * std::cos(angle) * std::numbers::sqrt2_v<float>;
    const float right = gain * std::sin(angle) * std::numbers::sqrt2_v<float>;
    std::int64_t frame = Wrap(startFrame);
    std::size_t i = 0;
    while (i < mono.size()) {
        const std::int64_t base = frame < _frames ? 0 : _frames;
        // Stops the run at the end of its half. With 100 frames, 30 samples starting at 90 split
        // into 10 and 20; the 20 go to frame 0, or to the start of the spill if that is kept.
        const std::size_t run = std::min<std::size_t>(
            mono.size() - i, static_cast<std::size_t>(base + _frames - frame));
        float* out = Lane(frame, static_cast<std::int64_t>(run));
        for (std::size_t j = 0; j < run; ++j) {
            out[j * 2] += mono[i + j] * left;
            out[j * 2 + 1] += mono[i + j] * right;
        }
        i += run;
        frame = Wrap(frame + static_cast<std::int64_t>(run));
    }
}

void LoopBuffer::AddStereo(std::int64_t startFrame, std::span<const float> stereo, float gain) {
    std::int64_t frame = Wrap(startFrame);
    const std::size_t frames = stereo.size() / 2;
    std::size_t i = 0;
    while (i < frames) {
        const std::int64_t base = frame < _frames ? 0 : _frames;
        const std::size_t run =
            std::min<std::size_t>(frames - i, static_cast<std::size_t>(base + _frames - frame));
        float* out = Lane(frame, static_cast<std::int64_t>(run));
        for (std::size_t j = 0; j < run * 2; ++j) {
            out[j] += stereo[i * 2 + j] * gain;
        }
        i += run;
        frame = Wrap(frame + static_cast<std::int64_t>(run));
    }
}

// Looks at the clip itself and leaves the spill out, as Scale does.
float LoopBuffer::Peak() const {
    float peak = 0.0f;
    for (float s : _samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

void LoopBuffer::Scale(float gain) {
    for (float& s : _samples) {
        s *= gain;
    }
}

}  // namespace content::synth
