/*
 * Feeds a mono sum of the input to four parallel damped combs per side, then passes each side's
 * sum through two all-passes in series. The delay lines persist between calls, so a tail carries
 * on into the next one. The two Process overloads share this state and can be mixed freely. Their
 * arithmetic is written out twice, so a change to one must be repeated in the other.
 */
#include "content/synth/Reverb.h"

#include <algorithm>

namespace content::synth {

namespace {

// Mutually prime lengths (at 44.1 kHz, scaled to the rate) so the echoes never line up.
constexpr std::array<int, 4> CombLengths{1116, 1277, 1422, 1557};
constexpr std::array<int, 2> AllPassLengths{556, 441};
// Extra length of every right-hand line in 44.1 kHz samples; as both sides get the same input,
// this is what makes them differ.
constexpr int StereoSpread = 23;

}  // namespace

// Feedback spans 0.7 to 0.98 for sizes 0..1, staying below 1 so that the combs die away.
Reverb::Reverb(float sampleRate, float size, float damping)
    : _feedback(0.7f + 0.28f * size), _damping(0.2f + 0.6f * damping) {
    const float scale = sampleRate / 44100.0f;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 4; ++i) {
            // Left combs occupy slots 0..3 and right ones 4..7. At 48 kHz the first pair comes to
            // 1214 and 1239 samples.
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
    // A one-pole low-pass inside the loop: each trip loses more treble, and a larger `_damping`
    // weights the old `store` more heavily.
    line.store = out * (1.0f - _damping) + line.store * _damping;
    line.data[line.index] = input + line.store * _feedback;
    if (++line.index == static_cast<int>(line.data.size())) {
        line.index = 0;
    }
    // Returns the sample as read, so new input is heard only after a full trip through the line.
    return out;
}

float Reverb::AllPass(Line& line, float input) {
    const float buffered = line.data[line.index];
    // The old sample must be read before this write, because the slot holds both the output and
    // the new input.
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

// `wet` needs room for two samples per whole frame of `stereo`.
void Reverb::Process(std::span<const float> stereo, std::span<float> wet) {
    // The lines' state in locals for the whole run: the compiler then keeps it in registers
    // (a write to a line's samples could otherwise be the line's own state), and the eight
    // combs' independent feedback loops overlap in the processor. The sums are Process's.
    std::array<float*, 8> combData{};
    std::array<int, 8> combSize{};
    std::array<int, 8> combIndex{};
    std::array<float, 8> combStore{};
    for (std::size_t i = 0; i < 8; ++i) {
        // These pointers reach into the vectors themselves, so samples are updated in place; only
        // the indices and stores are copies.
        combData[i] = _combs[i].data.data();
        combSize[i] = static_cast<int>(_combs[i].data.size());
        combIndex[i] = _combs[i].index;
        combStore[i] = _combs[i].store;
    }
    std::array<float*, 4> passData{};
    std::array<int, 4> passSize{};
    std::array<int, 4> passIndex{};
    for (std::size_t i = 0; i < 4; ++i) {
        passData[i] = _allPasses[i].data.data();
        passSize[i] = static_cast<int>(_allPasses[i].data.size());
        passIndex[i] = _allPasses[i].index;
    }
    const float keep = 1.0f - _damping;
    const float damping = _damping;
    const float feedback = _feedback;
    // Repeats Comb on the local copies, with the same order of operations so that rounding agrees
    // too.
    auto comb = [&](std::size_t i, float input) {
        const float out = combData[i][combIndex[i]];
        combStore[i] = out * keep + combStore[i] * damping;
        combData[i][combIndex[i]] = input + combStore[i] * feedback;
        if (++combIndex[i] == combSize[i]) {
            combIndex[i] = 0;
        }
        return out;
    };
    // Repeats AllPass in the same way.
    auto allPass = [&](std::size_t i, float input) {
        const float buffered = passData[i][passIndex[i]];
        passData[i][passIndex[i]] = input + buffered * 0.5f;
        if (++passIndex[i] == passSize[i]) {
            passIndex[i] = 0;
        }
        return buffered - input;
    };
    const std::size_t frames = stereo.size() / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        const float input = (stereo[f * 2] + stereo[f * 2 + 1]) * 0.015f;
        float left = 0.0f;
        float right = 0.0f;
        for (std::size_t i = 0; i < 4; ++i) {
            left += comb(i, input);
            right += comb(4 + i, input);
        }
        for (std::size_t i = 0; i < 2; ++i) {
            left = allPass(i, left);
            right = allPass(2 + i, right);
        }
        wet[f * 2] = left;
        wet[f * 2 + 1] = right;
    }
    // Puts the positions and filter states back; without this the next call would resume at stale
    // places in lines that have already moved on.
    for (std::size_t i = 0; i < 8; ++i) {
        _combs[i].index = combIndex[i];
        _combs[i].store = combStore[i];
    }
    // The all-passes make no use of `store`, so the index is enough.
    for (std::size_t i = 0; i < 4; ++i) {
        _allPasses[i].index = passIndex[i];
    }
}

}  // namespace content::synth
