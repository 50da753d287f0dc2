/*
 * Keeps one circular buffer per side with a shared index. Each call reads both old frames before
 * overwriting them, so a sample returns exactly delayFrames calls later, low-passed on the way in,
 * and then crosses sides at the feedback gain.
 */
#include "content/synth/EchoDelay.h"

#include <algorithm>

namespace content::synth {

EchoDelay::EchoDelay(int delayFrames, float feedback, float sampleRate)
    : _left(std::max(1, delayFrames), 0.0f),
      _right(std::max(1, delayFrames), 0.0f),
      _feedback(std::clamp(feedback, 0.0f, 0.9f)),
      _toneLeft(3500.0f, sampleRate),
      _toneRight(3500.0f, sampleRate) {}

void EchoDelay::Process(float inLeft, float inRight, float& outLeft, float& outRight) {
    outLeft = _left[_index];
    outRight = _right[_index];
    // Input enters on the left; each repeat crosses to the other side.
    _left[_index] = _toneLeft.LowPass((inLeft + inRight) * 0.5f + outRight * _feedback);
    // Needs outLeft as read above, before the left slot was overwritten.
    _right[_index] = _toneRight.LowPass(outLeft * _feedback);
    if (++_index == static_cast<int>(_left.size())) {
        _index = 0;
    }
}

}  // namespace content::synth
