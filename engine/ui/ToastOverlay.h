#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Text;

// The on-screen toast: short messages for the player, shown one after another over every
// screen, each for DisplaySeconds of real time (it runs while game time is stopped too).
// Messages come from Application::ShowToast (any thread); this view takes them on the main
// thread. Install() builds it once as its own top canvas, kept across scene changes:
//
//   Toast              Canvas (SortingOrder), ToastOverlay
//     _panelToast      dark rounded plate near the bottom of the screen, hidden when idle
//       _txtToast      the message, wrapped, centred
//
// Scripts and tests find the message at "Toast/_panelToast/_txtToast". The plate takes no
// touches. Sizes are in units of the 1080 x 1920 reference canvas, so it reads the same on any
// screen. Main thread only.
class ToastOverlay : public Component {
  public:
    static constexpr const char* ObjectName = "Toast";
    static constexpr const char* PanelName = "_panelToast";
    static constexpr const char* LabelName = "_txtToast";
    // How long one message stays, in seconds of real time.
    static constexpr float DisplaySeconds = 3.0f;
    // Over every screen, dialog and ad canvas.
    static constexpr int SortingOrder = 30000;
    // Messages waiting beyond this are dropped, oldest first.
    static constexpr std::size_t MaxQueued = 32;

    // The live overlay, built on first call (needs a live Engine).
    static ToastOverlay& Install();
    // The live overlay, or null before Install() (or after its object was destroyed).
    [[nodiscard]] static ToastOverlay* Find();

    [[nodiscard]] bool IsShowing() const { return _showing; }
    // The message on screen; empty when none shows.
    [[nodiscard]] const std::string& CurrentText() const { return _current; }
    // Messages waiting behind the one on screen.
    [[nodiscard]] std::size_t QueuedCount() const { return _queue.size(); }

  protected:
    void Awake() override;
    // After every Update, so a message posted this frame is drawn this frame.
    void LateUpdate() override;

  private:
    void Build();
    void Take();
    void ShowNext();

    Ref<GameObject> _panel;
    Ref<Text> _label;
    std::deque<std::string> _queue;
    std::string _current;
    bool _showing = false;
    float _shownFor = 0.0f;  // seconds of real time
};

}  // namespace engine
