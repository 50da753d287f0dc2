#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/FileError.h"

namespace engine {

// Ints and strings under text keys, kept in memory and saved as one JSON object in one file,
// e.g. {"playerpref_setting_sound": 1, "playerpref_player_items_0": "[4,12]"}. Keys are stored
// exactly as given. A key holds one value: setting an int over a string replaces it, and reading
// a key as the other type gives the default. Thread-safe; never from the audio thread. A save on
// one thread never makes the others wait for the disk, only for the copy of the values.
class PreferenceStore {
  public:
    // Deeper nesting than this in the file means it is not ours (the file itself is one level).
    static constexpr int MaxFileDepth = 8;

    explicit PreferenceStore(std::filesystem::path file);

    // Reads the file, replacing what is in memory. A missing file is a fresh start. A file that
    // cannot be read or is not a JSON object of ints and strings is moved aside as
    // "<name>.corrupt-<UTC time>", reported with one error line, and the store starts empty. If
    // even the move fails, saving is refused for the rest of the run, so the file is never
    // written over.
    void Load();

    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] std::string GetString(std::string_view key,
                                        std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    // Text must be valid UTF-8 (the file is JSON); otherwise an error is logged, nothing changes
    // and false is returned. The same holds for every key.
    bool SetString(std::string_view key, std::string_view value);
    [[nodiscard]] bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the whole store with FileSystem::ReplaceAtomically; a failure is logged as one
    // error line and returned. The old file stays as it was.
    FileStatus Save();
    // Saves only when something changed since the last load or successful save.
    FileStatus SaveIfChanged();
    [[nodiscard]] bool HasUnsavedChanges() const;

    [[nodiscard]] const std::filesystem::path& FilePath() const { return _file; }

  private:
    using Value = std::variant<int, std::string>;

    [[nodiscard]] std::optional<std::string> ParseInto(
        std::string_view text, std::map<std::string, Value, std::less<>>& values) const;
    FileStatus Save(bool onlyIfChanged);
    // The file's text of the values now; empty (and `refused` set) when saving is refused.
    std::optional<std::string> TextLocked(FileStatus& refused) const;
    // Writes a text made at `version`; the store counts as saved only if nothing changed since.
    FileStatus Write(const std::string& text, std::uint64_t version);
    void MarkChangedLocked();

    // Held by a save from its copy of the values until its file is in place (before _mutex).
    std::mutex _saveMutex;
    mutable std::mutex _mutex;
    std::filesystem::path _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _changed = false;
    std::uint64_t _version = 0;  // counts changes
    std::optional<FileError> _saveRefused;
};

}  // namespace engine
