#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// One state's motion: `length` seconds long, looping or held at its end, and a sampler that
// poses the animator's object (transform, mesh, sprite...) at a normalised time in 0..1.
struct AnimatorClip {
    float length = 1.0f;
    bool loop = true;
    std::function<void(GameObject& target, float normalizedTime)> sample;
};

// What the animator plays on a layer. normalizedTime counts loops: 2.25 is a quarter into the
// third run. An empty name and length 0 when nothing plays.
struct AnimatorStateInfo {
    std::string name;
    float length = 0.0f;
    float normalizedTime = 0.0f;
    bool loop = false;

    [[nodiscard]] bool IsName(std::string_view stateName) const { return name == stateName; }
};

// A small state machine for non-skeletal characters: named states each with a clip, bool
// parameters, and transitions taken when a bool has a given value. It runs on one layer (0) on
// game time, and samples the current state every Update. The first state added is the one it
// starts in. Main thread.
class Animator : public Component {
  public:
    // Adds or replaces a state.
    void AddState(std::string name, AnimatorClip clip);
    [[nodiscard]] bool HasState(std::string_view name) const;
    // Goes from `from` (empty: from any other state) to `to` at the next Update in which the
    // bool `parameter` equals `value`, starting `to` from its beginning.
    void AddTransition(std::string from, std::string to, std::string parameter, bool value);

    // Parameters need no declaring; one never set reads false.
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;

    // Switches to the state at `normalizedTime` (0: its start; 0.5: halfway) and poses it at
    // once. An unknown state or a layer other than 0 logs a warning and changes nothing.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    [[nodiscard]] AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;

    // Multiplies game time; 0 holds the pose.
    [[nodiscard]] float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

  protected:
    void Update() override;

  private:
    struct Transition {
        std::string from;
        std::string to;
        std::string parameter;
        bool value = true;
    };

    void Sample();

    std::vector<std::pair<std::string, AnimatorClip>> _states;
    std::vector<Transition> _transitions;
    std::map<std::string, bool, std::less<>> _bools;
    int _current = -1;
    float _time = 0.0f;  // seconds into the current state
    float _speed = 1.0f;
};

}  // namespace engine
