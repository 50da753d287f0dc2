/*
 * Turns successive taps into a two-step display. ClickButton advances the counter and, for the
 * first two taps, hands the mark it has just shown to Pop for a short scale pulse.
 */
#include "game/screens/BtnTopicPanelInto.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

void BtnTopicPanelInto::ClickButton() {
    const int n = _index;
    _index = n + 1;
    // Gives null for an entry the list is too short to have, so a partly filled list skips that
    // mark while the tap still counts.
    const auto mark = [this](std::size_t i) {
        return i < _lstGbLike.size() ? _lstGbLike[i].Get() : nullptr;
    };
    if (n == 0) {
        if (engine::GameObject* first = mark(1)) {
            first->SetActive(true);
            Pop(*first);
        }
    } else if (n == 1) {
        if (engine::GameObject* first = mark(1)) {
            first->SetActive(false);
        }
        if (engine::GameObject* second = mark(2)) {
            second->SetActive(true);
            Pop(*second);
        }
    }
}

void BtnTopicPanelInto::Pop(engine::GameObject& mark) {
    engine::Transform& transform = mark.GetTransform();
    // Appended legs run one after the other: up to 1.15, then back to 1, 0.4 s in total.
    engine::Tween::NewSequence()
        .Append(engine::Tween::Scale(transform, PopScale, PopSeconds).SetEase(engine::Ease::Linear))
        .Append(engine::Tween::Scale(transform, 1.0f, PopSeconds).SetEase(engine::Ease::Linear))
        .SetTarget(mark);
}
