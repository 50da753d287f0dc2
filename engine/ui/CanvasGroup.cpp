/*
 * Combines the canvas groups that apply to an object. ForEachLiveGroup walks from the object up to
 * the root of its hierarchy, and each Effective function folds one property over the groups it
 * visits. The values are computed afresh on each call, so nothing needs refreshing when a group
 * changes or an object moves.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    _alpha = Mathf::Clamp01(alpha);
}

namespace {

template <class Visit>
void ForEachLiveGroup(const GameObject& object, Visit visit) {
    for (const GameObject* current = &object; current != nullptr; current = current->GetParent()) {
        for (CanvasGroup* group : current->GetComponents<CanvasGroup>()) {
            if (group->IsEnabled()) {
                visit(*group);
            }
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    // 1 is neutral, so an object without groups is opaque; two groups at 0.5 give 0.25.
    float alpha = 1.0f;
    ForEachLiveGroup(object, [&](const CanvasGroup& group) { alpha *= group._alpha; });
    return alpha;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachLiveGroup(object,
                     [&](const CanvasGroup& group) { blocks = blocks && group._blocksRaycasts; });
    return blocks;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool interactable = true;
    ForEachLiveGroup(object, [&](const CanvasGroup& group) {
        interactable = interactable && group._interactable;
    });
    return interactable;
}

}  // namespace engine
