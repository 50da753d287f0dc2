#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/recording/PlayerData.h"

// The catalogue of saved beats, the file playerData.json in the data folder: a JSON array of
// {"playerId", "playerName", "IdTheme", "TotalTime"} objects, oldest first, indented by two
// blanks. There is no long-lived catalogue: each action makes a fresh DataJson, which goes back
// to the file. Every write replaces the file atomically. Any thread, each with its own DataJson
// (a save's worker appends the new beat); changes to the file are made one at a time, so two
// threads never lose each other's.
class DataJson {
  public:
    static constexpr const char* FileName = "playerData.json";
    // Tag of the backup an unreadable catalogue is moved to ("playerData.json.corrupt-<UTC>").
    static constexpr const char* CorruptTag = "corrupt";

    // filePath: the data folder's playerData.json, fixed now.
    DataJson();

    std::filesystem::path filePath;
    std::vector<PlayerData> playerList;

    // Writes playerList over the file. False (and an error log line) when it could not.
    bool SaveData();
    // Replaces playerList by the file's content. A missing file warns and keeps the list; a file
    // that cannot be read or parsed logs an error and keeps the list. True when the file was read.
    bool LoadData();
    // Appends one record to the file's records and saves. A catalogue that cannot be read or
    // parsed is moved aside first (with an error log line) so the new beat starts a fresh one.
    // False when the new catalogue could not be written.
    bool AddPlayer(int id, std::string name, int idTheme, PlayerData::TimeSpan totalTime);
    // Removes the first record with that id and saves; an unknown id only warns and leaves the
    // file untouched. False when the file could not be read or parsed (it is left as it is) or
    // the new catalogue could not be written.
    bool RemovePlayer(int id);

    // The file's text for a list of records (exactly what SaveData writes).
    [[nodiscard]] static std::string Serialize(const std::vector<PlayerData>& list);
    // The records of a file's text; false with `error` set when the text is not a catalogue.
    [[nodiscard]] static bool Parse(const std::string& text, std::vector<PlayerData>& list,
                                    std::string& error);

  private:
    enum class ReadOutcome { Missing, Read, Unreadable };
    // Reads and parses the file into `list`; `error` says why when unreadable.
    ReadOutcome ReadFile(std::vector<PlayerData>& list, std::string& error) const;
};
