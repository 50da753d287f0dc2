/*
 * Checks how network reachability is judged and which outside programs may be started.
 * Reachability is worked out from a list of interfaces, which a replaceable reader supplies in the
 * auto mode. DesktopLauncher compares a command with a fixed set before it looks for the program,
 * and RecordingLauncher stands in for the system so that nothing really runs. Both the reader and
 * the network mode are shared state, so they are put back after use. The last test uses the real
 * program lookup under a changed PATH.
 */
#include <gtest/gtest.h>

#include <net/if.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/DesktopLauncher.h"
#include "tests/support/RecordingLauncher.h"

namespace engine {
namespace {

using Outcome = DesktopLauncher::Outcome;
using Argv = std::vector<std::string>;

// Both flags are needed: the docker0 case below is up but not running, and does not count.
constexpr unsigned UpRunning = IFF_UP | IFF_RUNNING;

NetworkInterface V4(const char* name, unsigned flags, std::vector<unsigned char> address) {
    return {name, flags, AF_INET, std::move(address)};
}

// The first two bytes decide the kind of address: 0x20 0x01 gives a global one, 0xfe 0x80 a
// link-local one that does not count. The last byte just makes it a host address.
NetworkInterface V6(const char* name, unsigned flags, unsigned char first, unsigned char second) {
    std::vector<unsigned char> address(16, 0);
    address[0] = first;
    address[1] = second;
    address[15] = 1;
    return {name, flags, AF_INET6, address};
}

TEST(NetworkReachability, AnInterfaceCountsWhenUpRunningNotLoopbackAndAddressed) {
    struct Case {
        const char* what;
        std::vector<NetworkInterface> interfaces;
        bool reachable;
    };
    // A private address is enough, since the check asks for a usable interface and does not
    // contact the internet.
    const std::vector<unsigned char> lan{192, 168, 1, 20};
    const Case cases[] = {
        {"nothing at all", {}, false},
        {"loopback only", {V4("lo", UpRunning | IFF_LOOPBACK, {127, 0, 0, 1})}, false},
        {"wifi with an IPv4 address", {V4("wlan0", UpRunning, lan)}, true},
        {"wifi with a global IPv6 address", {V6("wlan0", UpRunning, 0x20, 0x01)}, true},
        {"up but no address (link only)", {{"eth0", UpRunning, AF_PACKET, {}}}, false},
        {"up with only a link-local IPv6 address", {V6("eth0", UpRunning, 0xfe, 0x80)}, false},
        {"address but down", {V4("eth0", 0, lan)}, false},
        {"address, up but no carrier", {V4("docker0", IFF_UP, lan)}, false},
        {"loopback and a cable",
         {V4("lo", UpRunning | IFF_LOOPBACK, {127, 0, 0, 1}),
          {"eth0", UpRunning, AF_PACKET, {}},
          V4("eth0", UpRunning, lan)},
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Application::AnyInterfaceReachable(c.interfaces), c.reachable) << c.what;
    }

    // The auto mode reads the interfaces through the reader; on and off do not ask.
    std::vector<NetworkInterface> now;
    // Counts the reader's calls, to show which modes ask for the interfaces.
    int reads = 0;
    Application::SetInterfaceReader([&] {
        ++reads;
        return now;
    });
    Application::SetNetworkMode(NetworkMode::Auto);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    now = {V4("wlan0", UpRunning, lan)};
    EXPECT_EQ(Application::InternetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetNetworkMode(NetworkMode::Off);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
    Application::SetNetworkMode(NetworkMode::On);
    // Emptied so that only the mode itself can make the next answer positive.
    now.clear();
    EXPECT_NE(Application::InternetReachability(), NetworkReachability::NotReachable);
    // The two queries in auto mode read once each, so the list is not kept between them; off and
    // on added nothing.
    EXPECT_EQ(reads, 2);
    // The reader refers to locals of this test, so it has to be removed before they go.
    Application::SetNetworkMode(NetworkMode::Auto);
    Application::SetInterfaceReader(nullptr);
}

TEST(DesktopLauncher, RunsOnlyItsFixedCommandsAndWebAddresses) {
    kivo::test::RecordingLauncher launcher;
    // sh is listed as installed so that its refusal below comes from the rules and not from a
    // missing program. xfce4-network-settings is left out for the opposite reason: it is allowed
    // but cannot be found.
    launcher->installed = {"xdg-open", "nm-connection-editor", "sh", "gnome-control-center"};
    struct Case {
        Argv argv;
        Outcome outcome;
    };
    // A command has to match as a whole, so an extra argument, another settings page or a full
    // path is refused. A web address needs http or https in either letter case, a host name, and
    // no spaces or line breaks.
    const Case cases[] = {
        {{"xdg-open", "https://example.com/app?id=1"}, Outcome::Started},
        {{"xdg-open", "HTTP://example.com"}, Outcome::Started},
        {{"nm-connection-editor"}, Outcome::Started},
        {{"gnome-control-center", "network"}, Outcome::Started},
        {{"sh", "-c", "xdg-open https://example.com"}, Outcome::Refused},
        {{"gnome-control-center", "network", "--extra"}, Outcome::Refused},
        {{"gnome-control-center", "printers"}, Outcome::Refused},
        {{"/usr/bin/nm-connection-editor"}, Outcome::Refused},
        {{"xdg-open", "file:///etc/passwd"}, Outcome::Refused},
        {{"xdg-open", "javascript:alert(1)"}, Outcome::Refused},
        {{"xdg-open", "https://"}, Outcome::Refused},
        {{"xdg-open", "https:///path"}, Outcome::Refused},
        {{"xdg-open", "https://example.com/a b"}, Outcome::Refused},
        {{"xdg-open", "https://example.com\n--help"}, Outcome::Refused},
        {{"xdg-open", "https://a.com", "https://b.com"}, Outcome::Refused},
        {{"xdg-open"}, Outcome::Refused},
        {{}, Outcome::Refused},
        {{"xfce4-network-settings"}, Outcome::NotFound},
    };
    std::vector<Argv> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopLauncher::Run(c.argv), c.outcome) << ::testing::PrintToString(c.argv);
        if (c.outcome == Outcome::Started) {
            // Collects the accepted commands in order, so the check after the loop also proves
            // that refused and missing ones never reached the system.
            expected.push_back(c.argv);
        }
    }
    EXPECT_EQ(launcher->started, expected);
}

TEST(DesktopLauncher, NetworkSettingsTakeTheFirstInstalledTool) {
    kivo::test::RecordingLauncher launcher;
    EXPECT_EQ(DesktopLauncher::OpenNetworkSettings(), Outcome::NotFound);
    launcher->installed = {"xfce4-network-settings", "nm-connection-editor"};
    EXPECT_EQ(DesktopLauncher::OpenNetworkSettings(), Outcome::Started);
    // The launcher's own order decides, not the order of installation: this tool goes before
    // nm-connection-editor, which was chosen over xfce4-network-settings above.
    launcher->installed.insert("gnome-control-center");
    EXPECT_EQ(DesktopLauncher::OpenNetworkSettings(), Outcome::Started);
    EXPECT_EQ(launcher->started,
              (std::vector<Argv>{{"nm-connection-editor"}, {"gnome-control-center", "wifi"}}));
    // A tool that is found but does not start gives Failed, which callers can tell from NotFound.
    launcher->startFails = true;
    EXPECT_EQ(DesktopLauncher::OpenNetworkSettings(), Outcome::Failed);

    // Without a system nothing starts, whatever is installed.
    launcher.Uninstall();
    // Off differs from NotFound: there is no system to ask, so the installed tools do not matter.
    EXPECT_EQ(DesktopLauncher::OpenNetworkSettings(), Outcome::Off);
    EXPECT_EQ(DesktopLauncher::OpenWebPage("https://example.com"), Outcome::Off);
}

TEST(DesktopLauncher, OpenUrlRemembersEveryPageAndOpensOnlyWebPages) {
    kivo::test::RecordingLauncher launcher;
    launcher->installed = {"xdg-open"};
    // The list of opened pages outlives a single test, so it is cleared before use and again at
    // the end.
    Application::ClearRemembered();
    // Remembered like any other address, but not passed to xdg-open because it is not a web page.
    Application::OpenURL("market://details?id=kivo.beats");
    Application::OpenURL("https://play.example.com/store/apps/details?id=kivo.beats");
    EXPECT_EQ(
        Application::OpenedURLs(),
        (std::vector<std::string>{"market://details?id=kivo.beats",
                                  "https://play.example.com/store/apps/details?id=kivo.beats"}));
    EXPECT_EQ(launcher->started,
              (std::vector<Argv>{
                  {"xdg-open", "https://play.example.com/store/apps/details?id=kivo.beats"}}));
    Application::ClearRemembered();
}

TEST(DesktopLauncher, RealLookupSkipsRelativePathFoldersAndNamesWithSlashes) {
    const auto system = DesktopLauncher::PosixSystem();
    const char* saved = std::getenv("PATH");
    // Copied before PATH is changed, because the pointer from getenv may not keep the old value
    // after setenv.
    const std::string before = saved != nullptr ? saved : "";
    ::setenv("PATH", "/bin:/usr/bin", 1);
    EXPECT_TRUE(system->Find("sh").has_value());
    // The same program was just found by its plain name, so it is the slash that rules this one
    // out.
    EXPECT_FALSE(system->Find("/bin/sh").has_value());
    EXPECT_FALSE(system->Find("no-such-program-kivo").has_value());
    ::setenv("PATH", ".:bin:", 1);
    // The folders in this PATH are relative, and an empty entry means the current folder.
    // Searching them would let the working folder decide which program runs.
    EXPECT_FALSE(system->Find("sh").has_value());
    ::setenv("PATH", before.c_str(), 1);
}

}  // namespace
}  // namespace engine
