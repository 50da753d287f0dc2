#pragma once

#include "engine/core/Math.h"

namespace content::art::geometry {

// Where the parts of every character sit, in skeleton units (x right, y up, origin between the
// feet). One skeleton unit is one pixel of the part pictures. The whole character is about 330
// units tall and 300 wide.

inline constexpr engine::Vector2 kBodySize{170.0f, 150.0f};
inline constexpr engine::Vector2 kBodyOffset{0.0f, 75.0f};  // from the body bone (at the feet)
inline constexpr engine::Vector2 kNeck{0.0f, 140.0f};       // head bone, from the body bone
inline constexpr engine::Vector2 kHeadSize{220.0f, 200.0f};
inline constexpr engine::Vector2 kHeadOffset{0.0f, 90.0f};  // head centre from the head bone
inline constexpr engine::Vector2 kHeadRadii{104.0f, 94.0f};
inline constexpr engine::Vector2 kEyesSize{130.0f, 64.0f};
inline constexpr engine::Vector2 kEyesOffset{0.0f, 100.0f};  // from the head bone
inline constexpr engine::Vector2 kMouthBone{0.0f, 50.0f};    // from the head bone
inline constexpr engine::Vector2 kMouthSize{64.0f, 44.0f};
// Head accessory (headphones, goggles, hat): drawn around the head; its picture's centre is
// 20 units above the head centre.
inline constexpr engine::Vector2 kAccessorySize{280.0f, 280.0f};
inline constexpr engine::Vector2 kAccessoryOffset{0.0f, 110.0f};
// Scarf, on the body bone at the neck.
inline constexpr engine::Vector2 kScarfSize{200.0f, 90.0f};
inline constexpr engine::Vector2 kScarfOffset{0.0f, 128.0f};
// Arms hang from the shoulders; the picture's top centre is the shoulder.
inline constexpr engine::Vector2 kShoulderL{-78.0f, 105.0f};
inline constexpr engine::Vector2 kShoulderR{78.0f, 105.0f};
inline constexpr float kArmRestDegrees = 15.0f;  // outward from hanging straight down
inline constexpr engine::Vector2 kArmSize{56.0f, 112.0f};
inline constexpr engine::Vector2 kArmOffset{0.0f, -44.0f};  // picture centre from the shoulder
inline constexpr float kArmReach = 74.0f;                   // shoulder to hand centre
inline constexpr engine::Vector2 kPropSize{96.0f, 96.0f};
// The still picture of a whole character.
inline constexpr int kStillWidth = 320;
inline constexpr int kStillHeight = 360;

}  // namespace content::art::geometry
