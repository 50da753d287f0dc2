/*
 * Checks a command against a fixed list, finds its program on PATH and starts it through a
 * replaceable system object. Web pages go through Run, which does the checking; the network
 * settings tools come straight from the table and go directly to Launch. Launch holds the state
 * mutex from lookup to start and turns each result into an Outcome. With no system installed it
 * only logs the command. The Posix class at the heart of the real path does the PATH search and
 * the spawn.
 */
#include "engine/platform/DesktopLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/platform/Debug.h"

// POSIX leaves this declaration to the program. It must stand outside the namespace to name the C
// library's variable, which hands the game's environment to the started tool.
extern char** environ;

namespace engine {

namespace {

using Command = std::vector<std::string_view>;

// The order is the order of trying. The views point at string literals, so they stay valid for the
// whole run.
const std::array<Command, 5>& SettingsCommands() {
    static const std::array<Command, 5> commands{
        Command{"gnome-control-center", "wifi"},
        Command{"gnome-control-center", "network"},
        Command{"systemsettings", "kcm_networkmanagement"},
        Command{"nm-connection-editor"},
        Command{"xfce4-network-settings"},
    };
    return commands;
}

constexpr std::string_view UrlOpener = "xdg-open";

struct LauncherState {
    std::mutex mutex;
    std::unique_ptr<DesktopLauncher::System> system;
};

LauncherState& State() {
    static LauncherState state;
    return state;
}

// For log messages only: words are not quoted, so an argument with a space looks like two.
std::string Joined(const std::vector<std::string>& argv) {
    std::string text;
    for (const std::string& word : argv) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// Compares both lengths as well as the words, so a known command with one extra argument does not
// match. An empty argv matches nothing, which keeps Launch's argv.front() valid.
bool IsFixedSettingsCommand(const std::vector<std::string>& argv) {
    return std::any_of(
        SettingsCommands().begin(), SettingsCommands().end(), [&](const Command& command) {
            return std::equal(argv.begin(), argv.end(), command.begin(), command.end());
        });
}

// Starts argv, already checked against the fixed commands.
DesktopLauncher::Outcome Launch(const std::vector<std::string>& argv) {
    // Held through Find and Start so that UseSystem cannot destroy the system while it is working.
    // A System must therefore not call back into the launcher's Run or UseSystem, or it would
    // deadlock.
    std::lock_guard lock(State().mutex);
    DesktopLauncher::System* system = State().system.get();
    if (system == nullptr) {
        Debug::Log("DesktopLauncher: this run starts no programs; it would run: " + Joined(argv));
        return DesktopLauncher::Outcome::Off;
    }
    const std::optional<std::string> path = system->Find(argv.front());
    if (!path) {
        return DesktopLauncher::Outcome::NotFound;
    }
    // The full path selects the file to run, while argv[0] stays the bare program name.
    if (!system->Start(*path, argv)) {
        Debug::LogWarning("DesktopLauncher: " + *path + " could not be started");
        return DesktopLauncher::Outcome::Failed;
    }
    Debug::Log("DesktopLauncher: started " + Joined(argv));
    return DesktopLauncher::Outcome::Started;
}

class Posix final : public DesktopLauncher::System {
  public:
    [[nodiscard]] std::optional<std::string> Find(std::string_view program) const override {
        const char* pathVariable = std::getenv("PATH");
        // A name with a slash would be a path rather than something to look up, so it finds
        // nothing.
        if (pathVariable == nullptr || program.find('/') != std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view folders(pathVariable);
        // Takes one entry per turn. "/usr/bin::tools:/opt/bin" tries /usr/bin, skips the empty
        // entry and "tools", then tries /opt/bin; the entry without a colon after it ends the
        // loop.
        while (!folders.empty()) {
            const std::size_t colon = folders.find(':');
            const std::string_view folder = folders.substr(0, colon);
            folders =
                colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
            // A relative entry (or an empty one, the current folder) would run whatever sits
            // in the folder the game was started from.
            if (folder.empty() || folder.front() != '/') {
                continue;
            }
            std::string candidate = std::string(folder) + "/" + std::string(program);
            struct stat info {};
            // Folders can carry the execute bit too, hence the regular file test. stat follows
            // links, so a link to a program counts.
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        return std::nullopt;
    }

    bool Start(const std::string& path, const std::vector<std::string>& argv) override {
        // The pointers borrow argv's strings, which outlive the spawn call. The cast only
        // satisfies the C signature, and the list must end with a null pointer.
        std::vector<char*> args;
        for (const std::string& word : argv) {
            args.push_back(const_cast<char*>(word.c_str()));
        }
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The tool reads nothing of the game's input.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        pid_t pid = 0;
        // The path holds a slash, so posix_spawnp takes it as it is and searches nothing.
        const int error =
            ::posix_spawnp(&pid, path.c_str(), &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawnp returns the error number itself instead of setting errno.
        if (error != 0) {
            Debug::LogWarning("DesktopLauncher: " + path + ": " + std::strerror(error));
            return false;
        }
        // Reaped on the side, so a tool left open past the game leaves no zombie behind.
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        // Means the process was created; its later exit status is not looked at.
        return true;
    }
};

}  // namespace

std::unique_ptr<DesktopLauncher::System> DesktopLauncher::PosixSystem() {
    return std::make_unique<Posix>();
}

void DesktopLauncher::UseSystem(std::unique_ptr<System> system) {
    std::lock_guard lock(State().mutex);
    // The previous system is destroyed here under the lock, once any launch in progress has
    // finished.
    State().system = std::move(system);
}

std::span<const std::vector<std::string_view>> DesktopLauncher::NetworkSettingsCommands() {
    return SettingsCommands();
}

DesktopLauncher::Outcome DesktopLauncher::OpenNetworkSettings() {
    Outcome outcome = Outcome::NotFound;
    for (const Command& command : SettingsCommands()) {
        outcome = Launch({command.begin(), command.end()});
        // Only a missing program moves on to the next candidate. A tool that is found but fails to
        // start ends the search, and so does Off, so a run without a system logs just the first
        // command.
        if (outcome != Outcome::NotFound) {
            return outcome;
        }
    }
    return outcome;
}

DesktopLauncher::Outcome DesktopLauncher::OpenWebPage(std::string_view url) {
    return Run({std::string(UrlOpener), std::string(url)});
}

DesktopLauncher::Outcome DesktopLauncher::Run(const std::vector<std::string>& argv) {
    // Exactly two words, so no further option can reach xdg-open alongside the address.
    const bool webPage = argv.size() == 2 && argv[0] == UrlOpener && IsWebUrl(argv[1]);
    if (!webPage && !IsFixedSettingsCommand(argv)) {
        Debug::LogWarning("DesktopLauncher: refused to run \"" + Joined(argv) +
                          "\": only the network settings tools and xdg-open with an http or "
                          "https address are run");
        return Outcome::Refused;
    }
    return Launch(argv);
}

bool DesktopLauncher::IsWebUrl(std::string_view url) {
    std::string lower;
    for (const char ch : url.substr(0, 8)) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    std::size_t hostStart = 0;
    if (lower.starts_with("https://")) {
        hostStart = 8;
    } else if (lower.starts_with("http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (hostStart >= url.size() || url[hostStart] == '/') {
        return false;
    }
    return std::none_of(url.begin(), url.end(), [](char ch) {
        // Without the cast, bytes of non-ASCII text could be negative where char is signed and
        // would be refused as control characters.
        const auto byte = static_cast<unsigned char>(ch);
        return byte <= 0x20 || byte == 0x7f;
    });
}

}  // namespace engine
