#pragma once

#include <vector>

#include "content/art/LoudnessEnvelope.h"
#include "content/synth/ThemeSoundSpec.h"

namespace content::art {

// How a performer moves at one moment of its clip. Distances in skeleton units (the character
// is about 330 units tall), angles in degrees counter-clockwise, scales as factors.
struct DancePose {
    float bodyLift = 0.0f;  // up from the setup pose
    float bodyScaleX = 1.0f;
    float bodyScaleY = 1.0f;
    float bodyTilt = 0.0f;
    float headTilt = 0.0f;
    float mouthOpen = 0.0f;  // 0 closed .. 1 wide open
    float handL = 0.0f;      // negative raises the left arm
    float handR = 0.0f;      // positive raises the right arm
};

// The motion of one performer over one clip, derived from the clip's loudness: the body bounces
// on every onset (hardest for beats), voices open their mouths with the level, sustained sounds
// (pads, hums) sway slowly with it. Periodic over the clip: the pose at the end equals the pose
// at the start, so the looped animation never jumps. Plain value; any thread.
class Dance {
  public:
    // `beatSeconds` paces the sways (rounded so a whole number fits the clip). Throws
    // std::invalid_argument when the envelope has no duration.
    Dance(LoudnessEnvelope envelope, synth::Family family, double beatSeconds);

    [[nodiscard]] double Duration() const { return _envelope.durationSeconds; }
    [[nodiscard]] const LoudnessEnvelope& Envelope() const { return _envelope; }
    [[nodiscard]] synth::Family GetFamily() const { return _family; }
    // Long, even sounds with few onsets dance by swaying instead of bouncing.
    [[nodiscard]] bool IsSustained() const { return _sustained; }

    // 0..1 per onset bounce, peaking exactly at each onset.
    [[nodiscard]] float BounceAt(double seconds) const;
    [[nodiscard]] DancePose PoseAt(double seconds) const;

    // Times to key an animation at: every 1/60 s plus each onset and the moment its rise
    // starts, ascending, first 0 and last Duration().
    [[nodiscard]] std::vector<double> KeyTimes() const;

  private:
    LoudnessEnvelope _envelope;
    synth::Family _family;
    bool _sustained = false;
    double _swayPeriod = 1.0;
    float _amplitude = 0.0f;
    double _decay = 0.1;
};

}  // namespace content::art
