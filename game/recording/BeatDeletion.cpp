#include "game/recording/BeatDeletion.h"

#include <string>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "game/recording/BeatIds.h"
#include "game/recording/DataJson.h"
#include "game/recording/OrphanBeatRecovery.h"

std::filesystem::path BeatDeletion::MarkerPath(const std::filesystem::path& folder, int id) {
    return folder / (std::string(BeatIds::WavPrefix) + std::to_string(id) +
                     OrphanBeatRecovery::DeletingSuffix);
}

bool BeatDeletion::RemoveWav(const std::filesystem::path& folder, int id) {
    const std::filesystem::path path = folder / (BeatIds::WavPrefix + std::to_string(id));
    if (!engine::FileSystem::Exists(path)) {
        engine::Debug::LogWarning("File not found: " + path.string());
        return true;
    }
    if (auto removed = engine::FileSystem::RemoveDurably(path); !removed) {
        engine::Debug::LogError("Failed to delete file: " + removed.Error().Message());
        return false;
    }
    engine::Debug::Log("File deleted successfully: " + path.string());
    return true;
}

bool BeatDeletion::Delete(const std::filesystem::path& folder, int id) {
    // Once its file is gone only this remembers the id, should the counter be lost.
    if (!BeatIds::Reserve(folder, id)) {
        engine::Debug::LogError("The beat " + std::to_string(id) +
                                " was not deleted: its id could not be kept as taken");
        return false;
    }
    const std::filesystem::path marker = MarkerPath(folder, id);
    // Without the marker a crash after the record's removal would bring the beat back.
    if (auto marked = engine::FileSystem::ReplaceAtomically(marker, std::to_string(id) + "\n");
        !marked) {
        engine::Debug::LogError("The beat " + std::to_string(id) +
                                " was not deleted: " + marked.Error().Message());
        return false;
    }
    DataJson catalogue;
    catalogue.filePath = folder / DataJson::FileName;
    if (!catalogue.RemovePlayer(id)) {
        // The record may still be in the unreadable file: its audio stays with it.
        engine::Debug::LogError("The beat " + std::to_string(id) +
                                " was not deleted because the catalogue could not be read");
        if (auto unmarked = engine::FileSystem::RemoveDurably(marker); !unmarked) {
            engine::Debug::LogWarning(unmarked.Error().Message());
        }
        return false;
    }
    if (!RemoveWav(folder, id)) {
        return false;  // the marker stays, so the next start removes the file
    }
    if (auto unmarked = engine::FileSystem::RemoveDurably(marker); !unmarked) {
        engine::Debug::LogWarning("The delete marker " + marker.string() +
                                  " stays until the next start: " + unmarked.Error().Message());
    }
    return true;
}
