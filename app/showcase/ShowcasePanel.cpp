/*
 * Connects the showcase's controls to handlers that update the screen. Start makes the
 * connections, and each one goes through Bound, which holds a Ref to the panel and does nothing
 * once the panel is gone. References to controls are tested before use, so a missing piece is
 * skipped. Two flags and a play counter are the state kept between actions.
 */
#include "app/showcase/ShowcasePanel.h"

namespace app::showcase {

namespace {

// Runs `call` on the panel if it still exists when the listener fires.
template <class Call>
auto Bound(ShowcasePanel& panel, Call call) {
    // The closure keeps its own copy of the call, since it outlives this function. Taking any
    // arguments lets one wrapper serve a click with none, an edit with a string and a drag with a
    // bool.
    return [self = engine::Ref<ShowcasePanel>(panel), call](auto&&... args) {
        if (ShowcasePanel* live = self.Get()) {
            call(*live, args...);
        }
    };
}

}  // namespace

void ShowcasePanel::Start() {
    KivoPanel::Start();
    SetStatus(Welcome);
    if (auto* button = btnPlay.Get()) {
        button->onClick.AddListener(Bound(*this, [](ShowcasePanel& p) { p.TogglePlay(); }));
    }
    if (auto* button = btnDance.Get()) {
        button->onClick.AddListener(Bound(*this, [](ShowcasePanel& p) { p.ToggleDance(); }));
    }
    if (auto* button = btnSettings.Get()) {
        button->onClick.AddListener(Bound(*this, [](ShowcasePanel& p) {
            if (ShowcaseDialog* box = p.dialog.Get()) {
                box->Show();
                p.SetStatus("Settings open");
            }
        }));
    }
    if (auto* field = inputName.Get()) {
        field->onEndEdit.AddListener(
            Bound(*this, [](ShowcasePanel& p, const std::string& name) { p.NameEntered(name); }));
    }
    if (auto* icon = iconNote.Get()) {
        icon->onDragEnded =
            Bound(*this, [](ShowcasePanel& p, bool dropped) { p.NoteDragEnded(dropped); });
    }
    // The banner comes in as the screen opens.
    if (auto* effect = banner.Get()) {
        effect->Show();
        // Must agree with what the effect shows, so that the first press hides the banner and
        // reports "Banner out (play 1)".
        _bannerIn = true;
    }
}

void ShowcasePanel::SetStatus(std::string text) {
    if (auto* status = txtStatus.Get()) {
        status->SetText(std::move(text));
    }
}

void ShowcasePanel::TogglePlay() {
    ++_plays;
    if (auto* effect = banner.Get()) {
        // Flips only when there is a banner, while the counter above goes up on every press.
        _bannerIn = !_bannerIn;
        if (_bannerIn) {
            effect->Show();
        } else {
            effect->Hide();
        }
    }
    SetStatus(std::string(_bannerIn ? "Banner in" : "Banner out") + " (play " +
              std::to_string(_plays) + ")");
}

void ShowcasePanel::ToggleDance() {
    _dancing = !_dancing;
    if (auto* singer = character.Get(); singer != nullptr && singer->GetAnimationState()) {
        singer->GetAnimationState()->SetAnimation(0, _dancing ? "dance" : "idle", true);
    }
    SetStatus(_dancing ? "Dancing" : "Resting");
}

void ShowcasePanel::NoteDragEnded(bool dropped) {
    if (auto* slot = imgSlot.Get()) {
        slot->SetColor(dropped ? engine::Color{0.45f, 0.85f, 0.45f}
                               : engine::Color{0.3f, 0.28f, 0.4f});
    }
    SetStatus(dropped ? "Dropped on the slot" : "Missed the slot");
}

void ShowcasePanel::NameEntered(const std::string& name) {
    if (auto* hello = txtHello.Get()) {
        // An empty name clears the greeting, which would otherwise read "Hello, !".
        hello->SetText(name.empty() ? std::string() : "Hello, " + name + "!");
    }
}

}  // namespace app::showcase
