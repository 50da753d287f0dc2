#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The MREC interstitial: the game's full-screen frame around the mediated MREC shown in the
// centre, with a 3 s countdown on real time and a close button after it. While it is up the
// time scale is 0. Nothing in the game opens it; authored content may. Main thread only.
class MrecIntertital : public engine::Component {
  public:
    // Authored (content/layouts/NativeAdLayouts): tmpTimer's parent is the countdown group.
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Text> tmpTimer;
    engine::Ref<engine::GameObject> goContent;
    // Sized around the MREC when the frame opens: 1080 wide, density x 300 + 100 high.
    engine::Ref<engine::RectTransform> rectContent;

    engine::Event<> OnPauseEvent;
    engine::Event<> OnUnpauseEvent;
    std::function<void()> ChangePanelAfterTurnOffAmobNativeInter;

    // Opens the frame; actionDone runs 0.1 s of game time after it closes.
    void ShowMrecIntertitial(std::function<void()> actionDone);
    // Closes the frame, as the close button does.
    void HandleNativeAdClicked() { Close(); }
    void Close();
    [[nodiscard]] bool IsShowing() const { return _isShowing; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ShowCloseButton(bool show);

    bool _isShowing = false;
    bool _isClosing = false;
    engine::TweenHandle _countdown;
    engine::ListenerId _closeListener = 0;
};
