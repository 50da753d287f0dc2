#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// One topic of the onboarding questionnaire: counts the player's taps and shows one mark after
// the first tap and a second, stronger one after the second. The topic's object also carries
// the button that PanelIntoManage wires to it. Main thread only.
class BtnTopicPanelInto : public engine::Component {
  public:
    // Authored: entry 1 is the first mark, entry 2 the second (entry 0 is left alone).
    std::vector<engine::Ref<engine::GameObject>> _lstGbLike;

    static constexpr float PopScale = 1.15f;
    static constexpr float PopSeconds = 0.2f;  // each way, game time

    // Counts one tap and updates the marks; from the third tap on only the count rises.
    void ClickButton();
    [[nodiscard]] int Index() const { return _index; }

  private:
    void Pop(engine::GameObject& mark);

    int _index = 0;
};
