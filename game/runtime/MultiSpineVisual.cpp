/*
 * Passes each animation or colour call on to whichever skeletal parts and pictures are present,
 * skipping empty references, so a character that lacks a part needs no special case.
 */
#include "game/runtime/MultiSpineVisual.h"

namespace Kivo::Runtime {

template <class Call>
void MultiSpineVisual::ForEachPart(Call&& call) const {
    // The list holds pointers to the members, so no Ref is copied.
    for (const engine::Ref<SpineAnim>* part :
         {&_headSpine, &_bodySpine, &_mouthSpine, &_handSpine}) {
        if (SpineAnim* spine = part->Get()) {
            call(*spine);
        }
    }
}

void MultiSpineVisual::SetSpineAnimation(std::string_view anim, bool loop) {
    // The explicit empty std::function selects the overload that takes a callback, with none to
    // run.
    ForEachPart(
        [&](SpineAnim& part) { part.SetSpineAnimation(anim, loop, std::function<void()>{}); });
}

void MultiSpineVisual::SetSpineAnimation(std::string_view anim, bool loop, float time) {
    ForEachPart([&](SpineAnim& part) { part.SetSpineAnimation(anim, loop, time); });
}

void MultiSpineVisual::ClearAllSpineAnimation() {
    ForEachPart([](SpineAnim& part) { part.ClearAllSpineAnimation(); });
}

void MultiSpineVisual::SetColor(engine::Color color) {
    for (const engine::Ref<engine::UiImage>* image : {&_imgEyes, &_imgAcc, &_imgHand}) {
        if (engine::UiImage* picture = image->Get()) {
            picture->SetColor(color);
        }
    }
    ForEachPart([&](SpineAnim& part) { part.SetColor(color); });
}

}  // namespace Kivo::Runtime
