/*
 * Switches a native ad's big image on or off by whether the ad brought a logo. Awake finds the
 * holder, subscribes to its AdLoaded event and starts with the image transparent; OnAdLoaded then
 * hides it again for each ad and decides after a short wait. The listener id kept in _loaded lets
 * OnDestroy unsubscribe.
 */
#include "game/ads/CheckLogo.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "game/runtime/DelayedActionExtensions.h"

void CheckLogo::Awake() {
    if (!nativeAdHolder) {
        if (auto* found = GetComponent<Kivo::Runtime::NativeAdHolder>()) {
            nativeAdHolder = *found;
            engine::Debug::Log(nativeAdHolder
                                   ? "CheckLogo: native ad holder assigned at run time"
                                   : "CheckLogo: native ad holder could not be assigned");
        } else {
            engine::Debug::LogWarning(
                "CheckLogo: no native ad holder; assign one or put one on this object");
        }
    }
    if (Kivo::Runtime::NativeAdHolder* holder = nativeAdHolder.Get()) {
        const engine::Ref<CheckLogo> self(*this);
        _loaded = holder->AdLoaded.AddListener([self] {
            if (CheckLogo* live = self.Get()) {
                live->OnAdLoaded();
            }
        });
        // A picture left in the logo from the scene would make LogoHasPicture true for an ad
        // without a logo.
        if (engine::RawImage* logo = holder->logoImage.Get(); logo && logo->GetTexture()) {
            logo->SetTexture(engine::Texture());
        }
    }
    SetAlpha(0.0f);
}

void CheckLogo::OnDestroy() {
    if (Kivo::Runtime::NativeAdHolder* holder = nativeAdHolder.Get()) {
        holder->AdLoaded.RemoveListener(_loaded);
    }
}

bool CheckLogo::LogoHasPicture() const {
    const Kivo::Runtime::NativeAdHolder* holder = nativeAdHolder.Get();
    const engine::RawImage* logo = holder ? holder->logoImage.Get() : nullptr;
    return logo && logo->GetTexture();
}

void CheckLogo::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = bigImgCanvasGrp.Get()) {
        group->SetAlpha(alpha);
    }
}

void CheckLogo::OnAdLoaded() {
    SetAlpha(0.0f);
    const engine::Ref<CheckLogo> self(*this);
    // The logo is looked at only after the wait, so one that arrives 0.3 s after the event still
    // keeps the image hidden. Being game time, the wait stands still while the time scale is 0.
    Kivo::Runtime::DelayedActionExtensions::ActionWaitTime(*this, 0.5f, [self] {
        CheckLogo* live = self.Get();
        if (!live || live->LogoHasPicture()) {
            return;
        }
        live->SetAlpha(1.0f);
        // Alpha alone shows nothing on an inactive object.
        if (engine::CanvasGroup* group = live->bigImgCanvasGrp.Get()) {
            if (!group->GetGameObject().ActiveSelf()) {
                group->GetGameObject().SetActive(true);
            }
        }
    });
}
