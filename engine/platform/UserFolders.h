#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The desktop's folders for the player's own files (XDG user directories), so exports land
// where the player's music player looks. Any thread; reads the environment and one small file.
class UserFolders {
  public:
    using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
    // The text of a file, nothing when it cannot be read (tests pass a table).
    using FileLookup = std::function<std::optional<std::string>(const std::filesystem::path&)>;

    // The music folder: $XDG_MUSIC_DIR when absolute, else the XDG_MUSIC_DIR line of
    // $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else ~/Music.
    [[nodiscard]] static std::filesystem::path MusicFolder(const EnvironmentLookup& environment,
                                                           const FileLookup& readFile);
    // The same from this process's environment and the disk.
    [[nodiscard]] static std::filesystem::path MusicFolder();

    // The game's cache folder (files it can make again, such as synthesized sounds):
    // $XDG_CACHE_HOME/kivobeats when that is absolute, else ~/.cache/kivobeats.
    [[nodiscard]] static std::filesystem::path CacheFolder(const EnvironmentLookup& environment);
    // The same from this process's environment.
    [[nodiscard]] static std::filesystem::path CacheFolder();

    // The value of `key` in the text of a user-dirs.dirs file (KEY="$HOME/Music" lines, "$HOME"
    // only at the start, backslash escapes), with $HOME replaced by `home`; nothing when the
    // key is missing, not absolute, or names the home folder itself (the folder is switched off).
    [[nodiscard]] static std::optional<std::filesystem::path> ParseUserDirs(
        const std::string& text, const std::string& key, const std::filesystem::path& home);
};

}  // namespace engine
