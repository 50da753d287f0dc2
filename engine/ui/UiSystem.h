#pragma once

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/render/RenderList.h"
#include "engine/ui/EventSystem.h"

namespace engine {

// Plugs the UI into an Engine: in the Input phase it applies the fed input (Input::BeginFrame)
// and delivers pointer events (its EventSystem). FrameList() draws every root canvas for a
// renderer (window or offscreen) to present, only in frames that ask for it. Make one after the
// Engine; it may outlive it. It resets Input when made. Main thread only.
class UiSystem {
  public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The live UI system (the last one made); nullptr when there is none.
    [[nodiscard]] static UiSystem* Current();

    [[nodiscard]] EventSystem& GetEventSystem() { return _eventSystem; }
    // The UI drawing of the current frame, in screen pixels of Screen's size: built by the first
    // call after each Engine::Tick and kept for the rest of that frame, so headless frames that
    // draw nothing never build it. After the engine is gone, the last list built.
    [[nodiscard]] const RenderList& FrameList();
    void SetClearColor(Color color) { _clearColor = color; }

    // Appends every root canvas, in sorting order, to `list` (no reset): graphics in hierarchy
    // order with canvas-group alpha applied and RectMask clipping pushed around their children.
    static void BuildRenderList(RenderList& list);

  private:
    Engine& _engine;
    std::uint64_t _engineSerial = 0;
    EventSystem _eventSystem;
    RenderList _frameList;
    Color _clearColor = Color::Black();
    PhaseHookId _inputHook = 0;
    std::int64_t _frameListFrame = -1;  // Time frameCount the list was built in
    UiSystem* _previous = nullptr;
};

}  // namespace engine
