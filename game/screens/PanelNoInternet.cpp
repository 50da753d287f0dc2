/*
 * Polls reachability each frame and turns it into Show and Hide calls, with isShow making the
 * repeats harmless. The buttons only open the system's network settings; the panel goes away when
 * Update sees a connection again.
 */
#include "game/screens/PanelNoInternet.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/DesktopLauncher.h"
#include "game/screens/ScreenSteps.h"
#include "game/stage/SoundManager.h"

void PanelNoInternet::Start() {
    for (const auto& button : {btnOk, btnClose}) {
        ScreenSteps::Wire<PanelNoInternet>(
            *this, button, [](PanelNoInternet& self, engine::Button&) { self.OnBtnOkClicked(); });
    }
}

void PanelNoInternet::Update() {
    // Read once per frame so both tests see the same answer: a frame can hide or show the panel,
    // not both.
    const engine::NetworkReachability reach = engine::Application::InternetReachability();
    if (isShow && reach != engine::NetworkReachability::NotReachable) {
        Hide(false);
    }
    if (reach == engine::NetworkReachability::NotReachable) {
        // Called on every offline frame; after the first, Show returns early. Without that, the
        // panel would be raised and its show restarted each frame.
        Show();
    }
}

void PanelNoInternet::Show() {
    if (isShow) {
        return;
    }
    isShow = true;
    // Over whatever screen is up, also one opened after this panel was made.
    GetGameObject().GetTransform().SetAsLastSibling();
    KivoPanel::Show();
}

void PanelNoInternet::Hide(bool /*isDestroy*/) {
    if (!isShow) {
        return;
    }
    // Cleared before the base call, so a later loss of network can show the panel again.
    isShow = false;
    KivoPanel::Hide(false);
}

void PanelNoInternet::OnBtnOkClicked() {
    SoundManager::Instance().PlaySFXButtonUI();
    OpenWifiSettings();
}

void PanelNoInternet::OpenWifiSettings() {
    using Outcome = engine::DesktopLauncher::Outcome;
    switch (engine::DesktopLauncher::OpenNetworkSettings()) {
        case Outcome::Started:
        // Off is treated like a successful start: nothing is logged.
        case Outcome::Off:
            break;
        case Outcome::NotFound:
            engine::Debug::LogError(
                "PanelNoInternet: no network settings tool was found, so the Wi-Fi settings "
                "could not be opened");
            break;
        case Outcome::Refused:
        case Outcome::Failed:
            engine::Debug::LogError("PanelNoInternet: the Wi-Fi settings could not be opened");
            break;
    }
}
