#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Event.h"
#include "engine/ui/RectTransform.h"
#include "game/runtime/NativeAdHolder.h"

namespace Kivo::Runtime {

// Base of every screen and dialog. Every live panel sits in one registry, so code reaches a
// screen by its type alone (GetPanel<T>()), and every panel shows with the same fade-and-pop
// and hides with the same fade. A panel is showing exactly when its canvas group's alpha is 1;
// fades run on game time (seconds) and are never cancelled by a later Show or Hide: the one
// that completes last decides. A kind that overrides one Show adds `using KivoPanel::Show;` so
// the other stays callable on it. Main thread only.
class KivoPanel : public engine::Component {
  public:
    // Authored on the screen's layout. canvasGroup carries the visibility (when left empty the
    // group on the panel's own object is used); contentTrans, the body that pops in by scale,
    // may be empty; nativeAdHolders may be empty.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::RectTransform> contentTrans;
    std::vector<engine::Ref<NativeAdHolder>> nativeAdHolders;

    // Where GetPanel<T>() puts a panel it creates; empty: the top level of the scene.
    static engine::Ref<engine::Transform> parent;

    // The live panel whose run-time type is exactly T (a kind derived from T does not match),
    // the first registered; when there is none, a copy of the prefab "Panels/" + T's simple
    // name is built under `parent` and its T returned. Throws engine::ResourceError when no
    // such prefab is registered, or when it builds no T.
    template <class T>
    requires std::derived_from<T, KivoPanel>
    static T& GetPanel() {
        if (KivoPanel* found = FindExact(typeid(T))) {
            return static_cast<T&>(*found);
        }
        return static_cast<T&>(CreateFromTemplate(typeid(T)));
    }
    // The same by the simple name of the type ("GamePanel"): how folders below the screens
    // reach one without including its header. Throws as GetPanel<T>() does.
    static KivoPanel& GetPanel(std::string_view typeName);

    // Animated show: the body pops from 0.8 to 1 and the alpha fades from 0 to 1, both over
    // 0.15 s; touches and controls come on, and the native-ad views with them, only when the
    // fade completes.
    virtual void Show();
    // Instant show that takes touches at once and turns its controls on after
    // timeWaitInteract seconds of game time. Shows at alpha 0 while HiddenUI(true) holds.
    virtual void Show(float timeWaitInteract);
    // Animated hide: touches, controls and native-ad views go off at once, then the alpha fades
    // to 0 (and the body shrinks to 0.8) over 0.1 s; with isDestroy the panel leaves the
    // registry and its object is destroyed when the fade completes.
    virtual void Hide(bool isDestroy = false);

    // Alpha exactly 1: a panel in the middle of its fade-in is not showing.
    [[nodiscard]] bool IsShowing() const;

    // (De)activates the objects of this panel's native-ad views.
    void HideNative();
    void UnHideNative();
    // Does the same on every other registered panel that is showing; callers pass themselves.
    static void HideNativeOtherShowing(const KivoPanel& panel);
    static void UnHideNativeOtherShowing(const KivoPanel& panel);
    static void HideAllNative();
    static void UnHideAllNative();

    // Hide(false) on every registered panel that is showing (panels still fading in are left
    // alone), except those whose run-time type is listed.
    static void HideAll();
    static void HideAll(const std::vector<std::type_index>& panelExcept);

    // Hides the picture of the whole interface (shown panels keep taking touches) or brings
    // back exactly the panels it hid.
    static void HiddenUI(bool hiddenUI);
    [[nodiscard]] static bool IsHiddenCheat();

    // Every registered panel, in order of creation.
    [[nodiscard]] static std::vector<engine::Ref<KivoPanel>> RegisteredPanels();

  protected:
    // Registers the panel. A kind that overrides it must call this first.
    void Awake() override;
    // Listens to the native-ad views. A kind's own Start replaces it.
    void Start() override;
    void OnDestroy() override;

    // Listeners of the native-ad views: an ad loaded / failed to load.
    void N_Event_AdLoaded();
    void N_Event_AdFailed(const std::string& error);

  private:
    struct Subscription {
        engine::Ref<NativeAdHolder> holder;
        engine::ListenerId loaded = 0;
        engine::ListenerId failed = 0;
    };

    [[nodiscard]] static KivoPanel* FindExact(const std::type_info& type);
    static KivoPanel& CreateFromTemplate(const std::type_info& type);
    [[nodiscard]] static KivoPanel* FindNamed(std::string_view typeName);
    static KivoPanel& CreateFromTemplate(std::string_view typeName);
    // The registry of the running engine; a new engine starts with an empty one.
    static std::vector<engine::Ref<KivoPanel>>& Registry();
    static void Unregister(const KivoPanel& panel);
    void SetNativeActive(bool active);
    [[nodiscard]] float Alpha() const;

    static std::vector<engine::Ref<KivoPanel>> _panelUIs;
    static bool _isHiddenCheat;
    static unsigned long long _registryEngine;

    std::vector<Subscription> _subscriptions;
};

}  // namespace Kivo::Runtime
