/*
 * Works out where the player's music and the game's cache belong by trying sources in order and
 * taking the first usable one. The overloads with parameters hold the logic and reach the outside
 * through the lookups passed in, apart from the fallbacks in HomeFolder; the overloads without
 * parameters plug in the process environment and the disk. Relative paths in the XDG variables are
 * ignored. Nothing is kept between calls and no folder is created.
 */
#include "engine/platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "engine/platform/FileLimits.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

// An unset variable gives nothing while an empty one gives an empty string; the callers test for
// both.
std::optional<std::string> ReadEnvironment(const char* name) {
    if (const char* value = std::getenv(name)) {
        return std::string(value);
    }
    return std::nullopt;
}

// Any read failure becomes "nothing", which sends MusicFolder on to its last fallback.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    // A user-dirs.dirs file is a few hundred bytes; anything near the limit is not one.
    auto text = FileSystem::ReadAll(path, 64 * 1024);
    if (!text) {
        return std::nullopt;
    }
    // Moving the result lets the string be moved out instead of copied.
    return std::move(text).Value();
}

// Tries HOME, then the user's entry in the password database, then the current folder. An empty
// HOME counts as unset.
std::filesystem::path HomeFolder(const UserFolders::EnvironmentLookup& environment) {
    if (std::optional<std::string> home = environment("HOME"); home && !home->empty()) {
        return *home;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with `found` null, so both are tested. pw_dir points into
    // `buffer`, and the return copies it into a path before the buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] != '\0') {
        return found->pw_dir;
    }
    return std::filesystem::current_path();
}

}  // namespace

std::optional<std::filesystem::path> UserFolders::ParseUserDirs(const std::string& text,
                                                                const std::string& key,
                                                                const std::filesystem::path& home) {
    std::istringstream lines(text);
    std::string line;
    std::optional<std::filesystem::path> found;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const std::string prefix = key + "=\"";
        // The match must run up to the opening quote, so a line with spaces around the equals sign
        // is skipped.
        if (line.compare(start, prefix.size(), prefix) != 0) {
            continue;
        }
        std::string value;
        bool closed = false;
        for (std::size_t i = start + prefix.size(); i < line.size(); ++i) {
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the value.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        // A line without its closing quote is dropped, and a value found earlier stays.
        if (!closed) {
            continue;
        }
        std::filesystem::path folder;
        if (value.starts_with("$HOME")) {
            // Joined as strings because "/Music" is absolute and the path operator would drop
            // `home`: "$HOME/Music" with home /home/me gives /home/me/Music.
            folder = home.string() + value.substr(5);
        } else {
            folder = value;
        }
        // The last line of a key wins, as when the shell sources the file.
        found = folder;
    }
    // Normalizing keeps a trailing slash, so home is compared in both forms: "$HOME/" gives
    // /home/me/ and "$HOME" gives /home/me. Only the winning line is tested; an earlier one is not
    // tried instead.
    if (!found || !found->is_absolute() ||
        found->lexically_normal() == (home / "").lexically_normal() ||
        found->lexically_normal() == home.lexically_normal()) {
        return std::nullopt;
    }
    return found->lexically_normal();
}

std::filesystem::path UserFolders::MusicFolder(const EnvironmentLookup& environment,
                                               const FileLookup& readFile) {
    if (std::optional<std::string> direct = environment("XDG_MUSIC_DIR");
        direct && !direct->empty() && std::filesystem::path(*direct).is_absolute()) {
        return *direct;
    }
    const std::filesystem::path home = HomeFolder(environment);
    std::filesystem::path config = home / ".config";
    if (std::optional<std::string> xdg = environment("XDG_CONFIG_HOME");
        xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
        config = *xdg;
    }
    // A missing file and a missing or rejected key both fall through to the default below.
    if (std::optional<std::string> text = readFile(config / "user-dirs.dirs")) {
        if (auto music = ParseUserDirs(*text, "XDG_MUSIC_DIR", home)) {
            return *music;
        }
    }
    return home / "Music";
}

std::filesystem::path UserFolders::CacheFolder(const EnvironmentLookup& environment) {
    if (std::optional<std::string> xdg = environment("XDG_CACHE_HOME");
        xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "kivobeats";
    }
    // The home folder is looked up only when XDG_CACHE_HOME is of no use.
    return HomeFolder(environment) / ".cache" / "kivobeats";
}

std::filesystem::path UserFolders::CacheFolder() {
    return CacheFolder(ReadEnvironment);
}

std::filesystem::path UserFolders::MusicFolder() {
    return MusicFolder(ReadEnvironment, ReadSmallFile);
}

}  // namespace engine
