/*
 * Brings the folder and the catalogue together in one pass. Scan sorts the directory entries by
 * beat id into WAV files and delete markers; Run finishes the marked deletes, then loads the
 * catalogue and appends a record for each WAV file left without one. The order matters: a finished
 * delete leaves the WAV map before the search for orphans, so a beat the player removed does not
 * come back. Records gather in memory and are saved by a single call at the end.
 */
#include "game/recording/OrphanBeatRecovery.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "game/recording/BeatDeletion.h"
#include "game/recording/BeatIds.h"
#include "game/recording/DataJson.h"
#include "game/recording/WavConverter.h"

namespace {

// N of "Recovered beat N"; 0 for any other name.
std::int64_t RecoveredNumber(const std::string& name) {
    const std::string_view prefix = OrphanBeatRecovery::RecoveredName;
    if (!name.starts_with(prefix)) {
        return 0;
    }
    std::int64_t number = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, number);
    // The whole rest of the name must be a positive number: "Recovered beat 12" gives 12, while
    // "Recovered beat 12b" and "Recovered beat 0" give 0. from_chars accepts a minus sign, hence
    // the test for more than 0.
    return error == std::errc() && end == last && number > 0 ? number : 0;
}

struct FolderScan {
    std::map<int, std::filesystem::path> wavs;  // exact "GameAudio.wav_<id>" files
    std::set<int> markers;
};

// Takes the error-code forms of the directory calls, so a missing or unreadable folder does not
// throw: the loop ends and the entries gathered so far, perhaps none, are returned.
FolderScan Scan(const std::filesystem::path& folder) {
    FolderScan scan;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const std::optional<std::int64_t> id = BeatIds::IdOfFile(name, false);
        // The ids are stored as int, so a larger number is skipped here rather than cut down by
        // the casts below into the id of another beat.
        if (!id || *id > std::numeric_limits<int>::max()) {
            continue;
        }
        if (BeatIds::IdOfFile(name, true)) {
            scan.wavs[static_cast<int>(*id)] = entry->path();
        } else if (name == std::string(BeatIds::WavPrefix) + std::to_string(*id) +
                               OrphanBeatRecovery::DeletingSuffix) {
            // The marker name is rebuilt from the id and compared whole, so a file with other text
            // after its id counts neither as a WAV file nor as a marker.
            scan.markers.insert(static_cast<int>(*id));
        }
    }
    return scan;
}

}  // namespace

OrphanBeatRecovery::Report OrphanBeatRecovery::Run(const std::filesystem::path& folder) {
    Report report;
    FolderScan scan = Scan(folder);

    // The player confirmed these deletes; a crash stopped them half way.
    for (const int id : scan.markers) {
        if (!BeatDeletion::Delete(folder, id)) {
            engine::Debug::LogError("The interrupted delete of beat " + std::to_string(id) +
                                    " could not be finished; it is tried again next start");
            continue;
        }
        engine::Debug::Log("Finished the interrupted delete of beat " + std::to_string(id));
        report.deleted.push_back(id);
        // The scan is older than the delete, so the entry is dropped by hand; otherwise the loop
        // below would look for a file that is gone.
        scan.wavs.erase(id);
    }
    // With no WAV file left there is nothing to list, and the catalogue is not even opened.
    if (scan.wavs.empty()) {
        return report;
    }

    DataJson catalogue;
    catalogue.filePath = folder / DataJson::FileName;
    auto text = engine::FileSystem::ReadAll(catalogue.filePath, engine::FileLimits::Catalogue);
    if (text) {
        std::string error;
        if (!DataJson::Parse(text.Value(), catalogue.playerList, error)) {
            // Every beat would look orphaned: keep the bad file for the player and list the
            // beats anew rather than hide them.
            auto aside = engine::FileSystem::MoveAside(catalogue.filePath, DataJson::CorruptTag);
            if (!aside) {
                // Returning before SaveData keeps the unparsable file in place instead of
                // overwriting it.
                engine::Debug::LogError("The catalogue " + catalogue.filePath.string() +
                                        " could not be read (" + error + ") nor kept aside (" +
                                        aside.Error().Message() + "); no beat was recovered");
                return report;
            }
            engine::Debug::LogError("The catalogue " + catalogue.filePath.string() +
                                    " could not be read (" + error + "); it was kept as " +
                                    aside.Value().string() + " and its beats are listed anew");
            report.catalogueKeptAside = true;
            catalogue.playerList.clear();
        }
    } else if (!text.Error().IsNotFound()) {
        // A catalogue that does not exist falls through with an empty list, so each WAV file
        // counts as an orphan. After another read error the file may still hold good records, and
        // saving would replace them.
        engine::Debug::LogError("No beat was recovered: " + text.Error().Message());
        return report;
    }

    std::set<int> listed;
    // Numbering goes on from the highest one in use: with "Recovered beat 3" and "Recovered beat
    // 7" listed, the next is 8. Gaps are not filled.
    std::int64_t lastNumber = 0;
    for (const PlayerData& record : catalogue.playerList) {
        listed.insert(record.playerId);
        lastNumber = std::max(lastNumber, RecoveredNumber(record.playerName));
    }
    for (const auto& [id, path] : scan.wavs) {
        if (listed.contains(id)) {
            continue;
        }
        auto info = WavConverter::ReadInfo(path.string());
        if (!info) {
            auto aside = engine::FileSystem::MoveAside(path, DataJson::CorruptTag);
            if (aside) {
                engine::Debug::LogError("Beat " + std::to_string(id) + " was not recovered: " +
                                        info.Error() + "; it was kept as " +
                                        aside.Value().string());
                report.keptAside.push_back(aside.Value());
            } else {
                engine::Debug::LogError("Beat " + std::to_string(id) + " was not recovered: " +
                                        info.Error() + "; " + aside.Error().Message());
            }
            continue;
        }
        const std::string name = RecoveredName + std::to_string(++lastNumber);
        catalogue.playerList.push_back({id, name, 0, info.Value().Duration()});
        report.recovered.push_back(id);
        engine::Debug::Log("Beat " + std::to_string(id) + " (" + path.string() +
                           ") had no record; it is listed again as \"" + name + "\"");
    }
    // A catalogue that was moved away is written anew even if no beat was recovered, so that a
    // readable file takes its place.
    if (report.recovered.empty() && !report.catalogueKeptAside) {
        return report;
    }
    if (!catalogue.SaveData()) {
        engine::Debug::LogError("The recovered beats could not be listed; they are tried again "
                                "next start");
        // The report names only beats that are really listed. Their WAV files are untouched, so
        // the next scan finds them again.
        report.recovered.clear();
    }
    return report;
}
