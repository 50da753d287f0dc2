#pragma once

#include <array>
#include <span>
#include <vector>

namespace content::synth {

// Small stereo room (four damped combs and two all-passes per side, slightly different
// lengths left and right for width). Wet signal only. Any thread, one instance per clip.
class Reverb {
  public:
    // `size` 0..1 sets the decay, `damping` 0..1 darkens the tail.
    Reverb(float sampleRate, float size, float damping);

    void Process(float inLeft, float inRight, float& outLeft, float& outRight);
    // The same for a run of interleaved stereo frames: `wet` (as long as `stereo`) gets what
    // Process would give frame by frame, bit for bit, faster (no call per frame, the lines'
    // state kept in registers).
    void Process(std::span<const float> stereo, std::span<float> wet);

  private:
    struct Line {
        std::vector<float> data;
        int index = 0;
        float store = 0.0f;
    };
    float Comb(Line& line, float input);
    static float AllPass(Line& line, float input);

    std::array<Line, 8> _combs;
    std::array<Line, 4> _allPasses;
    float _feedback;
    float _damping;
};

}  // namespace content::synth
