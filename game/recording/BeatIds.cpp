/*
 * Chooses ids by taking the largest one found in four places, the counter, the catalogue, the
 * high-water file and the file names in the folder, and adding one. HighestInUse gathers that
 * maximum and Next turns it into an id. Reserve raises the stored mark, so an id stays taken once
 * its record and WAV are gone. Ids are compared as 64-bit values and narrowed to int only at the
 * end.
 */
#include "game/recording/BeatIds.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/DataJson.h"
#include "game/recording/RecordingKeys.h"

namespace {

constexpr const char* HighWaterKey = "highestId";

// The high-water file's id; nothing when it is missing; an error text when it is unreadable.
std::optional<std::int64_t> ReadHighWater(const std::filesystem::path& file, std::string& error) {
    auto text = engine::FileSystem::ReadAll(file, engine::FileLimits::Preferences);
    if (!text) {
        // A missing file leaves the error empty, which is how Reserve tells a first use from a
        // damaged file.
        if (!text.Error().IsNotFound()) {
            error = text.Error().Message();
        }
        return std::nullopt;
    }
    auto parsed = engine::JsonText::Parse(text.Value());
    if (!parsed) {
        error = parsed.Error();
        return std::nullopt;
    }
    const nlohmann::json& root = parsed.Value();
    const auto found = root.is_object() ? root.find(HighWaterKey) : root.end();
    if (!root.is_object() || found == root.end() || !found->is_number_integer()) {
        error = "it holds no \"highestId\" number";
        return std::nullopt;
    }
    return found->get<std::int64_t>();
}

}  // namespace

std::optional<std::int64_t> BeatIds::IdOfFile(const std::string& name, bool exact) {
    const std::string_view prefix = WavPrefix;
    if (!name.starts_with(prefix) || name.size() == prefix.size()) {
        return std::nullopt;
    }
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    // std::from_chars would accept a minus sign, so the first character has to be a digit:
    // "GameAudio.wav_-5" is no beat.
    if (*first < '0' || *first > '9') {
        return std::nullopt;
    }
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(first, last, id);
    // Parsing stops at the first non-digit. "GameAudio.wav_3.deleting" stops at the point and
    // gives 3 unless exact is set, while "GameAudio.wav_3x" gives nothing. Digits too large for 64
    // bits come back as an error.
    if (error != std::errc() || (end != last && (exact || *end != '.'))) {
        return std::nullopt;
    }
    return id;
}

bool BeatIds::Reserve(const std::filesystem::path& folder, int id) {
    const std::filesystem::path file = folder / HighWaterFileName;
    std::string error;
    // The mark never moves down past a readable one: reserving 3 when the file holds 7 writes 7
    // again.
    std::int64_t highest = id;
    if (std::optional<std::int64_t> known = ReadHighWater(file, error)) {
        highest = std::max<std::int64_t>(highest, *known);
    } else if (!error.empty()) {
        // The damaged file has to be moved before the write below, which would otherwise replace
        // it. If it can't be moved, nothing is written.
        auto aside = engine::FileSystem::MoveAside(file, "corrupt");
        if (!aside) {
            engine::Debug::LogError("The beat id file " + file.string() + " could not be read (" +
                                    error + ") nor kept aside (" + aside.Error().Message() +
                                    "); it was left as it is");
            return false;
        }
        engine::Debug::LogError("The beat id file " + file.string() + " could not be read (" +
                                error + "); it was kept as " + aside.Value().string());
    }
    const std::string text =
        engine::JsonText::Dump(nlohmann::json{{HighWaterKey, highest}}, 2).Value() + "\n";
    if (auto written = engine::FileSystem::ReplaceAtomically(file, text); !written) {
        engine::Debug::LogError("The beat id " + std::to_string(id) +
                                " could not be remembered: " + written.Error().Message());
        return false;
    }
    return true;
}

std::int64_t BeatIds::HighestInUse(const std::filesystem::path& folder) {
    // Starting one below the first id makes an empty folder with no counter yield 0 in Next.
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
    std::string unreadable;
    // The error text is dropped here, so an unreadable mark merely adds nothing; Reserve is where
    // it gets logged and moved.
    if (std::optional<std::int64_t> mark =
            ReadHighWater(folder / HighWaterFileName, unreadable)) {
        highest = std::max(highest, *mark);
    }
    std::error_code error;
    // With the error_code forms, a folder that is missing or fails midway ends the loop instead of
    // throwing, and the highest id found so far stands. Suffixed names count too, so a leftover
    // "GameAudio.wav_3.deleting" keeps 3 taken.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (auto id = IdOfFile(entry->path().filename().string(), false)) {
            highest = std::max(highest, *id);
        }
    }
    return highest;
}

std::optional<int> BeatIds::Next(const std::filesystem::path& folder) {
    const std::int64_t highest = HighestInUse(folder);
    // Checked before adding, because 2147483647 + 1 doesn't fit an int. A larger number in a file
    // name ends up here as well.
    if (highest >= std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    // A negative counter such as -5 is lifted to -1 first, so the result is never below 0; a
    // highest id of 7 gives 8.
    return static_cast<int>(std::max<std::int64_t>(highest, -1) + 1);
}
