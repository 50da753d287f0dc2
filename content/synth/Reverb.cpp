#include "content/synth/Reverb.h"

namespace content::synth {

namespace {

// Mutually prime lengths (at 44.1 kHz, scaled to the rate) so the echoes never line up.
constexpr std::array<int, 4> CombLengths{1116, 1277, 1422, 1557};
constexpr std::array<int, 2> AllPassLengths{556, 441};
constexpr int StereoSpread = 23;

}  // namespace

Reverb::Reverb(float sampleRate, float size, float damping)
    : _feedback(0.7f + 0.28f * size), _damping(0.2f + 0.6f * damping) {
    const float scale = sampleRate / 44100.0f;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 4; ++i) {
            _combs[side * 4 + i].data.assign(
                static_cast<int>((CombLengths[i] + side * StereoSpread) * scale), 0.0f);
        }
        for (int i = 0; i < 2; ++i) {
            _allPasses[side * 2 + i].data.assign(
                static_cast<int>((AllPassLengths[i] + side * StereoSpread) * scale), 0.0f);
        }
    }
}

float Reverb::Comb(Line& line, float input) {
    const float out = line.data[line.index];
    line.store = out * (1.0f - _damping) + line.store * _damping;
    line.data[line.index] = input + line.store * _feedback;
    if (++line.index == static_cast<int>(line.data.size())) {
        line.index = 0;
    }
    return out;
}

float Reverb::AllPass(Line& line, float input) {
    const float buffered = line.data[line.index];
    line.data[line.index] = input + buffered * 0.5f;
    if (++line.index == static_cast<int>(line.data.size())) {
        line.index = 0;
    }
    return buffered - input;
}

void Reverb::Process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const float input = (inLeft + inRight) * 0.015f;
    float left = 0.0f;
    float right = 0.0f;
    for (int i = 0; i < 4; ++i) {
        left += Comb(_combs[i], input);
        right += Comb(_combs[4 + i], input);
    }
    for (int i = 0; i < 2; ++i) {
        left = AllPass(_allPasses[i], left);
        right = AllPass(_allPasses[2 + i], right);
    }
    outLeft = left;
    outRight = right;
}

}  // namespace content::synth
