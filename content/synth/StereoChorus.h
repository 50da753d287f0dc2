#pragma once

#include <array>
#include <cstdint>

#include "content/synth/Filters.h"

namespace content::synth {

// Widens a sound that sits in the middle: the sound's mono sum above 250 Hz feeds two short
// delays, one per side (about 7 and 11 ms), each swaying by a couple of milliseconds. The two
// sides then differ, so the sound spreads out, while neither is inverted, so a mono fold-down
// keeps it (the comb the delays make with the dry sound keeps moving, so no pitch stays in a
// notch); the low end stays dry and in the middle, where delays this far apart would thin it. The
// sway runs a whole number of times over `periodFrames`, one clip: as a function of the frame
// within the clip, it is the same at every seam. Wet signal only. Any thread, one per clip.
class StereoChorus {
  public:
    // `rateHz` is a guide: the sway keeps as near to it as a whole number of turns per clip allows.
    StereoChorus(float sampleRate, std::int64_t periodFrames, float rateHz = 0.45f);

    // Where in the clip the next frame falls (frames, taken modulo the period).
    void Seek(std::int64_t frame);
    void Process(float inLeft, float inRight, float& outLeft, float& outRight);

    // Frames of input the delays remember (the low cut forgets within a few milliseconds): a
    // clip's start sounds as it does after a repeat once the clip before has been heard this long.
    static constexpr int MemoryFrames = 1024;

  private:
    float Read(float delayFrames) const;
    void UpdateSway();

    StateVariableFilter _lowCut;
    std::array<float, MemoryFrames> _line{};
    int _write = 0;
    std::int64_t _period;
    std::int64_t _frame = 0;
    double _turns;
    float _baseLeft, _baseRight, _depth;
    float _delayLeft = 0.0f, _delayRight = 0.0f;
    float _stepLeft = 0.0f, _stepRight = 0.0f;
};

}  // namespace content::synth
