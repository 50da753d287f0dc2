#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/FileSystem.h"
#include "game/recording/BeatIds.h"
#include "game/recording/DataJson.h"
#include "game/recording/OrphanBeatRecovery.h"
#include "game/recording/WavConverter.h"

namespace kivo::test {

// What the next start finds in a data folder of beats, after its own cleanup.
struct BeatFolder {
    std::vector<PlayerData> records;
    std::map<int, std::string> wavs;  // id -> the bytes of GameAudio.wav_<id>
    std::vector<std::string> problems;

    [[nodiscard]] const PlayerData* Record(int id) const {
        for (const PlayerData& record : records) {
            if (record.playerId == id) {
                return &record;
            }
        }
        return nullptr;
    }
    [[nodiscard]] std::string Problems() const {
        std::string text;
        for (const std::string& problem : problems) {
            text += problem + "\n";
        }
        return text;
    }
};

// The start-up steps of the game on `folder` (the temporaries, then the beats' recovery).
inline void NextStart(const std::filesystem::path& folder) {
    (void)engine::FileSystem::RemoveStaleTemporaries(folder);
    (void)OrphanBeatRecovery::Run(folder);
}

// Reads the folder as the game would and lists every inconsistency: an unreadable catalogue, a
// record without its WAV file or a WAV file without its record, ids twice, leftovers (temporaries,
// delete markers) and files kept aside as corrupt.
inline BeatFolder ReadBeatFolder(const std::filesystem::path& folder) {
    BeatFolder state;
    auto text = engine::FileSystem::ReadAll(folder / DataJson::FileName);
    if (text) {
        std::string error;
        if (!DataJson::Parse(text.Value(), state.records, error)) {
            state.problems.push_back("the catalogue does not parse: " + error);
        }
    } else if (!text.Error().IsNotFound()) {
        state.problems.push_back("the catalogue cannot be read: " + text.Error().Message());
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") && name.find(".tmp-") != std::string::npos) {
            state.problems.push_back("a temporary is left: " + name);
        } else if (name.find(OrphanBeatRecovery::DeletingSuffix) != std::string::npos) {
            state.problems.push_back("a delete marker is left: " + name);
        } else if (name.find(".corrupt-") != std::string::npos) {
            state.problems.push_back("a file was kept aside as corrupt: " + name);
        } else if (auto id = BeatIds::IdOfFile(name, true)) {
            auto bytes = engine::FileSystem::ReadAll(entry.path());
            state.wavs[static_cast<int>(*id)] = bytes ? bytes.Value() : std::string();
            if (!WavConverter::ReadInfo(entry.path().string())) {
                state.problems.push_back("an unreadable WAV file: " + name);
            }
        }
    }
    std::set<int> ids;
    for (const PlayerData& record : state.records) {
        if (!ids.insert(record.playerId).second) {
            state.problems.push_back("id " + std::to_string(record.playerId) + " is listed twice");
        }
        if (!state.wavs.contains(record.playerId)) {
            state.problems.push_back("beat " + std::to_string(record.playerId) +
                                     " is listed without its WAV file");
        }
    }
    for (const auto& [id, bytes] : state.wavs) {
        if (!ids.contains(id)) {
            state.problems.push_back("GameAudio.wav_" + std::to_string(id) + " has no record");
        }
    }
    return state;
}

}  // namespace kivo::test
