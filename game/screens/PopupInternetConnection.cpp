/*
 * Polls the network state in every Update and switches the content object only when that state
 * disagrees with isShow. The button does not close the popup: it opens the network settings, and
 * the popup goes away when a later Update finds a connection.
 */
#include "game/screens/PopupInternetConnection.h"

#include "engine/platform/Application.h"
#include "game/screens/PanelNoInternet.h"
#include "game/screens/ScreenSteps.h"

void PopupInternetConnection::Start() {
    ScreenSteps::Wire<PopupInternetConnection>(
        *this, btnOk,
        [](PopupInternetConnection& self, engine::Button&) { self.OnBtnOkClicked(); });
}

void PopupInternetConnection::Update() {
    const engine::NetworkReachability reach = engine::Application::InternetReachability();
    if (isShow && reach != engine::NetworkReachability::NotReachable) {
        OnHide();
    }
    if (reach == engine::NetworkReachability::NotReachable && !isShow) {
        OnShow();
    }
}

void PopupInternetConnection::OnShow() {
    // Set even when contentGO is empty, so Update does not call OnShow again on each frame.
    isShow = true;
    if (engine::GameObject* content = contentGO.Get()) {
        content->SetActive(true);
    }
}

void PopupInternetConnection::OnHide() {
    isShow = false;
    if (engine::GameObject* content = contentGO.Get()) {
        content->SetActive(false);
    }
}

void PopupInternetConnection::OnBtnOkClicked() {
    PanelNoInternet::OpenWifiSettings();
}
