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
// There is no browser or toast on the desktop build: both are logged and remembered (the last
// few) so tests and scripts can check them. Thread-safe; main thread mostly.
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
    static void ShowToast(std::string_view text);
    [[nodiscard]] static std::vector<std::string> Toasts();  // oldest first
    static void ClearRemembered();

    // "Linux", "Android", ... as the game's analytics and rating flow name the platform.
    [[nodiscard]] static std::string_view PlatformName();

    // Asks the main loop to end after the current frame; the loop saves the preferences.
    static void Quit();
    [[nodiscard]] static bool IsQuitRequested();
    static void ClearQuitRequest();
};

}  // namespace engine
