#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace services {

// The full-screen test ad of both simulated SDKs, drawn over the game on its own top canvas,
// kept across scene changes and hidden while no ad is up:
//
//   AdScreen            Canvas (SortingOrder), TestAdOverlay
//     _panelAd          full-screen plate; takes every touch while up
//       _txtAdFormat    "Interstitial", "Rewarded", "App Open"
//       _txtTestAd      "Test Ad"
//       _txtCountdown   whole seconds left ("5" ... "1"), then "Reward granted" (rewarded) or
//                       "Ad finished"
//       _btnAdAction    "Learn More": a click on the ad
//       _btnCloseAd     closes the ad (a rewarded ad closed before the end grants nothing)
//
// Scripts and tests tap "AdScreen/_panelAd/_btnCloseAd". The countdown runs on real time, so it
// goes on while game time is stopped. It only draws and forwards taps: AdSimulation decides.
// Main thread only.
class TestAdOverlay : public engine::Component {
  public:
    static constexpr const char* ObjectName = "AdScreen";
    static constexpr const char* PanelName = "_panelAd";
    static constexpr const char* FormatLabelName = "_txtAdFormat";
    static constexpr const char* TestAdLabelName = "_txtTestAd";
    static constexpr const char* CountdownLabelName = "_txtCountdown";
    static constexpr const char* ActionButtonName = "_btnAdAction";
    static constexpr const char* CloseButtonName = "_btnCloseAd";
    static constexpr const char* CloseButtonPath = "AdScreen/_panelAd/_btnCloseAd";
    // Over every screen and dialog, under the toast.
    static constexpr int SortingOrder = 20000;

    // The live overlay, built on first call (needs a live Engine).
    static TestAdOverlay& Install();
    [[nodiscard]] static TestAdOverlay* Find();

    // Shows the plate with the format's name and a countdown of `seconds` of real time.
    void Open(const std::string& formatName, double seconds, bool rewarded);
    void Close();
    // Ends the countdown now (as if its time had run out).
    void FinishCountdown();
    [[nodiscard]] bool IsOpen() const { return _open; }
    [[nodiscard]] double SecondsLeft() const { return _left; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Build();
    void ShowLeft();

    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _format;
    engine::Ref<engine::Text> _countdown;
    bool _open = false;
    bool _rewarded = false;
    bool _ended = false;
    double _left = 0.0;
};

}  // namespace services
