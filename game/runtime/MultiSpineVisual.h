#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/SpineAnim.h"

namespace Kivo::Runtime {

// A character made of four skeletal parts (head, body, mouth, hand) and three plain pictures
// (eyes, accessory, hand): every operation goes to each part that is present, in that order.
// Times in seconds. Main thread only.
class MultiSpineVisual : public engine::Component {
  public:
    // Authored; each may be absent.
    engine::Ref<SpineAnim> _headSpine;
    engine::Ref<SpineAnim> _bodySpine;
    engine::Ref<SpineAnim> _mouthSpine;
    engine::Ref<SpineAnim> _handSpine;
    engine::Ref<engine::UiImage> _imgEyes;
    engine::Ref<engine::UiImage> _imgAcc;
    engine::Ref<engine::UiImage> _imgHand;

    void SetSpineAnimation(std::string_view anim, bool loop);
    // All parts start at `time` seconds, so they stay together.
    void SetSpineAnimation(std::string_view anim, bool loop, float time);
    void ClearAllSpineAnimation();
    // The pictures take the colour, the parts a tinted copy of their material.
    void SetColor(engine::Color color);

  private:
    template <class Call>
    void ForEachPart(Call&& call) const;
};

}  // namespace Kivo::Runtime
