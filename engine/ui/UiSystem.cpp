#include "engine/ui/UiSystem.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {

UiSystem* currentUiSystem = nullptr;

void DrawObject(GameObject& object, float alpha, UiDrawContext& context) {
    if (!object.ActiveSelf()) {
        return;
    }
    // One pass over the components: this runs for every UI object every frame.
    const RectMask* mask = nullptr;
    const std::size_t componentCount = object.ComponentCount();
    for (std::size_t i = 0; i < componentCount; ++i) {
        Component& component = object.GetComponentAt(i);
        if (const auto* group = dynamic_cast<const CanvasGroup*>(&component);
            group != nullptr && group->IsEnabled()) {
            alpha *= group->Alpha();
        } else if (const auto* rectMask = dynamic_cast<const RectMask*>(&component);
                   rectMask != nullptr && rectMask->IsEnabled()) {
            mask = rectMask;
        }
    }
    if (alpha <= 0.0f) {
        return;  // nothing below a transparent group can show
    }
    context.SetGroupAlpha(alpha);
    for (std::size_t i = 0; i < componentCount; ++i) {
        if (auto* graphic = dynamic_cast<Graphic*>(&object.GetComponentAt(i));
            graphic != nullptr && graphic->IsEnabled() && !graphic->IsBeingDestroyed()) {
            // A graphic that fails is logged and skipped; the rest of the screen still draws.
            try {
                graphic->PopulateRenderList(context);
            } catch (const std::exception& error) {
                Debug::LogException(error);
            }
        }
    }
    bool clipped = false;
    if (mask != nullptr) {
        if (const auto* rect = dynamic_cast<const RectTransform*>(&object.GetTransform())) {
            context.List().PushClip(context.ToScreenBounds(*rect, rect->GetRect()));
            clipped = true;
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        DrawObject(object.GetChild(i), alpha, context);
    }
    if (clipped) {
        context.List().PopClip();
    }
}

}  // namespace

UiSystem::UiSystem(Engine& engine)
    : _engine(engine), _engineSerial(engine.Serial()), _previous(currentUiSystem) {
    currentUiSystem = this;
    Input::Reset();
    _inputHook = _engine.AddPhaseHook(FramePhase::Input, [this] {
        Input::BeginFrame();
        _eventSystem.Process();
    });
    _renderHook = _engine.AddPhaseHook(FramePhase::Render, [this] {
        _frameList.Reset();
        _frameList.SetClearColor(_clearColor);
        BuildRenderList(_frameList);
    });
}

UiSystem::~UiSystem() {
    // The engine may already be gone (a test fixture tears it down first); then so are its hooks.
    Engine* live = Engine::TryCurrent();
    if (live == &_engine && live->Serial() == _engineSerial) {
        _engine.RemovePhaseHook(_inputHook);
        _engine.RemovePhaseHook(_renderHook);
    }
    if (currentUiSystem == this) {
        currentUiSystem = _previous;
    }
}

UiSystem* UiSystem::Current() {
    return currentUiSystem;
}

void UiSystem::BuildRenderList(RenderList& list) {
    const float screenHeight = static_cast<float>(Screen::Height());
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        GameObject& root = canvas->GetGameObject();
        const GameObject* parent = root.GetParent();
        const float alpha = parent != nullptr ? CanvasGroup::EffectiveAlpha(*parent) : 1.0f;
        UiDrawContext context(list, canvas->ScaleFactor(), screenHeight);
        DrawObject(root, alpha, context);
    }
}

}  // namespace engine
