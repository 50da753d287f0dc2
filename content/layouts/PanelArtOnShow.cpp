#include "content/layouts/PanelArtOnShow.h"

#include <chrono>
#include <utility>

#include "engine/ui/CanvasGroup.h"

namespace content::layouts {

void PanelArtOnShow::Set(Kivo::Runtime::KivoPanel& panel, Draw draw) {
    _panel = panel;
    _draw = std::move(draw);
}

void PanelArtOnShow::Prepare() {
    if (_dressed || _drawing.valid() || !_draw) {
        return;
    }
    _drawing = std::async(std::launch::async, _draw);
}

void PanelArtOnShow::Finish() {
    if (_dressed || !_draw) {
        return;
    }
    Prepare();
    // Marked first: a dress that throws is not tried again every frame.
    _dressed = true;
    const Dress dress = _drawing.get();
    if (Kivo::Runtime::KivoPanel* panel = _panel.Get(); panel != nullptr && dress) {
        dress(*panel);
    }
}

void PanelArtOnShow::LateUpdate() {
    if (_dressed) {
        return;
    }
    const bool ready =
        _drawing.valid() && _drawing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (ready || PanelBeginsToShow()) {
        Finish();
    }
}

bool PanelArtOnShow::PanelBeginsToShow() const {
    const Kivo::Runtime::KivoPanel* panel = _panel.Get();
    const engine::CanvasGroup* group = panel != nullptr ? panel->canvasGroup.Get() : nullptr;
    // Tweens have run by now, so the first frame of a fade-in has its alpha already.
    return group != nullptr && group->Alpha() > 0.0f;
}

}  // namespace content::layouts
