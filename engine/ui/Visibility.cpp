/*
 * Runs the visibility tests in turn and stops at the first that fails; the alpha product comes
 * last, once the object is known to be active, under an enabled canvas and on screen.
 */
#include "engine/ui/Visibility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine {

bool IsVisibleOnScreen(const GameObject& object) {
    if (!object.ActiveInHierarchy()) {
        return false;
    }
    const RectTransform* rect = RectTransform::Of(object);
    if (rect == nullptr) {
        return false;
    }
    const Canvas* canvas = rect->RootCanvas();
    if (canvas == nullptr || !canvas->IsActiveAndEnabled()) {
        return false;
    }
    const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::Width()),
                      static_cast<float>(Screen::Height())};
    const Rect onScreen = rect->ScreenRect();
    if (!screen.Overlaps(onScreen)) {
        return false;
    }
    // A disabled graphic's colour is ignored, and an object without a graphic is judged by its
    // groups alone.
    float alpha = CanvasGroup::EffectiveAlpha(object);
    if (const Graphic* graphic = object.GetComponent<Graphic>();
        graphic != nullptr && graphic->IsEnabled()) {
        alpha *= graphic->GetColor().a;
    }
    return alpha > 0.0f;
}

}  // namespace engine
