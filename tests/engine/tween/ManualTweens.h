#pragma once

#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"

namespace engine {

// A tween manager of its own, stepped by hand with exact frame times, so tween timing can be
// checked without an engine.
class ManualTweens : public ::testing::Test {
  protected:
    // `frames` frames of `seconds` each, on game and real time alike.
    void Step(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            manager.Update(seconds, seconds);
        }
    }
    void StepClocks(float gameSeconds, float realSeconds) {
        manager.Update(gameSeconds, realSeconds);
    }

    TweenManager manager;
    TweenManager::Installed installed{manager};
};

}  // namespace engine
