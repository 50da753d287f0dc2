#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace Kivo::Runtime {

// The in/out transition of a screen element (the RectTransform it sits on): a slide between
// an off-screen and an on-screen anchored position, optionally through an overshoot point, a
// scale between a start and an end scale through an overshoot, and a fade-in on show. Slides
// and scales run on real time, so they go on while game time is stopped; the text fade-in
// runs on game time. Durations in seconds, positions in canvas units. Main thread only.
class HieuUngChuyenMan : public engine::Component {
  public:
    // Authored on the element.
    bool isMoving = false;
    engine::Vector2 offScreenPosition;
    engine::Vector2 onScreenPosition;
    // T: the slide (and the fade) takes this long.
    float TimeToPerformEffects = 0.0f;
    // Bounce: the slide passes onScreenPosition * ParameterNhun first.
    bool IsNhun = false;
    float ParameterNhun = 1.0f;
    // Share (0..1) of T for the leg toward the overshoot point on show.
    float PercentTimeForNhun = 0.5f;
    bool isScale = false;
    engine::Vector3 StartScale = engine::Vector3::One();
    engine::Vector3 EndScale = engine::Vector3::One();
    float TimeToPerformEffectsScale = 0.0f;
    float ParameterScale = 1.2f;
    // Share (0..1) of the scale time for the first scale leg on show.
    float PercentTimeForScale = 0.5f;
    bool isFaded = false;
    engine::Ref<engine::UiImage> targetImage;
    engine::Ref<engine::Text> _txtColor;

    // Brings the element in. Each enabled part (slide, scale) calls onComplete when it is done,
    // so with both it runs twice and with neither never.
    void Show(std::function<void()> onComplete = nullptr);
    // Takes the element out from wherever it is, the same parts reversed, without a fade.
    void Hide(std::function<void()> onComplete = nullptr);

  private:
    engine::Routine FadeInText(float duration);
};

}  // namespace Kivo::Runtime
