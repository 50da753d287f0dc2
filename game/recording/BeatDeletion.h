#pragma once

#include <filesystem>

// Deletes a saved beat so that a crash at any step leaves it either listed with its WAV file or
// gone at the next start: the id is kept as taken (BeatIds::Reserve), a marker
// "GameAudio.wav_<id>.deleting" is written, then the record is removed, then the WAV file, then
// the marker (each step durable before the next).
// OrphanBeatRecovery finishes a delete whose marker it finds. Main thread only.
class BeatDeletion {
  public:
    // False (logged) when the beat could not be deleted now: the catalogue could not be read or
    // written (nothing changes), or the WAV file could not be removed (the next start does it).
    static bool Delete(const std::filesystem::path& folder, int id);
    // The marker of beat `id` in `folder`.
    [[nodiscard]] static std::filesystem::path MarkerPath(const std::filesystem::path& folder,
                                                          int id);
    // Removes the WAV file of beat `id`, logging as the recorder does; false when it stays.
    static bool RemoveWav(const std::filesystem::path& folder, int id);
};
