/*
 * Checks the easing curves by calling EvaluateEase directly, with no tween involved. A table gives
 * the expected middle of each curve, and a second test compares In curves with their Out partners
 * away from the middle. The names are checked as exact strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

// One row per curve. A curve added to Ease is checked only once it has a row in the table below,
// as nothing here walks the enum itself.
struct EaseCase {
    Ease ease;
    float atHalf;  // value at t = 0.5
};

// Every curve starts at 0 and lands exactly on 1 so a finished tween shows its end value;
// the value at the middle tells the curves apart (and catches an In/Out mix-up).
const EaseCase EaseCases[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.29289f},      {Ease::OutSine, 0.70711f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.13397f},      {Ease::OutCirc, 0.86603f},
    {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.08770f},     {Ease::OutBack, 1.08770f},
    {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.23438f},    {Ease::OutBounce, 0.76563f},
    {Ease::InOutBounce, 0.5f},
};

TEST(EaseTest, EveryCurveRunsFromZeroToOneWithItsOwnShape) {
    for (const EaseCase& c : EaseCases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The ends are compared exactly, while the middle gets a tolerance because the table is
        // rounded to about five decimals.
        EXPECT_EQ(EvaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-4f);
        // Out of range progress is clamped rather than extrapolated.
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.0f);
        // Only the progress is clamped, not the result: InBack dips to -0.0877 and OutBack rises
        // to 1.0877 at the middle.
        EXPECT_EQ(EvaluateEase(c.ease, 1.5f), 1.0f);
    }
}

TEST(EaseTest, InAndOutCurvesMirrorEachOther) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InSine, Ease::OutSine},       {Ease::InQuad, Ease::OutQuad},
        {Ease::InCubic, Ease::OutCubic},     {Ease::InQuart, Ease::OutQuart},
        {Ease::InExpo, Ease::OutExpo},       {Ease::InBack, Ease::OutBack},
        {Ease::InElastic, Ease::OutElastic}, {Ease::InBounce, Ease::OutBounce},
    };
    for (const auto& [in, out] : pairs) {
        SCOPED_TRACE(std::string(EaseName(in)) + "/" + EaseName(out));
        for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) {
            // Out is In turned by half a turn. For InQuad at 0.3 the left side is 0.09; OutQuad at
            // 0.7 is 0.91, and 1 - 0.91 is 0.09 again.
            EXPECT_NEAR(EvaluateEase(in, t), 1.0f - EvaluateEase(out, 1.0f - t), 1e-5f);
        }
    }
}

TEST(EaseTest, NamesMatchTheAuthoredSpelling) {
    EXPECT_STREQ(EaseName(Ease::OutQuad), "OutQuad");
    EXPECT_STREQ(EaseName(Ease::InOutSine), "InOutSine");
    // A value outside the enum still gives a printable string.
    EXPECT_STREQ(EaseName(static_cast<Ease>(999)), "Unknown");
}

}  // namespace
}  // namespace engine
