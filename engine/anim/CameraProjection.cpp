/*
 * Builds a matrix that scales and shifts world points into output pixels, and maps pixels back
 * through the inverse of that same matrix, so both directions agree.
 */
#include "engine/anim/CameraProjection.h"

#include "engine/core/Camera.h"

namespace engine {

Matrix4x4 CameraProjection::WorldToScreen(const Camera& camera, int screenWidth, int screenHeight) {
    Matrix4x4 m;
    if (screenWidth <= 0 || screenHeight <= 0 || camera.OrthographicSize() <= 0.0f) {
        return m;
    }
    float pixelsPerUnit = static_cast<float>(screenHeight) / (2.0f * camera.OrthographicSize());
    Vector3 centre = camera.Position();
    m.m[0][0] = pixelsPerUnit;
    // At 1920x1080 and orthographic size 5 a unit is 108 pixels; with the camera at x 2 the shift
    // is 960 - 216 = 744, so world x 2 lands on 960.
    m.m[0][3] = static_cast<float>(screenWidth) * 0.5f - centre.x * pixelsPerUnit;
    m.m[1][1] = -pixelsPerUnit;
    m.m[1][3] = static_cast<float>(screenHeight) * 0.5f + centre.y * pixelsPerUnit;
    return m;
}

Vector2 CameraProjection::ScreenToWorld(const Camera& camera, int screenWidth, int screenHeight,
                                        Vector2 pixel) {
    return WorldToScreen(camera, screenWidth, screenHeight)
        .Inverse()
        .MultiplyPoint(Vector3{pixel.x, pixel.y, 0.0f})
        .XY();
}

}  // namespace engine
