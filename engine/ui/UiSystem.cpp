#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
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
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (group->IsEnabled()) {
            alpha *= group->Alpha();
        }
    }
    if (alpha <= 0.0f) {
        return;  // nothing below a transparent group can show
    }
    context.SetGroupAlpha(alpha);
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (graphic->IsEnabled()) {
            graphic->PopulateRenderList(context);
        }
    }
    bool clipped = false;
    if (const RectMask* mask = object.GetComponent<RectMask>();
        mask != nullptr && mask->IsEnabled()) {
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
