#pragma once

#include <functional>
#include <optional>
#include <span>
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

// One network interface as the system reports it (getifaddrs): one entry per address.
struct NetworkInterface {
    std::string name;
    unsigned flags = 0;  // IFF_UP, IFF_RUNNING, IFF_LOOPBACK, ...
    int family = 0;      // AF_INET, AF_INET6, AF_PACKET, ... (0: no address)
    // The address in network byte order (4 bytes for AF_INET, 16 for AF_INET6), else empty.
    std::vector<unsigned char> address;
};

// What the game asks of the device: reachability, opening a page, a short toast, quitting.
// Pages are logged and remembered (the last few) so tests and scripts can check them, and web
// pages are opened with xdg-open through the DesktopLauncher when this run starts programs. Toasts
// are logged, remembered and queued for the on-screen toast view (engine/ui/ToastOverlay), which
// shows them one after another over every screen. Thread-safe; main thread mostly.
class Application {
  public:
    static constexpr std::size_t RememberedCount = 32;

    // `--network auto|on|off` and scripts. Auto asks the system whether any network interface
    // other than loopback is up and running and has an address (an IPv6 link-local address,
    // which every interface gives itself, does not count); nothing is sent anywhere.
    static void SetNetworkMode(NetworkMode mode);
    [[nodiscard]] static NetworkMode GetNetworkMode();
    [[nodiscard]] static std::optional<NetworkMode> ParseNetworkMode(std::string_view text);
    [[nodiscard]] static NetworkReachability InternetReachability();
    // The rule of the auto mode over a list of interfaces.
    [[nodiscard]] static bool AnyInterfaceReachable(std::span<const NetworkInterface> interfaces);
    // Where the auto mode reads the interfaces from; empty: the system (getifaddrs).
    static void SetInterfaceReader(std::function<std::vector<NetworkInterface>()> reader);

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
