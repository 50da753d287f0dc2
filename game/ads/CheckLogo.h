#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Event.h"
#include "game/runtime/NativeAdHolder.h"

// Shows a native-ad holder's big image only for ads that bring no logo of their own: the group
// stays transparent, and 0.5 s of game time after each loaded ad it turns opaque when the
// holder's logo image is empty. Main thread only.
class CheckLogo : public engine::Component {
  public:
    // The holder it watches; found on the same object when not authored.
    engine::Ref<Kivo::Runtime::NativeAdHolder> nativeAdHolder;
    engine::Ref<engine::CanvasGroup> bigImgCanvasGrp;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnAdLoaded();
    [[nodiscard]] bool LogoHasPicture() const;
    void SetAlpha(float alpha);

    engine::ListenerId _loaded = 0;
};
