#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Result.h"

enum class BeatExportFormat { Wav, Flac, Ogg, Mp3 };

// What to export: a saved beat of a data folder, in one format, into one folder.
struct BeatExportRequest {
    int beatId = 0;
    BeatExportFormat format = BeatExportFormat::Wav;
    std::filesystem::path dataFolder;
    // Empty: "Kivo Beats" in the player's music folder.
    std::filesystem::path toFolder;
};

// Writes a saved beat (GameAudio.wav_<id> and its name in playerData.json) as a file a player
// can send: WAV, FLAC, Ogg Vorbis or MP3 through libsndfile, named after the beat, tagged with
// its name as title and "Kivo Beats" as artist. The data folder is only read and its lock is
// not taken, so an export runs beside a playing game. The file is encoded in memory and saved
// beside its final name, then renamed without replacing anything: a failure leaves no partial
// file and an existing file is never overwritten ("Night drive (2).ogg" instead). Any thread
// but audio; one export per call, calls on different beats do not interfere.
class BeatExport {
  public:
    static constexpr const char* Artist = "Kivo Beats";
    static constexpr const char* FolderName = "Kivo Beats";
    // The longest file name stem kept, in bytes (file systems take 255 with the extension).
    static constexpr std::size_t MaxStemBytes = 200;

    // Fraction done, 0 to 1; called on the exporting thread.
    using Progress = std::function<void(float)>;

    [[nodiscard]] static std::optional<BeatExportFormat> ParseFormat(std::string_view text);
    // "wav", "flac", "ogg", "mp3".
    [[nodiscard]] static std::string_view Name(BeatExportFormat format);
    // The music folder's "Kivo Beats" folder.
    [[nodiscard]] static std::filesystem::path DefaultFolder();

    // A beat's name as one file name stem: never a path, never hidden, never empty. Slashes,
    // backslashes, NUL, control characters and the characters other systems' folders refuse
    // (<>:"|?*) become '_', leading and trailing blanks and dots go, bad UTF-8 bytes become '_',
    // and the stem is cut at MaxStemBytes on a character boundary. Nothing left gives "Beat".
    [[nodiscard]] static std::string SafeFileStem(std::string_view beatName);

    // Exports the beat; the new file's path, or why it failed in words. `cancel` (when given)
    // stops the encoding early with an error.
    [[nodiscard]] static engine::Result<std::filesystem::path, std::string> Export(
        const BeatExportRequest& request, const Progress& progress = {},
        const std::atomic<bool>* cancel = nullptr);

    // The WAV bytes of a beat re-encoded in `format` with the two tags.
    [[nodiscard]] static engine::Result<std::string, std::string> Encode(
        const std::string& wavBytes, BeatExportFormat format, const std::string& title,
        const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr);
};
