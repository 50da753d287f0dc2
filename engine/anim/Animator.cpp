/*
 * Runs a small state machine in which each state is a clip sampled through a callback. Update
 * either takes the first matching transition, in the order they were added, or advances the clock;
 * both ways end in Sample, which turns the clock into a position from 0 to 1. A changed bool takes
 * effect at the next Update, while Play switches and samples immediately.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/platform/Debug.h"
#include "engine/time/Time.h"

namespace engine {

void Animator::AddState(std::string name, AnimatorClip clip) {
    // Replacing a clip in place keeps the state's index, so `_current` still points at the same
    // name.
    for (auto& [existing, existingClip] : _states) {
        if (existing == name) {
            existingClip = std::move(clip);
            return;
        }
    }
    _states.emplace_back(std::move(name), std::move(clip));
    if (_current < 0) {
        _current = 0;
        _time = 0.0f;
    }
}

bool Animator::HasState(std::string_view name) const {
    for (const auto& [existing, clip] : _states) {
        if (existing == name) {
            return true;
        }
    }
    return false;
}

void Animator::AddTransition(std::string from, std::string to, std::string parameter, bool value) {
    _transitions.push_back({std::move(from), std::move(to), std::move(parameter), value});
}

void Animator::SetBool(std::string_view name, bool value) {
    _bools.insert_or_assign(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    // A parameter that was never set reads as false, so a transition waiting for false can match
    // without any SetBool.
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer != 0) {
        Debug::LogWarning("Animator on '" + GetGameObject().GetName() + "' has only layer 0, not " +
                          std::to_string(layer));
        return;
    }
    for (std::size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].first == stateName) {
            _current = static_cast<int>(i);
            _time = normalizedTime * _states[i].second.length;
            Sample();
            return;
        }
    }
    Debug::LogWarning("Animator on '" + GetGameObject().GetName() + "' has no state '" +
                      std::string(stateName) + "'");
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer != 0 || _current < 0) {
        return info;
    }
    const auto& [name, clip] = _states[static_cast<std::size_t>(_current)];
    info.name = name;
    info.length = clip.length;
    info.loop = clip.loop;
    // Not wrapped for looping states: a length of 2 at time 5 gives 2.5.
    info.normalizedTime = clip.length > 0.0f ? _time / clip.length : 0.0f;
    return info;
}

void Animator::Update() {
    if (_current < 0) {
        return;
    }
    const std::string& currentName = _states[static_cast<std::size_t>(_current)].first;
    for (const Transition& transition : _transitions) {
        // An empty `from` matches every state. Without the check that the target differs, such a
        // transition would restart its own target on each frame. An unknown target is passed over
        // here, before Play could warn about it.
        if ((transition.from.empty() || transition.from == currentName) &&
            transition.to != currentName && GetBool(transition.parameter) == transition.value &&
            HasState(transition.to)) {
            Play(transition.to, 0, 0.0f);
            return;
        }
    }
    _time += Time::DeltaTime() * _speed;
    Sample();
}

void Animator::Sample() {
    const AnimatorClip& clip = _states[static_cast<std::size_t>(_current)].second;
    if (!clip.sample) {
        return;
    }
    float normalized = clip.length > 0.0f ? _time / clip.length : 1.0f;
    if (clip.loop) {
        // Subtracting the floor also wraps backward play: -0.25 becomes 0.75. At exactly 1 a
        // looping clip is back at 0, while one that does not loop holds its end.
        normalized -= std::floor(normalized);
    } else {
        normalized = normalized < 0.0f ? 0.0f : (normalized > 1.0f ? 1.0f : normalized);
    }
    clip.sample(GetGameObject(), normalized);
}

}  // namespace engine
