#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// Picks the id of a new beat. The id names the beat's WAV file (GameAudio.wav_<id>), so it must
// be new to every place that remembers an old one: the IdOfNameSong counter, the catalogue
// (playerData.json) and the WAV files in the data folder. The preferences can be lost or set
// aside while the beats survive, so the counter alone is not enough. Main thread only.
class BeatIds {
  public:
    // One more than the largest of the counter, the catalogue's ids and the ids of the WAV files
    // in `folder`; 0 when none exists. Empty when the largest id an int holds is already taken.
    [[nodiscard]] static std::optional<int> Next(const std::filesystem::path& folder);
    // The largest id any of them holds, -1 when none. An unreadable catalogue counts as empty
    // (its beats' WAV files still count).
    [[nodiscard]] static std::int64_t HighestInUse(const std::filesystem::path& folder);
};
