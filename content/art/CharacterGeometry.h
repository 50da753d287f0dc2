#pragma once

#include "engine/core/Math.h"

namespace content::art::geometry {

// Where the parts of every character sit, in skeleton units (x right, y up, origin between the
// feet). One skeleton unit is one pixel of the part pictures. The whole character is about 330
// units tall and 300 wide.

inline constexpr engine::Vector2 BodySize{170.0f, 150.0f};
inline constexpr engine::Vector2 BodyOffset{0.0f, 75.0f};  // from the body bone (at the feet)
inline constexpr engine::Vector2 Neck{0.0f, 140.0f};       // head bone, from the body bone
inline constexpr engine::Vector2 HeadSize{220.0f, 200.0f};
inline constexpr engine::Vector2 HeadOffset{0.0f, 90.0f};  // head centre from the head bone
inline constexpr engine::Vector2 HeadRadii{104.0f, 94.0f};
inline constexpr engine::Vector2 EyesSize{130.0f, 64.0f};
inline constexpr engine::Vector2 EyesOffset{0.0f, 100.0f};  // from the head bone
inline constexpr engine::Vector2 MouthBone{0.0f, 50.0f};    // from the head bone
inline constexpr engine::Vector2 MouthSize{64.0f, 44.0f};
// Head accessory (headphones, goggles, hat): drawn around the head; its picture's centre is
// 20 units above the head centre.
inline constexpr engine::Vector2 AccessorySize{280.0f, 280.0f};
inline constexpr engine::Vector2 AccessoryOffset{0.0f, 110.0f};
// Scarf, on the body bone at the neck.
inline constexpr engine::Vector2 ScarfSize{200.0f, 90.0f};
inline constexpr engine::Vector2 ScarfOffset{0.0f, 128.0f};
// Arms hang from the shoulders; the picture's top centre is the shoulder.
inline constexpr engine::Vector2 ShoulderL{-78.0f, 105.0f};
inline constexpr engine::Vector2 ShoulderR{78.0f, 105.0f};
inline constexpr float ArmRestDegrees = 15.0f;  // outward from hanging straight down
inline constexpr engine::Vector2 ArmSize{56.0f, 112.0f};
inline constexpr engine::Vector2 ArmOffset{0.0f, -44.0f};  // picture centre from the shoulder
inline constexpr float ArmReach = 74.0f;                   // shoulder to hand centre
inline constexpr engine::Vector2 PropSize{96.0f, 96.0f};
// The still picture of a whole character.
inline constexpr int StillWidth = 320;
inline constexpr int StillHeight = 360;

}  // namespace content::art::geometry
