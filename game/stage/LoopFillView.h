#pragma once

// A screen that shows the loop's progress (the game screen). The screens sit above the stage,
// so the stage finds one among the registered panels through this interface. Main thread only.
class LoopFillView {
  public:
    virtual ~LoopFillView() = default;
    // Loop progress 0..1, on every timer update of the running loop.
    virtual void SetFillLoop(float fill) = 0;

  protected:
    LoopFillView() = default;
    LoopFillView(const LoopFillView&) = default;
    LoopFillView& operator=(const LoopFillView&) = default;
};
