#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// Picks the id of a new beat. The id names the beat's WAV file (GameAudio.wav_<id>), so it must
// be new to every place that remembers an old one: the IdOfNameSong counter, the catalogue
// (playerData.json) and the WAV files in the data folder. The preferences can be lost or set
// aside while the beats survive, so the counter alone is not enough; and a deleted beat leaves
// no file, so a delete first raises the high-water mark in beatIds.json beside the catalogue (a
// file older builds do not know and leave alone). Main thread only.
class BeatIds {
  public:
    static constexpr const char* HighWaterFileName = "beatIds.json";
    static constexpr const char* WavPrefix = "GameAudio.wav_";

    // The id of "GameAudio.wav_<decimal>", also with a suffix after a point (a delete marker
    // "GameAudio.wav_3.deleting", a WAV kept aside "GameAudio.wav_3.corrupt-<UTC>"); nothing for
    // any other name. `exact` refuses the suffixes.
    [[nodiscard]] static std::optional<std::int64_t> IdOfFile(const std::string& name,
                                                              bool exact);
    // Remembers durably that `id` was handed out (before its beat's file goes). An
    // unreadable high-water file is kept aside (logged) and a new one written. False (logged)
    // when it could not be written: the counter and the files still guard the id.
    static bool Reserve(const std::filesystem::path& folder, int id);

    // One more than the largest of the counter, the catalogue's ids and the ids of the WAV files
    // in `folder`; 0 when none exists. Empty when the largest id an int holds is already taken.
    [[nodiscard]] static std::optional<int> Next(const std::filesystem::path& folder);
    // The largest id any of them (or the high-water file) holds, -1 when none. An unreadable
    // catalogue counts as empty (its beats' WAV files still count).
    [[nodiscard]] static std::int64_t HighestInUse(const std::filesystem::path& folder);
};
