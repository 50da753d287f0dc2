/*
 * Keeps the game's requests to the device in one process-wide state: network mode and quit flag as
 * atomics, the URL and toast lists and the interface reader under a mutex. Reachability follows a
 * forced mode or, in auto, a scan of the interfaces. Toasts go into a history and into a queue
 * that a view empties, so taking them leaves the history alone. Quitting just raises a flag for a
 * loop to poll.
 */
#include "engine/platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "engine/platform/Debug.h"
#include "engine/platform/DesktopLauncher.h"

namespace engine {

namespace {

struct AppState {
    std::atomic<NetworkMode> network{NetworkMode::Auto};
    std::atomic<bool> quitRequested{false};
    std::mutex mutex;  // guards the lists and the reader
    std::function<std::vector<NetworkInterface>()> interfaceReader;
    std::deque<std::string> urls;
    std::deque<std::string> toasts;
    std::deque<std::string> pendingToasts;  // not yet taken by a view
};

AppState& State() {
    static AppState state;
    return state;
}

// Takes the mutex itself, so a caller must not already hold it. The list is trimmed after the
// append: the 33rd entry pushes out the first.
void Remember(std::deque<std::string>& list, std::string_view text) {
    std::lock_guard lock(State().mutex);
    list.emplace_back(text);
    while (list.size() > Application::RememberedCount) {
        list.pop_front();
    }
}

std::vector<NetworkInterface> SystemInterfaces() {
    std::vector<NetworkInterface> list;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        // A failed query looks like a machine without interfaces, which auto mode reports as not
        // reachable.
        return list;
    }
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        NetworkInterface item;
        item.name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        item.flags = entry->ifa_flags;
        // getifaddrs may give an entry without an address; it stays in the list with family 0 and
        // is later turned down as unusable.
        if (entry->ifa_addr != nullptr) {
            item.family = entry->ifa_addr->sa_family;
            if (item.family == AF_INET) {
                const auto& in = reinterpret_cast<const sockaddr_in&>(*entry->ifa_addr);
                const auto* bytes = reinterpret_cast<const unsigned char*>(&in.sin_addr);
                // The socket structure already holds the address in network byte order, so its
                // bytes are copied unchanged.
                item.address.assign(bytes, bytes + sizeof(in.sin_addr));
            } else if (item.family == AF_INET6) {
                const auto& in6 = reinterpret_cast<const sockaddr_in6&>(*entry->ifa_addr);
                const auto* bytes = reinterpret_cast<const unsigned char*>(&in6.sin6_addr);
                item.address.assign(bytes, bytes + sizeof(in6.sin6_addr));
            }
        }
        list.push_back(std::move(item));
    }
    ::freeifaddrs(interfaces);
    return list;
}

bool IsUsableAddress(const NetworkInterface& entry) {
    if (entry.family == AF_INET) {
        return entry.address.size() == 4;
    }
    if (entry.family == AF_INET6 && entry.address.size() == 16) {
        // fe80::/10 is on every interface that is up, wired to anything or not.
        const bool linkLocal = entry.address[0] == 0xfe && (entry.address[1] & 0xc0) == 0x80;
        // The mask keeps the top two bits of the second byte: fe bf masks to 80 and is refused,
        // while fe c0 masks to c0 and counts.
        return !linkLocal;
    }
    return false;
}

}  // namespace

void Application::SetNetworkMode(NetworkMode mode) {
    State().network = mode;
}

NetworkMode Application::GetNetworkMode() {
    return State().network;
}

// Matches exact lower-case words; "On" or an empty text gives nullopt, leaving the caller to
// decide.
std::optional<NetworkMode> Application::ParseNetworkMode(std::string_view text) {
    if (text == "auto") {
        return NetworkMode::Auto;
    }
    if (text == "on") {
        return NetworkMode::On;
    }
    if (text == "off") {
        return NetworkMode::Off;
    }
    return std::nullopt;
}

NetworkReachability Application::InternetReachability() {
    // A forced mode answers at once, without looking at the interfaces or calling the reader.
    switch (State().network.load()) {
        case NetworkMode::On:
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        case NetworkMode::Off:
            return NetworkReachability::NotReachable;
        case NetworkMode::Auto:
            break;
    }
    std::function<std::vector<NetworkInterface>()> reader;
    {
        // The reader is copied under the lock but called after its release, so a slow reader holds
        // up no other thread and may itself call Application.
        std::lock_guard lock(State().mutex);
        reader = State().interfaceReader;
    }
    const std::vector<NetworkInterface> interfaces = reader ? reader() : SystemInterfaces();
    return AnyInterfaceReachable(interfaces) ? NetworkReachability::ReachableViaLocalAreaNetwork
                                             : NetworkReachability::NotReachable;
}

bool Application::AnyInterfaceReachable(std::span<const NetworkInterface> interfaces) {
    for (const NetworkInterface& entry : interfaces) {
        // IFF_UP means the interface is enabled, IFF_RUNNING that it is operational; an enabled
        // port with no cable typically has just the first.
        const bool up = (entry.flags & IFF_UP) != 0 && (entry.flags & IFF_RUNNING) != 0;
        if (up && (entry.flags & IFF_LOOPBACK) == 0 && IsUsableAddress(entry)) {
            return true;
        }
    }
    return false;
}

void Application::SetInterfaceReader(std::function<std::vector<NetworkInterface>()> reader) {
    std::lock_guard lock(State().mutex);
    State().interfaceReader = std::move(reader);
}

void Application::OpenURL(std::string_view url) {
    Debug::Log("OpenURL: " + std::string(url));
    // Remembered before the check, so OpenedURLs also lists addresses that are then not opened.
    Remember(State().urls, url);
    if (!DesktopLauncher::IsWebUrl(url)) {
        Debug::Log("OpenURL: not opened, only http and https pages are: " + std::string(url));
        return;
    }
    if (DesktopLauncher::OpenWebPage(url) == DesktopLauncher::Outcome::NotFound) {
        Debug::LogWarning("OpenURL: xdg-open is not installed, so the page was not opened");
    }
}

std::vector<std::string> Application::OpenedURLs() {
    std::lock_guard lock(State().mutex);
    return {State().urls.begin(), State().urls.end()};
}

void Application::ShowToast(std::string_view text) {
    Debug::Log("Toast: " + std::string(text));
    Remember(State().toasts, text);
    Remember(State().pendingToasts, text);
}

std::vector<std::string> Application::TakePendingToasts() {
    std::lock_guard lock(State().mutex);
    // Copying and clearing under one lock means a toast shown meanwhile lands either in this batch
    // or in the next, never in both or neither.
    std::vector<std::string> taken(State().pendingToasts.begin(), State().pendingToasts.end());
    State().pendingToasts.clear();
    return taken;
}

std::vector<std::string> Application::Toasts() {
    std::lock_guard lock(State().mutex);
    return {State().toasts.begin(), State().toasts.end()};
}

// Toasts still waiting for a view are dropped too; network mode, reader and quit request stay.
void Application::ClearRemembered() {
    std::lock_guard lock(State().mutex);
    State().urls.clear();
    State().toasts.clear();
    State().pendingToasts.clear();
}

// Android is tested first because its compilers define __linux__ as well.
std::string_view Application::PlatformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

void Application::Quit() {
    State().quitRequested = true;
}

bool Application::IsQuitRequested() {
    return State().quitRequested;
}

void Application::ClearQuitRequest() {
    State().quitRequested = false;
}

}  // namespace engine
