/*
 * Settles on one data folder for the process. Set and Reset only record the choice and raise the
 * generation; the next Path call resolves the folder if none is chosen, creates it and opens the
 * log there. One mutex guards this state.
 */
#include "engine/platform/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

constexpr const char* FolderName = "kivobeats";
constexpr const char* LogFileName = "kivobeats.log";

struct FolderState {
    std::mutex mutex;
    std::filesystem::path chosen;  // empty until Set or first use
    bool ready = false;            // created (or tried) and the log opened
    // Goes up with each Set or Reset, so code that keeps something from the folder can compare
    // numbers and notice a change.
    std::uint64_t generation = 1;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::optional<std::string> ReadEnvironment(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<std::string> HomeFromPasswordFile() {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the user has no entry, so the result pointer needs its own
    // check.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] != '\0') {
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::filesystem::path DataFolder::Resolve(const std::filesystem::path& dataDir,
                                          const EnvironmentLookup& environment) {
    if (!dataDir.empty()) {
        return dataDir;
    }
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (const std::optional<std::string> xdg = environment("XDG_DATA_HOME");
        xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
        // XDG_DATA_HOME=/data gives /data/kivobeats; an unset, empty or relative value falls
        // through to the home folder.
        return std::filesystem::path(*xdg) / FolderName;
    }
    std::optional<std::string> home = environment("HOME");
    if (!home || home->empty()) {
        home = HomeFromPasswordFile();
    }
    if (home && !home->empty()) {
        return std::filesystem::path(*home) / ".local" / "share" / FolderName;
    }
    // Last resort when neither HOME nor the password database names a home.
    return std::filesystem::current_path() / FolderName;
}

void DataFolder::Set(const std::filesystem::path& folder) {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    // Made absolute now, so a later change of working directory does not move the folder.
    state.chosen = std::filesystem::absolute(folder);
    state.ready = false;
    ++state.generation;
}

void DataFolder::Reset() {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    state.chosen.clear();
    state.ready = false;
    ++state.generation;
}

std::filesystem::path DataFolder::Path() {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.chosen.empty()) {
        state.chosen = Resolve({}, ReadEnvironment);
    }
    if (!state.ready) {
        // Set before the attempt, so a failure is logged once and not retried until Set or Reset;
        // the path is returned regardless. The mutex is held throughout, so nothing called here
        // may come back into DataFolder.
        state.ready = true;
        if (FileStatus created = FileSystem::CreateFolders(state.chosen); !created) {
            Debug::LogError("The data folder cannot be used: " + created.Error().Message());
        } else {
            Debug::OpenLogFile(state.chosen / LogFileName);
        }
    }
    return state.chosen;
}

std::filesystem::path DataFolder::File(const std::string& name) {
    return Path() / name;
}

std::uint64_t DataFolder::Generation() {
    FolderState& state = State();
    std::lock_guard lock(state.mutex);
    return state.generation;
}

}  // namespace engine
