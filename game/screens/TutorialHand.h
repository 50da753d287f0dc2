#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Kivo::Runtime {

// The first-play hint of a stage: a hand that presses the sound to use, drags it to a free
// character and lets go, over and over while its object is active (the stage turns it on and
// off). Points are where the fingertip goes, in the parent's canvas units; the motion runs on
// game time. Needs a RectTransform and a UiImage on its object. Main thread only.
class TutorialHand : public engine::Component {
  public:
    engine::Vector2 from;  // the sound's button
    engine::Vector2 to;    // the character to drop it on
    // From the object's centre to the fingertip of its picture.
    engine::Vector2 tipOffset;

    // One gesture: appear, press, drag, let go, fade, pause.
    static constexpr float CycleSeconds = 2.2f;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Pose(float seconds);

    float _time = 0.0f;
};

}  // namespace Kivo::Runtime
