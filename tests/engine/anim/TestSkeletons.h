#pragma once

#include <memory>

#include "engine/anim/SkeletonDataBuilder.h"

namespace kivo::test {

// A two-bone character: "root" at the origin, "arm" 2 units up; slot "body" on root and "arm"
// on arm. Skins "0" (grey body) and "0_white" (white body); the arm's attachment only lives in
// the default skin. Animations:
//   raise  1 s: arm held at +90 degrees
//   wave   1 s: arm 0 -> 60 degrees linearly over the first half, then held
//   hop    1 s: root stepped up to y +1 at 0.5 s
//   blink  1 s: body slot shows nothing from 0.5 s
//   fade   1 s: body slot tinted red
inline std::shared_ptr<const engine::SkeletonData> MakeTestSkeleton() {
    using engine::Color;
    using engine::CurveType;
    using B = engine::SkeletonDataBuilder;
    return B("tester")
        .Bone("root")
        .Bone("arm", "root", 0.0f, 2.0f)
        .Slot("body", "root", "body")
        .Slot("arm", "arm", "arm")
        .Attach("0", "body", B::Rectangle("body", {2.0f, 2.0f}, Color::Gray()))
        .Attach("0_white", "body", B::Rectangle("body", {2.0f, 2.0f}, Color::White()))
        .Attach("arm", B::Rectangle("arm", {0.5f, 2.0f}, Color::Blue(), {0.0f, 1.0f}))
        .Animation("raise", 1.0f,
                   [](auto& a) {
                       a.Rotate("arm", {{0.0f, 90.0f}});
                   })
        .Animation("wave", 1.0f,
                   [](auto& a) {
                       a.Rotate("arm", {{0.0f, 0.0f}, {0.5f, 60.0f}});
                   })
        .Animation(
            "hop", 1.0f,
            [](auto& a) {
                a.Translate("root", {{0.0f, 0.0f, 0.0f, CurveType::Stepped}, {0.5f, 0.0f, 1.0f}});
            })
        .Animation("blink", 1.0f,
                   [](auto& a) {
                       a.Show("body", {{0.0f, "body"}, {0.5f, ""}});
                   })
        .Animation("fade", 1.0f,
                   [](auto& a) {
                       a.Tint("body", {{0.0f, Color::Red()}});
                   })
        .Build();
}

}  // namespace kivo::test
