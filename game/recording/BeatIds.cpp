#include "game/recording/BeatIds.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/DataJson.h"
#include "game/recording/RecordingKeys.h"

namespace {

constexpr std::string_view WavPrefix = "GameAudio.wav_";

// The id of "GameAudio.wav_<decimal>"; nothing for any other name (temporaries included).
std::optional<std::int64_t> WavId(const std::string& name) {
    if (!name.starts_with(WavPrefix) || name.size() == WavPrefix.size() ||
        name.size() > WavPrefix.size() + 18) {
        return std::nullopt;
    }
    std::int64_t id = 0;
    const char* first = name.data() + WavPrefix.size();
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, id);
    if (error != std::errc() || end != last || *first == '-' || *first == '+') {
        return std::nullopt;
    }
    return id;
}

}  // namespace

std::int64_t BeatIds::HighestInUse(const std::filesystem::path& folder) {
    std::int64_t highest = -1;
    if (engine::PlayerPrefs::HasKey(RecordingKeys::IdOfNameSong)) {
        highest = engine::PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong);
    }
    // Read quietly: the catalogue's own log lines belong to the player's actions.
    if (auto text = engine::FileSystem::ReadAll(folder / DataJson::FileName,
                                                engine::FileLimits::Catalogue)) {
        std::vector<PlayerData> list;
        std::string error;
        if (DataJson::Parse(text.Value(), list, error)) {
            for (const PlayerData& record : list) {
                highest = std::max<std::int64_t>(highest, record.playerId);
            }
        }
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (auto id = WavId(entry->path().filename().string())) {
            highest = std::max(highest, *id);
        }
    }
    return highest;
}

std::optional<int> BeatIds::Next(const std::filesystem::path& folder) {
    const std::int64_t highest = HighestInUse(folder);
    if (highest >= std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(std::max<std::int64_t>(highest, -1) + 1);
}
