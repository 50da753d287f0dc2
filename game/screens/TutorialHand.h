#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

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
    // The icon to drag, which beats gently while the hint shows so the eye finds it first;
    // back to its own scale when the hint goes. May be none.
    engine::Ref<engine::RectTransform> pulse;

    // One gesture: appear, press, drag, let go, fade, pause.
    static constexpr float CycleSeconds = 2.2f;
    // The icon's pulse: two beats a gesture, up to this much larger.
    static constexpr float PulseGrowth = 0.14f;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Pose(float seconds);

    float _time = 0.0f;
    engine::Vector3 _pulseRest{1.0f, 1.0f, 1.0f};
};

}  // namespace Kivo::Runtime
