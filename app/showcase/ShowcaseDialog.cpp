/*
 * Makes the close button hide the dialog, through a Ref so that a click after the dialog is gone
 * does nothing.
 */
#include "app/showcase/ShowcaseDialog.h"

namespace app::showcase {

void ShowcaseDialog::Start() {
    KivoPanel::Start();
    if (engine::Button* close = btnClose.Get()) {
        const engine::Ref<ShowcaseDialog> self(*this);
        close->onClick.AddListener([self] {
            if (ShowcaseDialog* dialog = self.Get()) {
                dialog->Hide();
            }
        });
    }
}

}  // namespace app::showcase
