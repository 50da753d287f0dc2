#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Starts one of a few fixed desktop programs: the desktop's network settings tool, and
// xdg-open for a web page. The programs and their arguments are fixed here; the only outside
// value ever passed on is an http or https address, as xdg-open's one argument. Programs run
// without a shell and the game does not wait for them. Until UseSystem() gives it a system to
// run on, the launcher starts nothing (tests and headless runs): it logs what it would have run.
// Thread-safe; main thread mostly.
class DesktopLauncher {
  public:
    enum class Outcome {
        Started,   // the program runs
        NotFound,  // none of the candidate programs is installed
        Refused,   // not one of the fixed commands, or not a web address
        Failed,    // found, but it could not be started
        Off,       // this run starts no programs
    };

    // What the launcher asks of the machine; a test gives a recording fake.
    class System {
      public:
        virtual ~System() = default;
        // The program's full path when it is installed on PATH.
        [[nodiscard]] virtual std::optional<std::string> Find(std::string_view program) const = 0;
        // Starts `path` with `argv` (argv[0] is the program's name); true once it runs.
        virtual bool Start(const std::string& path, const std::vector<std::string>& argv) = 0;
    };

    // The real machine: PATH lookup (absolute folders only) and posix_spawnp.
    [[nodiscard]] static std::unique_ptr<System> PosixSystem();
    // The system programs run on from now on; nullptr: none (the default).
    static void UseSystem(std::unique_ptr<System> system);

    // The network settings tools tried in order, each with its fixed arguments.
    [[nodiscard]] static std::span<const std::vector<std::string_view>> NetworkSettingsCommands();

    // Runs the first installed network settings tool.
    static Outcome OpenNetworkSettings();
    // Opens an http or https page with xdg-open; anything else is refused.
    static Outcome OpenWebPage(std::string_view url);
    // Runs `argv` only when it is one of the fixed commands (xdg-open with one web address).
    static Outcome Run(const std::vector<std::string>& argv);

    // "http://" or "https://" (any case), a host, and no spaces or control characters.
    [[nodiscard]] static bool IsWebUrl(std::string_view url);
};

}  // namespace engine
