#pragma once

namespace engine {

// Shape of a tween's progress over time. Main thread or any thread: the curves are pure functions.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Maps linear progress t (0..1, clamped) to eased progress. Every curve gives 0 at 0 and 1 at 1;
// Back and Elastic leave 0..1 in between.
[[nodiscard]] float EvaluateEase(Ease ease, float t);

// Name of the curve as written in authored settings ("OutQuad"); "Unknown" for a bad value.
[[nodiscard]] const char* EaseName(Ease ease);

}  // namespace engine
