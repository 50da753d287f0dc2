#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera;

// Where an orthographic camera puts the world on the output: the camera's position is the
// centre of the screen, 2 x its orthographic size world units span the screen height, y runs
// up in the world and down on the screen. The camera's rotation is not used (the game looks
// straight down z). Sizes in pixels. Main thread.
class CameraProjection {
  public:
    CameraProjection() = delete;

    // World point -> output pixel. A non-positive size or orthographic size gives identity.
    [[nodiscard]] static Matrix4x4 WorldToScreen(const Camera& camera, int screenWidth,
                                                 int screenHeight);
    [[nodiscard]] static Vector2 ScreenToWorld(const Camera& camera, int screenWidth,
                                               int screenHeight, Vector2 pixel);
};

}  // namespace engine
