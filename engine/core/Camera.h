#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Looks at the world from its object's transform. Orthographic size is half the visible height
// in world units. Main thread only.
class Camera : public Component {
  public:
    // The first active and enabled camera of the loaded scenes, nullptr when none.
    [[nodiscard]] static Camera* Main();

    [[nodiscard]] Vector3 Position() const;
    [[nodiscard]] Vector3 Forward() const;

    [[nodiscard]] bool IsOrthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    [[nodiscard]] float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    [[nodiscard]] Color BackgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color color) { _backgroundColor = color; }
    [[nodiscard]] float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }

  private:
    bool _orthographic = true;
    float _orthographicSize = 5.0f;
    Color _backgroundColor = Color::Black();
    float _depth = 0.0f;
};

}  // namespace engine
