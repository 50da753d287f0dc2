#pragma once

#include "engine/core/Component.h"

namespace engine {

// Stacks the active child rects of its object from the top down, each at its own height, with
// `spacing` between them and `padding` inside the edges (canvas units), centred across the
// free width. With fitContentHeight its own height follows the stack, so a scroll view's
// content grows with its rows. Lays out in LateUpdate, before the frame is drawn, or at once
// through LayoutNow(). Main thread only.
class VerticalLayoutGroup : public Component {
  public:
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    [[nodiscard]] float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    [[nodiscard]] Padding GetPadding() const { return _padding; }
    void SetPadding(Padding padding) { _padding = padding; }
    [[nodiscard]] bool FitContentHeight() const { return _fitContentHeight; }
    void SetFitContentHeight(bool fit) { _fitContentHeight = fit; }

    void LayoutNow();

  protected:
    void LateUpdate() override { LayoutNow(); }

  private:
    float _spacing = 0.0f;
    Padding _padding;
    bool _fitContentHeight = false;
};

}  // namespace engine
