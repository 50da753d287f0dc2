#include "engine/platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "engine/platform/Debug.h"

namespace engine {

namespace {

struct AppState {
    std::atomic<NetworkMode> network{NetworkMode::Auto};
    std::atomic<bool> quitRequested{false};
    std::mutex mutex;  // guards the two lists
    std::deque<std::string> urls;
    std::deque<std::string> toasts;
    std::deque<std::string> pendingToasts;  // not yet taken by a view
};

AppState& State() {
    static AppState state;
    return state;
}

void Remember(std::deque<std::string>& list, std::string_view text) {
    std::lock_guard lock(State().mutex);
    list.emplace_back(text);
    while (list.size() > Application::RememberedCount) {
        list.pop_front();
    }
}

bool AnyInterfaceUp() {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool up = false;
    for (const ifaddrs* entry = interfaces; entry && !up; entry = entry->ifa_next) {
        const bool isInternet = entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET ||
                                                    entry->ifa_addr->sa_family == AF_INET6);
        const unsigned flags = entry->ifa_flags;
        up = isInternet && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    ::freeifaddrs(interfaces);
    return up;
}

}  // namespace

void Application::SetNetworkMode(NetworkMode mode) {
    State().network = mode;
}

NetworkMode Application::GetNetworkMode() {
    return State().network;
}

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
    switch (State().network.load()) {
        case NetworkMode::On:
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        case NetworkMode::Off:
            return NetworkReachability::NotReachable;
        case NetworkMode::Auto:
            break;
    }
    return AnyInterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                            : NetworkReachability::NotReachable;
}

void Application::OpenURL(std::string_view url) {
    Debug::Log("OpenURL: " + std::string(url));
    Remember(State().urls, url);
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
    std::vector<std::string> taken(State().pendingToasts.begin(), State().pendingToasts.end());
    State().pendingToasts.clear();
    return taken;
}

std::vector<std::string> Application::Toasts() {
    std::lock_guard lock(State().mutex);
    return {State().toasts.begin(), State().toasts.end()};
}

void Application::ClearRemembered() {
    std::lock_guard lock(State().mutex);
    State().urls.clear();
    State().toasts.clear();
    State().pendingToasts.clear();
}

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
