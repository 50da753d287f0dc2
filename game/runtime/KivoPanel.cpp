/*
 * Keeps the live panels in one static registry and drives their visibility through the canvas
 * group's alpha. Awake adds a panel, OnDestroy or a destroying Hide takes it out, and GetPanel
 * searches the list before it builds a copy from a prefab. The animated Show and Hide start tweens
 * and leave the final state to their completion callbacks, which hold Refs and test them first, so
 * a panel destroyed in mid-fade is skipped. HideAll and the native-ad calls that span panels pick
 * their targets through IsShowing and so pass over a panel whose alpha is not exactly 1.
 */
#include "game/runtime/KivoPanel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Debug.h"
#include "engine/tween/Tween.h"
#include "game/runtime/DelayedActionExtensions.h"

namespace Kivo::Runtime {

namespace {

constexpr float ShowSeconds = 0.15f;
constexpr float HideSeconds = 0.1f;
constexpr float PoppedOutScale = 0.8f;

}  // namespace

engine::Ref<engine::Transform> KivoPanel::parent;
std::vector<engine::Ref<KivoPanel>> KivoPanel::_panelUIs;
bool KivoPanel::_isHiddenCheat = false;
unsigned long long KivoPanel::_registryEngine = 0;

// Compares the running engine's serial with the one the statics were last used under, and on a
// mismatch resets the list and the hidden flag together. Code that touches either must come
// through here first.
std::vector<engine::Ref<KivoPanel>>& KivoPanel::Registry() {
    // Panels of an engine that is gone read null; a new game starts with a clean slate.
    const auto serial = engine::Engine::Current().Serial();
    if (serial != _registryEngine) {
        _registryEngine = serial;
        _panelUIs.clear();
        _isHiddenCheat = false;
    }
    return _panelUIs;
}

// Returns a copy, so the loops that walk it stay valid even if a panel registers or leaves
// meanwhile.
std::vector<engine::Ref<KivoPanel>> KivoPanel::RegisteredPanels() {
    return Registry();
}

bool KivoPanel::IsHiddenCheat() {
    // Called for its reset alone: without it a flag set under an earlier engine would still be
    // read here.
    Registry();
    return _isHiddenCheat;
}

// A panel that is no longer listed is left alone. That case is normal: a destroying Hide
// unregisters the panel first, and its OnDestroy then comes here again.
void KivoPanel::Unregister(const KivoPanel& panel) {
    auto& registry = Registry();
    const engine::Ref<KivoPanel> self(const_cast<KivoPanel&>(panel));
    auto it = std::find(registry.begin(), registry.end(), self);
    if (it != registry.end()) {
        registry.erase(it);
    }
}

KivoPanel* KivoPanel::FindExact(const std::type_info& type) {
    for (const auto& ref : Registry()) {
        KivoPanel* panel = ref.Get();
        // typeid of the dereferenced pointer gives the run-time type. This exact match is what
        // makes the static_cast in GetPanel<T>() valid.
        if (panel != nullptr && typeid(*panel) == type) {
            return panel;
        }
    }
    return nullptr;
}

// Registers nothing itself; that is left to the Awake of the new panel. The wanted component may
// sit below the root, so the children are searched too.
KivoPanel& KivoPanel::CreateFromTemplate(const std::type_info& type) {
    const std::string name = engine::SimpleTypeName(type);
    const std::string path = "Panels/" + name;
    engine::GameObject& root = engine::Resources::Instantiate(path, parent.Get());
    for (KivoPanel* panel : root.GetComponentsInChildren<KivoPanel>(true)) {
        if (typeid(*panel) == type) {
            return *panel;
        }
    }
    // The useless copy is removed before the throw, so a failed request leaves no stray screen in
    // the scene.
    engine::Object::DestroyImmediate(root);
    throw engine::ResourceError("The prefab \"" + path + "\" holds no " + name +
                                "; give the root of that screen a " + name + " component");
}

KivoPanel& KivoPanel::GetPanel(std::string_view typeName) {
    if (KivoPanel* found = FindNamed(typeName)) {
        return *found;
    }
    return CreateFromTemplate(typeName);
}

KivoPanel* KivoPanel::FindNamed(std::string_view typeName) {
    for (const auto& ref : Registry()) {
        KivoPanel* panel = ref.Get();
        if (panel != nullptr && engine::SimpleTypeName(typeid(*panel)) == typeName) {
            return panel;
        }
    }
    return nullptr;
}

// The name serves twice: "GamePanel" loads "Panels/GamePanel" and then picks the first panel in
// the copy whose simple type name is GamePanel.
KivoPanel& KivoPanel::CreateFromTemplate(std::string_view typeName) {
    const std::string name(typeName);
    const std::string path = "Panels/" + name;
    engine::GameObject& root = engine::Resources::Instantiate(path, parent.Get());
    for (KivoPanel* panel : root.GetComponentsInChildren<KivoPanel>(true)) {
        if (engine::SimpleTypeName(typeid(*panel)) == name) {
            return *panel;
        }
    }
    engine::Object::DestroyImmediate(root);
    throw engine::ResourceError("The prefab \"" + path + "\" holds no " + name +
                                "; give the root of that screen a " + name + " component");
}

void KivoPanel::Awake() {
    // An authored group wins; the lookup only fills an empty reference.
    if (!canvasGroup) {
        canvasGroup = GetComponent<engine::CanvasGroup>();
    }
    Registry().push_back(engine::Ref<KivoPanel>(*this));
}

void KivoPanel::Start() {
    for (const auto& ref : nativeAdHolders) {
        NativeAdHolder* holder = ref.Get();
        if (holder == nullptr) {
            continue;
        }
        // The listeners capture a Ref instead of this, so an event raised after the panel is gone
        // finds null and does nothing. Their ids are stored with the holder so that OnDestroy can
        // remove exactly these two.
        const engine::Ref<KivoPanel> self(*this);
        Subscription subscription;
        subscription.holder = ref;
        subscription.loaded = holder->AdLoaded.AddListener([self] {
            if (KivoPanel* panel = self.Get()) {
                panel->N_Event_AdLoaded();
            }
        });
        subscription.failed = holder->AdFailedToLoad.AddListener([self](std::string error) {
            if (KivoPanel* panel = self.Get()) {
                panel->N_Event_AdFailed(error);
            }
        });
        _subscriptions.push_back(subscription);
    }
}

void KivoPanel::OnDestroy() {
    Unregister(*this);
    for (const auto& subscription : _subscriptions) {
        if (NativeAdHolder* holder = subscription.holder.Get()) {
            holder->AdLoaded.RemoveListener(subscription.loaded);
            holder->AdFailedToLoad.RemoveListener(subscription.failed);
        }
    }
    _subscriptions.clear();
}

void KivoPanel::N_Event_AdLoaded() {
    engine::Debug::LogError("Immersive native ad loaded");
}

void KivoPanel::N_Event_AdFailed(const std::string& error) {
    engine::Debug::LogError("Immersive native ad failed to load");
    engine::Debug::LogError(error);
}

float KivoPanel::Alpha() const {
    const engine::CanvasGroup* group = canvasGroup.Get();
    // A panel without a group counts as fully transparent.
    return group != nullptr ? group->Alpha() : 0.0f;
}

bool KivoPanel::IsShowing() const {
    // The exact comparison holds because both Show overloads and HiddenUI write the literal 1.0f
    // themselves.
    return canvasGroup && Alpha() == 1.0f;
}

void KivoPanel::Show() {
    if (engine::RectTransform* content = contentTrans.Get()) {
        // The tween is given only an end value, so the starting scale has to be set by hand first.
        content->SetLocalScale(engine::Vector3::One() * PoppedOutScale);
        engine::Tween::Scale(*content, 1.0f, ShowSeconds);
    }
    const engine::Ref<engine::CanvasGroup> group = canvasGroup;
    const engine::Ref<KivoPanel> self(*this);
    engine::Tween::Value(0.0f, 1.0f, ShowSeconds,
                         [group](float alpha) {
                             if (auto* live = group.Get()) {
                                 live->SetAlpha(alpha);
                             }
                         })
        .SetTarget(*this)
        .OnComplete([self] {
            KivoPanel* panel = self.Get();
            if (panel == nullptr) {
                return;
            }
            if (auto* live = panel->canvasGroup.Get()) {
                // Written once more so that the alpha ends at exactly 1, which IsShowing tests
                // for.
                live->SetAlpha(1.0f);
                live->SetBlocksRaycasts(true);
                live->SetInteractable(true);
            }
            panel->SetNativeActive(true);
        });
}

void KivoPanel::Show(float timeWaitInteract) {
    engine::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) {
        return;
    }
    // Under the hidden flag the panel gets alpha 0 yet still blocks raycasts; HiddenUI(false)
    // recognises the panels to bring back by that pair.
    group->SetAlpha(IsHiddenCheat() ? 0.0f : 1.0f);
    group->SetBlocksRaycasts(true);
    const engine::Ref<engine::CanvasGroup> delayed = canvasGroup;
    DelayedActionExtensions::ActionWaitTime(*this, timeWaitInteract, [delayed] {
        if (auto* live = delayed.Get()) {
            live->SetInteractable(true);
        }
    });
}

