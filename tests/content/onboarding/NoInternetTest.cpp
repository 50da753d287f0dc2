/*
 * Checks how the no-connection panel and popup follow the network state and what their buttons
 * start. Tests force the network mode or supply a list of interfaces, step a few frames and read
 * the panel. Taps go to a recording launcher, so the commands can be compared with the tools
 * listed as installed.
 */
#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/socket.h>

#include <set>

#include "engine/ui/UiImage.h"
#include "game/screens/PanelNoInternet.h"
#include "game/screens/PopupInternetConnection.h"
#include "tests/content/onboarding/OnboardingTestKit.h"

namespace {

using engine::Application;
using engine::NetworkMode;
using Kivo::Runtime::KivoPanel;
using Argv = std::vector<std::string>;

class NoInternet : public kivo::test::OnboardingTest {
  protected:
    // The panel is added after Launch, which destroys all registered panels, and before GetPanel
    // takes the pointer that the tests keep.
    NoInternet() {
        Launch(false);
        content::layouts::AddNoInternetPanel();
        panel = &KivoPanel::GetPanel<PanelNoInternet>();
        StepFrames(2);
    }
    [[nodiscard]] float Alpha() const { return panel->canvasGroup->Alpha(); }

    kivo::test::RecordingLauncher launcher;
    PanelNoInternet* panel = nullptr;
};

TEST_F(NoInternet, ThePanelStaysUpWhileOfflineAndItsButtonsOpenTheNetworkSettings) {
    EXPECT_FALSE(panel->isShow);
    Application::SetNetworkMode(NetworkMode::Off);
    StepFrames(1);
    EXPECT_TRUE(panel->isShow);
    StepSeconds(0.3);
    ASSERT_TRUE(panel->IsShowing());
    // Over every screen, the mode screen included.
    const engine::Transform& transform = panel->GetGameObject().GetTransform();
    EXPECT_EQ(transform.GetSiblingIndex() + 1, transform.GetParent()->ChildCount());

    // A show while up does not fade it in again.
    panel->Show();
    StepFrames(1);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);

    struct TapCase {
        const char* button;
        std::set<std::string> installed;
        Argv started;  // empty: nothing started
        const char* logged;
    };
    // The first case has both tools and must pick gnome-control-center with its wifi page. The
    // second has only nm-connection-editor and falls back to it, without arguments. The last has
    // neither, so nothing starts and the log says so. Both buttons lead to the same action.
    const TapCase taps[] = {
        {"btnOk",
         {"gnome-control-center", "nm-connection-editor"},
         {"gnome-control-center", "wifi"},
         "started gnome-control-center wifi"},
        {"btnClose", {"nm-connection-editor"}, {"nm-connection-editor"}, "started"},
        {"btnOk", {}, {}, "no network settings tool was found"},
    };
    for (const TapCase& c : taps) {
        SCOPED_TRACE(c.button);
        launcher->installed = c.installed;
        launcher->started.clear();
        engine::LogCapture log;
        Tap(std::string("PanelNoInternet/content/Card/") + c.button);
        StepSeconds(0.5);
        // The record is cleared for each case, so the comparison also fails when one tap starts a
        // tool twice.
        EXPECT_EQ(launcher->started,
                  c.started.empty() ? std::vector<Argv>{} : std::vector<Argv>{c.started});
        EXPECT_TRUE(log.Contains(c.logged));
        // Opening the settings does not dismiss the panel: the network is still off.
        EXPECT_TRUE(panel->IsShowing());
    }

    Application::SetNetworkMode(NetworkMode::On);
    StepFrames(1);
    EXPECT_FALSE(panel->isShow);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(panel->GetGameObject().ActiveSelf());  // still watching
}

TEST_F(NoInternet, TheAutoModeFollowsTheInterfacesThePanelSees) {
    std::vector<engine::NetworkInterface> interfaces;
    // The reader captures the list by reference, so the interface added later is seen at the next
    // read without setting the reader again.
    Application::SetInterfaceReader([&] { return interfaces; });
    Application::SetNetworkMode(NetworkMode::Auto);
    // Loopback is up and running here yet must still count as offline; only adding wlan0 with an
    // address of its own takes the panel away.
    interfaces = {{"lo", IFF_UP | IFF_RUNNING | IFF_LOOPBACK, AF_INET, {127, 0, 0, 1}}};
    StepSeconds(0.3);
    EXPECT_TRUE(panel->IsShowing());
    interfaces.push_back({"wlan0", IFF_UP | IFF_RUNNING, AF_INET, {10, 0, 0, 7}});
    StepSeconds(0.3);
    EXPECT_FALSE(panel->isShow);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(NoInternet, ThePopupSwitchesItsContentWithTheNetwork) {
    // The popup component sits on the root, which stays active, and switches only its contentGO
    // child. The parts are wired by hand here, before the first frame is stepped.
    engine::GameObject& root = At("PanelMode/content").CreateChild<engine::RectTransform>("Popup");
    auto& popup = root.AddComponent<PopupInternetConnection>();
    engine::GameObject& content = root.CreateChild<engine::RectTransform>("contentGO");
    static_cast<engine::RectTransform&>(content.GetTransform()).SetSizeDelta({600, 400});
    content.AddComponent<engine::UiImage>();
    engine::GameObject& ok = content.CreateChild<engine::RectTransform>("btnOk");
    static_cast<engine::RectTransform&>(ok.GetTransform()).SetSizeDelta({300, 120});
    ok.AddComponent<engine::UiImage>();
    popup.btnOk = ok.AddComponent<engine::Button>();
    popup.contentGO = content;
    // Starts hidden, so finding it active after the network goes off proves that the popup
    // switched it on.
    content.SetActive(false);
    launcher->installed = {"nm-connection-editor"};
    // The popup sits under the no-connection panel; with the panel away its button is reached.
    panel->GetGameObject().SetActive(false);

    Application::SetNetworkMode(NetworkMode::Off);
    StepFrames(2);
    EXPECT_TRUE(popup.IsShow());
    EXPECT_TRUE(content.ActiveSelf());
    Tap("PanelMode/content/Popup/contentGO/btnOk");
    StepFrames(2);
    EXPECT_EQ(launcher->started, std::vector<Argv>{{"nm-connection-editor"}});
    Application::SetNetworkMode(NetworkMode::On);
    StepFrames(1);
    EXPECT_FALSE(popup.IsShow());
    EXPECT_FALSE(content.ActiveSelf());
}

}  // namespace
