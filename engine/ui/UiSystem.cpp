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
#include "engine/ui/UiRole.h"

namespace engine {

namespace {

UiSystem* currentUiSystem = nullptr;

// `cull`: the screen rectangle (y up) of the masks above, or null when there is none.
void DrawObject(GameObject& object, float alpha, UiDrawContext& context, const Rect* cull) {
    if (!object.ActiveSelf()) {
        return;
    }
    if (cull != nullptr) {
        if (const RectTransform* rect = RectTransform::Of(object);
            rect != nullptr && RectMask::IsCulled(*rect, *cull)) {
            return;
        }
    }
    // This runs for every UI object every frame: the roles cached on the object say which
    // components to look at, so most objects skip their component list entirely.
    const RectMask* mask = nullptr;
    const std::size_t componentCount = object.ComponentCount();
    if (object.HasComponentRole(UiRole::CanvasGroup | UiRole::RectMask)) {
        for (std::size_t i = 0; i < componentCount; ++i) {
            const Component& component = object.GetComponentAt(i);
            if ((component.Roles() & UiRole::CanvasGroup) != 0 && component.IsEnabled()) {
                alpha *= static_cast<const CanvasGroup&>(component).Alpha();
            } else if ((component.Roles() & UiRole::RectMask) != 0 && component.IsEnabled()) {
                mask = static_cast<const RectMask*>(&component);
            }
        }
    }
    if (alpha <= 0.0f) {
        return;  // nothing below a transparent group can show
    }
    context.SetGroupAlpha(alpha);
    for (std::size_t i = 0; i < componentCount && object.HasComponentRole(UiRole::Graphic); ++i) {
        Component& component = object.GetComponentAt(i);
        if ((component.Roles() & UiRole::Graphic) == 0) {
            continue;
        }
        if (auto* graphic = static_cast<Graphic*>(&component);
            graphic->IsEnabled() && !graphic->IsBeingDestroyed()) {
            // A graphic that fails is logged and skipped; the rest of the screen still draws.
            try {
                graphic->PopulateRenderList(context);
            } catch (const std::exception& error) {
                Debug::LogException(error);
            }
        }
    }
    bool clipped = false;
    Rect childCull;
    if (mask != nullptr) {
        if (const RectTransform* rect = RectTransform::Of(object)) {
            context.List().PushClip(context.ToScreenBounds(*rect, rect->GetRect()));
            clipped = true;
            childCull = cull != nullptr ? RectMask::Intersect(*cull, rect->ScreenRect())
                                        : rect->ScreenRect();
            cull = &childCull;
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        DrawObject(object.GetChild(i), alpha, context, cull);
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
}

UiSystem::~UiSystem() {
    // The engine may already be gone (a test fixture tears it down first); then so are its hooks.
    Engine* live = Engine::TryCurrent();
    if (live == &_engine && live->Serial() == _engineSerial) {
        _engine.RemovePhaseHook(_inputHook);
    }
    if (currentUiSystem == this) {
        currentUiSystem = _previous;
    }
}

UiSystem* UiSystem::Current() {
    return currentUiSystem;
}

const RenderList& UiSystem::FrameList() {
    Engine* live = Engine::TryCurrent();
    if (live != &_engine || live->Serial() != _engineSerial) {
        return _frameList;
    }
    const std::int64_t frame = _engine.GetTime().frameCount;
    if (frame != _frameListFrame) {
        _frameListFrame = frame;
        _frameList.Reset();
        _frameList.SetClearColor(_clearColor);
        BuildRenderList(_frameList);
    }
    return _frameList;
}

void UiSystem::BuildRenderList(RenderList& list) {
    const float screenHeight = static_cast<float>(Screen::Height());
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        GameObject& root = canvas->GetGameObject();
        const GameObject* parent = root.GetParent();
        const float alpha = parent != nullptr ? CanvasGroup::EffectiveAlpha(*parent) : 1.0f;
        UiDrawContext context(list, canvas->ScaleFactor(), screenHeight);
        DrawObject(root, alpha, context, nullptr);
    }
}

}  // namespace engine
