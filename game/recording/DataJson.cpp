/*
 * Keeps the catalogue as one JSON array on disk and as playerList in memory. AddPlayer and
 * RemovePlayer hold one lock while they read the file again, edit the list and write it back whole
 * through SaveData. ReadFile separates a missing file from an unreadable one, because each caller
 * treats the two differently. Parsing is all or nothing, so a single bad record makes the whole
 * file unreadable rather than quietly dropping a beat at the next save.
 */
#include "game/recording/DataJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <mutex>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonText.h"

namespace {

// A member that is absent (or null) keeps its default; one of the wrong kind spoils the file.
bool ReadInt(const nlohmann::json& object, const char* key, int& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_number_integer()) {
        error = std::string("\"") + key + "\" is not a whole number";
        return false;
    }
    // Read as 64 bits first, so that 3000000000 is refused as out of range instead of being cut
    // down to some other int.
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool ReadString(const nlohmann::json& object, const char* key, std::string& out,
                std::string& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return true;
    }
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// A change reads the file, edits and writes it: two at once would lose one of them.
std::mutex& ChangeLock() {
    // One mutex for the whole process, so changes made through different DataJson objects also
    // wait for each other. It isn't recursive: SaveData runs while it is held and must not take
    // it.
    static std::mutex lock;
    return lock;
}

}  // namespace

DataJson::DataJson() : filePath(engine::DataFolder::File(FileName)) {}

std::string DataJson::Serialize(const std::vector<PlayerData>& list) {
    // ordered_json keeps the members in the order written; the names are valid UTF-8 (the
    // input field and the parser both refuse anything else).
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const PlayerData& record : list) {
        nlohmann::ordered_json object;
        object["playerId"] = record.playerId;
        object["playerName"] = record.playerName;
        object["IdTheme"] = record.IdTheme;
        // The time is stored as text, which Parse hands to ParseTimeSpan when reading it back.
        object["TotalTime"] = PlayerData::FormatTimeSpan(record.TotalTime);
        array.push_back(std::move(object));
    }
    // Indents by two spaces and writes non-ASCII characters as they are. With the replace handler,
    // a bad UTF-8 byte becomes the replacement character, where the default handler would throw.
    return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool DataJson::Parse(const std::string& text, std::vector<PlayerData>& list, std::string& error) {
    auto parsed = engine::JsonText::Parse(text);
    if (!parsed) {
        error = parsed.Error();
        return false;
    }
    const nlohmann::json& root = parsed.Value();
    // Records are collected here and moved into the caller's list only on success, so a failure at
    // any record leaves that list untouched.
    std::vector<PlayerData> records;
    // A file holding just null is read as an empty catalogue, not as an error.
    if (root.is_null()) {
        list = std::move(records);
        return true;
    }
    if (!root.is_array()) {
        error = "the catalogue is not a JSON array";
        return false;
    }
    for (std::size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& item = root[i];
        if (!item.is_object()) {
            error = "record " + std::to_string(i) + " is not a JSON object";
            return false;
        }
        PlayerData record;
        std::string timeText;
        // The chain stops at the first bad member, so the error names that one. The record's
        // zero-based position is then put in front, as in: record 2: "IdTheme" is not a whole
        // number.
        if (!ReadInt(item, "playerId", record.playerId, error) ||
            !ReadString(item, "playerName", record.playerName, error) ||
            !ReadInt(item, "IdTheme", record.IdTheme, error) ||
            !ReadString(item, "TotalTime", timeText, error)) {
            error = "record " + std::to_string(i) + ": " + error;
            return false;
        }
        // timeText is empty both when the member is absent and when it is an empty text, so
        // presence is tested again: an absent or null member keeps the default, and a text that is
        // present must parse. The contains test also has to come first, since [] on a const object
        // requires the key to exist.
        if (item.contains("TotalTime") && !item["TotalTime"].is_null()) {
            auto span = PlayerData::ParseTimeSpan(timeText);
            if (!span) {
                error = "record " + std::to_string(i) +
                        ": \"TotalTime\" is not a time span: " + timeText;
                return false;
            }
            record.TotalTime = *span;
        }
        records.push_back(std::move(record));
    }
    list = std::move(records);
    return true;
}

