#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "content/synth/ThemeSoundBank.h"
#include "engine/platform/FileError.h"

namespace content::synth {

// Synthesized themes kept on disk between runs (one file per theme in the cache folder), so a
// stage whose theme data and synthesis have not changed starts without synthesizing. An entry
// holds the final clips (after levelling) and is only trusted when its key, its sizes and the
// checksum of its payload all match; anything else counts as no entry and is written again.
// Entries are written aside and renamed into place, so a reader never sees half of one.
// Any thread except the audio thread; different instances may share a folder, and so may
// different processes.
class ThemeSoundCache {
  public:
    // Bumped when the layout of an entry changes (the synthesis version covers the rest).
    static constexpr std::uint32_t FormatVersion = 1;

    enum class Lookup {
        Hit,
        Missing,  // no entry yet
        Stale,    // an entry of other theme data, another synthesis or another format
        Damaged,  // truncated, wrong sizes or a checksum that does not match
    };

    struct Loaded {
        Lookup lookup = Lookup::Missing;
        std::optional<ThemeSoundBank> bank;  // only with Hit
        std::string reason;                  // why an entry was refused, in words
    };

    explicit ThemeSoundCache(std::filesystem::path folder);

    [[nodiscard]] const std::filesystem::path& Folder() const { return _folder; }

    // The key of a theme's entry: its data file's bytes, its mode and index, the synthesis
    // version and the entry format; `variant` tells a part of the theme made on its own (the
    // onboarding demo's few sounds) from the whole.
    [[nodiscard]] static std::uint64_t KeyOf(ThemeMode mode, int index, std::string_view themeFile,
                                             std::string_view variant = {});
    // Where the entry of a theme lives (the same file whatever the key, so a new synthesis
    // replaces the old entry instead of piling up next to it).
    [[nodiscard]] std::filesystem::path EntryPath(ThemeMode mode, std::string_view themeName) const;

    // The stored bank for `key` in the entry `entryName` of `mode`. Reads the samples straight
    // into the bank's clips. A refused entry is left for Store to replace.
    [[nodiscard]] Loaded Load(ThemeMode mode, std::string_view entryName, std::uint64_t key) const;
    // Writes the bank as the entry `entryName` (empty: the bank's theme name) of its mode for
    // `key`: a temporary in the folder (created if needed), synced, then renamed over the
    // entry. On failure nothing half-written stays behind.
    [[nodiscard]] engine::FileStatus Store(const ThemeSoundBank& bank, std::uint64_t key,
                                           std::string_view entryName = {}) const;
    // The same with the samples of each clip taken from `samples` (one per clip, sound by
    // sound, in order) instead of the bank's clips, whose samples are then not read: for clips
    // already handed on, written without a copy. Throws std::invalid_argument when `samples`
    // does not hold one entry per clip.
    [[nodiscard]] engine::FileStatus Store(const ThemeSoundBank& bank,
                                           std::span<const std::span<const float>> samples,
                                           std::uint64_t key,
                                           std::string_view entryName = {}) const;

  private:
    std::filesystem::path _folder;
};

}  // namespace content::synth
