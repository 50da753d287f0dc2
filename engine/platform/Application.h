#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkMode { Auto, On, Off };
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

// What the game asks of the device: reachability, opening a page, a short toast, quitting.
// There is no browser on the desktop build: pages are logged and remembered (the last few) so
// tests and scripts can check them. Toasts are logged, remembered and queued for the on-screen
// toast view (engine/ui/ToastOverlay), which shows them one after another over every screen.
// Thread-safe; main thread mostly.
class Application {
  public:
    static constexpr std::size_t RememberedCount = 32;

    // `--network auto|on|off` and scripts. Auto asks the system whether any network interface
    // other than loopback is up; nothing is sent anywhere.
    static void SetNetworkMode(NetworkMode mode);
    [[nodiscard]] static NetworkMode GetNetworkMode();
    [[nodiscard]] static std::optional<NetworkMode> ParseNetworkMode(std::string_view text);
    [[nodiscard]] static NetworkReachability InternetReachability();

    static void OpenURL(std::string_view url);
    [[nodiscard]] static std::vector<std::string> OpenedURLs();  // oldest first
    // A short message for the player, shown for a few seconds of real time once the messages
    // before it are done. Any thread.
    static void ShowToast(std::string_view text);
    [[nodiscard]] static std::vector<std::string> Toasts();  // oldest first
    // Hands the toasts that no view has taken yet to the view, oldest first (at most
    // RememberedCount wait; older ones are dropped). Main thread.
    [[nodiscard]] static std::vector<std::string> TakePendingToasts();
    static void ClearRemembered();

    // "Linux", "Android", ... as the game's analytics and rating flow name the platform.
    [[nodiscard]] static std::string_view PlatformName();

    // Asks the main loop to end after the current frame; the loop saves the preferences.
    static void Quit();
    [[nodiscard]] static bool IsQuitRequested();
    static void ClearQuitRequest();
};

}  // namespace engine
