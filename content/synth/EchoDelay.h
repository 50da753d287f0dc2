#pragma once

#include <vector>

#include "content/synth/Filters.h"

namespace content::synth {

// Ping-pong echo: repeats alternate between the sides and darken as they fade. Delay in
// frames (the synth passes whole grid steps), feedback 0..0.9. Wet signal only. Any thread.
class EchoDelay {
  public:
    EchoDelay(int delayFrames, float feedback, float sampleRate);

    void Process(float inLeft, float inRight, float& outLeft, float& outRight);

  private:
    std::vector<float> _left;
    std::vector<float> _right;
    int _index = 0;
    float _feedback;
    OnePoleFilter _toneLeft;
    OnePoleFilter _toneRight;
};

}  // namespace content::synth