// The list is filled only for Read and the error is set only for Unreadable; Missing touches
// neither.
DataJson::ReadOutcome DataJson::ReadFile(std::vector<PlayerData>& list, std::string& error) const {
    auto text = engine::FileSystem::ReadAll(filePath, engine::FileLimits::Catalogue);
    if (!text) {
        if (text.Error().IsNotFound()) {
            return ReadOutcome::Missing;
        }
        error = text.Error().Message();
        return ReadOutcome::Unreadable;
    }
    return Parse(text.Value(), list, error) ? ReadOutcome::Read : ReadOutcome::Unreadable;
}

bool DataJson::SaveData() {
    // Writes the whole of playerList. If this fails, the list keeps its changes in memory while
    // the file still has the old content, so callers need the returned value to know.
    auto written = engine::FileSystem::ReplaceAtomically(filePath, Serialize(playerList));
    if (!written) {
        engine::Debug::LogError("Failed to save data: " + written.Error().Message());
        return false;
    }
    engine::Debug::Log("Data saved successfully!");
    return true;
}

bool DataJson::LoadData() {
    std::vector<PlayerData> records;
    std::string error;
    switch (ReadFile(records, error)) {
        case ReadOutcome::Missing:
            engine::Debug::LogWarning("No data file found!");
            return false;
        case ReadOutcome::Unreadable:
            engine::Debug::LogError("Failed to load data: " + error);
            return false;
        case ReadOutcome::Read:
            break;
    }
    // Reached only after a good read; a missing or unreadable file leaves the list as it was
    // before the call.
    playerList = std::move(records);
    engine::Debug::Log("Data loaded successfully!");
    return true;
}

// The id is stored as given, without a search for a record that already has it, so the caller must
// pass a new one.
bool DataJson::AddPlayer(int id, std::string name, int idTheme, PlayerData::TimeSpan totalTime) {
    std::lock_guard lock(ChangeLock());
    std::vector<PlayerData> records;
    std::string error;
    switch (ReadFile(records, error)) {
        case ReadOutcome::Read:
            playerList = std::move(records);
            break;
        case ReadOutcome::Missing:
            // With no file to read, playerList stays as it is, so records already in memory are
            // written to the new file along with this one.
            break;
        case ReadOutcome::Unreadable: {
            // The new beat must not be lost to an old file that went bad, and the bad file must
            // not be overwritten either: keep it aside and start a new catalogue.
            engine::Debug::LogError("Failed to load data: " + error);
            auto aside = engine::FileSystem::MoveAside(filePath, CorruptTag);
            if (!aside) {
                engine::Debug::LogError(
                    "Failed to save data: the unreadable catalogue could not be moved aside (" +
                    aside.Error().Message() + "); it was left as it is");
                // The new beat is kept in memory alone, and returning here skips SaveData, which
                // would replace the file that couldn't be moved.
                playerList.clear();
                playerList.push_back({id, std::move(name), idTheme, totalTime});
                return false;
            }
            engine::Debug::LogError("The unreadable catalogue was kept as " +
                                    aside.Value().string() + "; a new one was started");
            // The old path is free now, so the list restarts empty and the common ending below
            // adds the beat and writes the new file.
            playerList.clear();
            break;
        }
    }
    playerList.push_back({id, std::move(name), idTheme, totalTime});
    return SaveData();
}

bool DataJson::RemovePlayer(int id) {
    std::lock_guard lock(ChangeLock());
    std::vector<PlayerData> records;
    std::string error;
    switch (ReadFile(records, error)) {
        case ReadOutcome::Missing:
            engine::Debug::LogWarning("No data file found to remove a player.");
            // Counts as success because the record is already absent from disk; playerList isn't
            // touched.
            return true;
        case ReadOutcome::Unreadable:
            engine::Debug::LogError("Failed to load data: " + error);
            // Unlike AddPlayer, a removal has nothing new to rescue, so the unreadable file stays
            // in place and the caller gets false.
            return false;
        case ReadOutcome::Read:
            break;
    }
    playerList = std::move(records);
    // Finds the first record with this id, and only that one is erased.
    auto it = std::find_if(playerList.begin(), playerList.end(),
                           [id](const PlayerData& record) { return record.playerId == id; });
    if (it == playerList.end()) {
        engine::Debug::LogWarning("No player found with ID " + std::to_string(id) + " to remove.");
        // Nothing is written, though playerList now mirrors what the file holds. Removing the same
        // id twice therefore succeeds both times.
        return true;
    }
    playerList.erase(it);
    engine::Debug::Log("Player with ID " + std::to_string(id) + " removed successfully.");
    return SaveData();
}