void KivoPanel::Hide(bool isDestroy) {
    if (auto* group = canvasGroup.Get()) {
        // Input goes off before the fade starts, so a second tap cannot reach the controls during
        // it. Raycasts being off also tells HiddenUI that this panel was really put away.
        group->SetBlocksRaycasts(false);
        group->SetInteractable(false);
    }
    if (engine::RectTransform* content = contentTrans.Get()) {
        engine::Tween::Scale(*content, PoppedOutScale, HideSeconds);
    }
    SetNativeActive(false);
    const engine::Ref<engine::CanvasGroup> group = canvasGroup;
    const engine::Ref<KivoPanel> self(*this);
    engine::Tween::Value(1.0f, 0.0f, HideSeconds,
                         [group](float alpha) {
                             if (auto* live = group.Get()) {
                                 live->SetAlpha(alpha);
                             }
                         })
        .SetTarget(*this)
        .OnComplete([self, isDestroy] {
            KivoPanel* panel = self.Get();
            if (panel == nullptr) {
                return;
            }
            // Without isDestroy the panel stays registered at alpha 0, so the next GetPanel finds
            // it again and builds no new copy.
            if (!isDestroy) {
                if (auto* live = panel->canvasGroup.Get()) {
                    live->SetAlpha(0.0f);
                }
                return;
            }
            // Leaves the registry before the destruction is requested, so no GetPanel call in
            // between can return the dying panel.
            Unregister(*panel);
            engine::Object::Destroy(panel->GetGameObject());
        });
}

