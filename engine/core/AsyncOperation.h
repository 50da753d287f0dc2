#pragma once

#include <functional>
#include <vector>

namespace engine {

// Progress of a background scene load. Progress runs 0 -> 0.9 while the scene is prepared and
// holds at 0.9 while activation is not allowed; activation then builds the scene in a later
// frame, and progress becomes 1 and IsDone true. Main thread only.
class AsyncOperation {
  public:
    [[nodiscard]] float Progress() const { return _progress; }
    [[nodiscard]] bool IsDone() const { return _isDone; }
    [[nodiscard]] bool AllowSceneActivation() const { return _allowSceneActivation; }
    void SetAllowSceneActivation(bool allow) { _allowSceneActivation = allow; }
    // Runs once when the operation is done (at once when it already is).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

  private:
    friend class SceneManager;
    void Complete();

    float _progress = 0.0f;
    bool _isDone = false;
    bool _allowSceneActivation = true;
    std::vector<std::function<void(AsyncOperation&)>> _completed;
};

}  // namespace engine
