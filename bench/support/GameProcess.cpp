/*
 * Runs an executable as a child process and measures it. It builds the child's environment and
 * arguments, spawns it with both output streams on /dev/null and blocks until it ends. The time
 * covers spawn to exit, and the memory figure comes from the wait itself.
 */
#include "bench/support/GameProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

extern char** environ;

namespace kivo::bench {

GameRun RunGame(const std::string& exe, const std::vector<std::string>& args,
                const std::filesystem::path& cacheHome) {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    "XDG_CACHE_HOME=" + cacheHome.string()};
    // Inherited copies of the three variables set above are dropped, so the child sees each of
    // them once, with our value.
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("SDL_VIDEODRIVER=", 0) != 0 && text.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
            text.rfind("XDG_CACHE_HOME=", 0) != 0) {
            env.push_back(text);
        }
    }
    std::string program = exe;
    std::vector<std::string> argsCopy = args;
    // argv and envp only point into program, argsCopy and env, so those must not change until the
    // spawn returns.
    std::vector<char*> argv = {program.data()};
    for (std::string& arg : argsCopy) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + exe);
    }
    int status = 0;
    rusage usage{};
    // wait4 also reports this one child's resource usage. Death by a signal fails WIFEXITED and
    // throws, like a nonzero exit code.
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the game did not run cleanly: " + exe);
    }
    // Linux gives ru_maxrss in KiB: 51200 becomes 50 MiB.
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

}  // namespace kivo::bench