void KivoPanel::SetNativeActive(bool active) {
    for (const auto& ref : nativeAdHolders) {
        if (NativeAdHolder* holder = ref.Get()) {
            holder->GetGameObject().SetActive(active);
        }
    }
}

void KivoPanel::HideNative() {
    SetNativeActive(false);
}

void KivoPanel::UnHideNative() {
    SetNativeActive(true);
}

void KivoPanel::HideNativeOtherShowing(const KivoPanel& panel) {
    for (const auto& ref : RegisteredPanels()) {
        KivoPanel* other = ref.Get();
        if (other != nullptr && other != &panel && other->IsShowing()) {
            other->HideNative();
        }
    }
}

void KivoPanel::UnHideNativeOtherShowing(const KivoPanel& panel) {
    for (const auto& ref : RegisteredPanels()) {
        KivoPanel* other = ref.Get();
        // The IsShowing test keeps ads from being switched on for a panel that is itself hidden.
        if (other != nullptr && other != &panel && other->IsShowing()) {
            other->UnHideNative();
        }
    }
}

void KivoPanel::HideAllNative() {
    for (const auto& ref : RegisteredPanels()) {
        KivoPanel* panel = ref.Get();
        if (panel != nullptr && panel->IsShowing()) {
            panel->HideNative();
        }
    }
}

void KivoPanel::UnHideAllNative() {
    for (const auto& ref : RegisteredPanels()) {
        KivoPanel* panel = ref.Get();
        if (panel != nullptr && panel->IsShowing()) {
            panel->UnHideNative();
        }
    }
}

void KivoPanel::HideAll() {
    HideAll({});
}

void KivoPanel::HideAll(const std::vector<std::type_index>& panelExcept) {
    auto& registry = Registry();
    // By index: a kind's Hide may touch the registry while the walk goes on.
    for (std::size_t i = 0; i < registry.size(); ++i) {
        KivoPanel* panel = registry[i].Get();
        if (panel == nullptr || !panel->IsShowing()) {
            continue;
        }
        const std::type_index type(typeid(*panel));
        // Exact run-time types are compared: listing a base kind does not spare the kinds derived
        // from it.
        if (std::find(panelExcept.begin(), panelExcept.end(), type) != panelExcept.end()) {
            continue;
        }
        panel->Hide(false);
    }
}

void KivoPanel::HiddenUI(bool hiddenUI) {
    // Must run before the flag is written: on the first call under a new engine the reset would
    // otherwise wipe the value just set.
    Registry();
    _isHiddenCheat = hiddenUI;
    for (const auto& ref : RegisteredPanels()) {
        engine::CanvasGroup* group = ref ? ref->canvasGroup.Get() : nullptr;
        if (group == nullptr) {
            continue;
        }
        // Hiding turns alpha 1 into 0 and leaves raycasts on. Bringing back looks for alpha 0 with
        // raycasts still on: a panel masked here returns to 1, while one put away by Hide has
        // raycasts off and stays hidden. A panel in mid-fade, say at 0.4, is left alone in both
        // directions.
        if (hiddenUI && group->Alpha() == 1.0f) {
            group->SetAlpha(0.0f);
        } else if (!hiddenUI && group->Alpha() == 0.0f && group->BlocksRaycasts()) {
            group->SetAlpha(1.0f);
        }
    }
}

}  // namespace Kivo::Runtime
