#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/core/Math.h"

namespace engine {

// Drawing settings shared by the graphics (and renderers) that point at it: a tint multiplied
// into their colour and named values an effect may read. Share it by std::shared_ptr; a change
// shows on every user at the next frame. Main thread only.
class Material {
  public:
    explicit Material(std::string name = {}) : _name(std::move(name)) {}

    [[nodiscard]] const std::string& GetName() const { return _name; }
    [[nodiscard]] Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

    [[nodiscard]] float GetFloat(const std::string& key, float fallback = 0.0f) const {
        auto it = _floats.find(key);
        return it != _floats.end() ? it->second : fallback;
    }
    void SetFloat(const std::string& key, float value) { _floats[key] = value; }
    [[nodiscard]] bool HasFloat(const std::string& key) const { return _floats.contains(key); }

  private:
    std::string _name;
    Color _color = Color::White();
    std::map<std::string, float, std::less<>> _floats;
};

}  // namespace engine
