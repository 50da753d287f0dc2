#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace services {

// The ad inspector on screen: the run's ad requests, fills, failures and shows (AdInspector's
// report), over everything but the toast, on its own canvas kept across scene changes:
//
//   AdInspector           Canvas (SortingOrder), AdInspectorOverlay
//     _panelInspector     dark plate over the top of the screen; takes no touches
//       _txtInspector     the report, refreshed twice a second of real time
//
// F9 toggles it on the desktop; the script command `ads show` / `ads hide` headless. Main thread
// only.
class AdInspectorOverlay : public engine::Component {
  public:
    static constexpr const char* ObjectName = "AdInspector";
    static constexpr const char* PanelName = "_panelInspector";
    static constexpr const char* LabelName = "_txtInspector";
    static constexpr int SortingOrder = 25000;
    // Entries listed under the summary.
    static constexpr int RecentEntries = 24;

    // Builds it on first use (needs a live Engine); the view starts hidden.
    static AdInspectorOverlay& Install();
    [[nodiscard]] static AdInspectorOverlay* Find();

    void SetVisible(bool visible);
    void Toggle() { SetVisible(!_visible); }
    [[nodiscard]] bool IsVisible() const { return _visible; }

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Refresh();

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _label;
    bool _visible = false;
    float _sinceRefresh = 0.0f;
};

}  // namespace services
