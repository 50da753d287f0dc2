#pragma once

#include "engine/core/Component.h"

namespace services {

// The platform's in-app review sheet as the simulation draws it: a card over every screen
// with the game's name, five stars and a close button. Built by Show() as its own top canvas:
//
//   ReviewSheet          Canvas, ReviewSheet
//     _imgVeil           darkens the game and takes its touches
//     _panelSheet        the card at the bottom
//       _txtTitle, _txtBody, _stars
//       _btnCloseReview  closes the sheet
//
// Main thread only; sizes in units of the 1080 x 1920 reference canvas.
class ReviewSheet : public engine::Component {
  public:
    static constexpr const char* ObjectName = "ReviewSheet";
    static constexpr int SortingOrder = 29000;  // over the game and its ads, under the toast

    // Builds and shows a sheet (a live one is reused).
    static ReviewSheet& Show();
    // The live sheet, or null when none shows.
    [[nodiscard]] static ReviewSheet* Find();
    void Close();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace services
