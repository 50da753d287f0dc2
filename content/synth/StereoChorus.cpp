/*
 * Feeds one filtered mono signal into a ring of samples and reads it back at two moving delays,
 * one per side. Each call to Process writes a sample, reads both sides, then moves the delays
 * along a straight glide that is aimed anew every few frames. The frame counter wraps with the
 * clip, which ties the sway to the position in it.
 */
#include "content/synth/StereoChorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::synth {

namespace {

constexpr float LeftMs = 7.0f;
constexpr float RightMs = 11.0f;
constexpr float DepthMs = 2.0f;
constexpr float LowCutHz = 250.0f;
// The sway is worked out every few frames and glides in between: cheap, and still smooth.
constexpr int SwayStride = 16;

}  // namespace

// The turns are rounded to a whole number, at least one: 96000 frames at 48 kHz and 0.45 Hz give
// 0.9, so one turn.
StereoChorus::StereoChorus(float sampleRate, std::int64_t periodFrames, float rateHz)
    : _lowCut(LowCutHz, 0.7071f, sampleRate),
      _period(std::max<std::int64_t>(1, periodFrames)),
      _turns(std::max(1.0, std::round(rateHz * static_cast<double>(_period) / sampleRate))),
      _baseLeft(LeftMs * 0.001f * sampleRate),
      _baseRight(RightMs * 0.001f * sampleRate),
      _depth(DepthMs * 0.001f * sampleRate) {
    UpdateSway();
}

// The second modulo brings negative frames into range: -1 with a period of 1000 becomes 999. The
// delay line and filter keep their contents.
void StereoChorus::Seek(std::int64_t frame) {
    _frame = ((frame % _period) + _period) % _period;
    UpdateSway();
}

void StereoChorus::UpdateSway() {
    // Where the delays stand now and SwayStride frames on: the two sides a quarter turn apart,
    // so they never move together.
    const auto at = [&](std::int64_t frame, double offset) {
        const double turn = _turns * static_cast<double>(frame % _period) / _period + offset;
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * turn));
    };
    const std::int64_t next = _frame + SwayStride;
    const float left = _baseLeft + _depth * at(_frame, 0.0);
    const float right = _baseRight + _depth * at(_frame, 0.25);
    _stepLeft = (_baseLeft + _depth * at(next, 0.0) - left) / SwayStride;
    _stepRight = (_baseRight + _depth * at(next, 0.25) - right) / SwayStride;
    _delayLeft = left;
    _delayRight = right;
}

float StereoChorus::Read(float delayFrames) const {
    const int whole = static_cast<int>(delayFrames);
    const float part = delayFrames - static_cast<float>(whole);
    // Adding MemoryFrames keeps the index from going negative. A delay of 336.25 frames mixes 0.75
    // of the sample 336 back with 0.25 of the one before it.
    const int a = (_write - whole + MemoryFrames) % MemoryFrames;
    const int b = (a - 1 + MemoryFrames) % MemoryFrames;
    return _line[static_cast<std::size_t>(a)] * (1.0f - part) +
           _line[static_cast<std::size_t>(b)] * part;
}

void StereoChorus::Process(float inLeft, float inRight, float& outLeft, float& outRight) {
    _line[static_cast<std::size_t>(_write)] = _lowCut.Process(0.5f * (inLeft + inRight)).high;
    outLeft = Read(_delayLeft);
    outRight = Read(_delayRight);
    _write = (_write + 1) % MemoryFrames;
    if (++_frame == _period) {
        _frame = 0;
    }
    if (_frame % SwayStride == 0) {
        UpdateSway();
    } else {
        _delayLeft += _stepLeft;
        _delayRight += _stepRight;
    }
}

}  // namespace content::synth
