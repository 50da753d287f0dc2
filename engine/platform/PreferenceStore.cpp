/*
 * Keeps int and string values in a map behind a mutex and moves them to and from a JSON file. Load
 * fills the map through ParseInto, the setters and deleters change it and mark it changed, and a
 * save turns it into text with TextLocked and hands that to Write. Two mutexes divide the work:
 * _mutex guards the map and its flags, _saveMutex keeps saves in a row, and a save takes
 * _saveMutex first. The counter _version links text and map, since Write compares it with the
 * number taken along with the text.
 */
#include "engine/platform/PreferenceStore.h"

#include <limits>
#include <utility>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonText.h"

namespace engine {

namespace {

// Touches no member, so the setters can call it before they take _mutex.
bool IsValidUtf8(std::string_view text) {
    // Round-tripping through the JSON writer is the exact test the save will apply later.
    return JsonText::Dump(nlohmann::json(std::string(text))).Ok();
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : _file(std::move(file)) {}

// Fills `values` and returns nothing on success, or a description of the first problem found.
// Entries read before the problem stay in `values`, so Load passes a scratch map and takes it over
// only on success.
std::optional<std::string> PreferenceStore::ParseInto(
    std::string_view text, std::map<std::string, Value, std::less<>>& values) const {
    if (text.empty()) {
        return "the file is empty";
    }
    Result<nlohmann::json, std::string> parsed = JsonText::Parse(text, MaxFileDepth);
    if (!parsed) {
        return parsed.Error();
    }
    const nlohmann::json& root = parsed.Value();
    if (!root.is_object()) {
        return std::string("the top level is ") + root.type_name() + ", not an object";
    }
    for (const auto& [key, value] : root.items()) {
        if (value.is_number_integer()) {
            // The parser holds non-negative integers as unsigned and negative ones as signed, so
            // each is compared in its own type. Reading 18446744073709551615 as signed would give
            // -1 and let it pass; compared as unsigned it is refused, as is 2147483648, while
            // 2147483647 fits.
            const bool fits =
                value.is_number_unsigned()
                    ? value.get<std::uint64_t>() <=
                          static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          value.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (!fits) {
                return "the value of \"" + key + "\" does not fit an int";
            }
            values.emplace(key, static_cast<int>(value.get<std::int64_t>()));
        } else if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else {
            // Floats, booleans, null and nested values end up here, so 1.0 is refused although 1
            // is accepted.
            return "the value of \"" + key + "\" is " + value.type_name() +
                   ", not an int or a string";
        }
    }
    return std::nullopt;
}

void PreferenceStore::Load() {
    std::lock_guard lock(_mutex);
    // Cleared before the read, so the paths below that find no usable file leave an empty,
    // unchanged store.
    _values.clear();
    _changed = false;
    _saveRefused.reset();

    FileResult<std::string> text = FileSystem::ReadAll(_file, FileLimits::Preferences);
    std::optional<std::string> problem;
    if (!text) {
        if (text.Error().IsNotFound()) {
            return;
        }
        problem = text.Error().Message();
    } else {
        std::map<std::string, Value, std::less<>> values;
        problem = ParseInto(text.Value(), values);
        if (!problem) {
            _values = std::move(values);
            return;
        }
    }

    // Reached with `problem` set on either path: the read failed for a reason other than a missing
    // file, or the text was refused.
    FileResult<std::filesystem::path> aside = FileSystem::MoveAside(_file, "corrupt");
    if (aside) {
        Debug::LogError("The preferences file " + _file.string() + " could not be read (" +
                        *problem + "); it was kept as " + aside.Value().string() +
                        " and the game starts with default settings.");
    } else {
        // Kept so that TextLocked can give this same error to each later save; the next Load
        // clears it.
        _saveRefused = aside.Error();
        Debug::LogError("The preferences file " + _file.string() + " could not be read (" +
                        *problem + ") nor moved aside (" + aside.Error().Message() +
                        "); default settings are used and nothing will be saved over it.");
    }
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(_mutex);
    const auto found = _values.find(key);
    if (found == _values.end()) {
        return defaultValue;
    }
    // Null when the key holds a string, which leads to the default just like a missing key.
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(_mutex);
    const auto found = _values.find(key);
    if (found == _values.end()) {
        return std::string(defaultValue);
    }
    const std::string* value = std::get_if<std::string>(&found->second);
    // Returned as a copy, because the stored string may change once the lock is released.
    return value ? *value : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    // A bad key has to be stopped here: TextLocked takes the dumped text without checking for
    // failure, so one such key would break each later save.
    if (!IsValidUtf8(key)) {
        Debug::LogError("Preference key is not valid UTF-8 and was not stored.");
        return;
    }
    std::lock_guard lock(_mutex);
    auto [entry, inserted] = _values.try_emplace(std::string(key), value);
    if (!inserted) {
        // Storing the same int again is no change, so SaveIfChanged gets nothing to write. A
        // string under this key gives null here and is replaced.
        if (const int* old = std::get_if<int>(&entry->second); old && *old == value) {
            return;
        }
        entry->second = value;
    }
    MarkChangedLocked();
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(key) || !IsValidUtf8(value)) {
        Debug::LogError("Preference \"" + std::string(IsValidUtf8(key) ? key : "?") +
                        "\" is not valid UTF-8 and was not stored.");
        return false;
    }
    std::lock_guard lock(_mutex);
    auto [entry, inserted] = _values.try_emplace(std::string(key), std::string(value));
    if (!inserted) {
        if (const std::string* old = std::get_if<std::string>(&entry->second);
            old && *old == value) {
            // An equal value counts as stored, so the result is true though nothing changed.
            return true;
        }
        entry->second = std::string(value);
    }
    MarkChangedLocked();
    return true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _values.find(key) != _values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    // Deleting a key that is not there is no change and causes no write.
    if (const auto found = _values.find(key); found != _values.end()) {
        _values.erase(found);
        MarkChangedLocked();
    }
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    if (!_values.empty()) {
        _values.clear();
        MarkChangedLocked();
    }
}

// The caller must hold _mutex, so that the flag and the counter move together with the map.
void PreferenceStore::MarkChangedLocked() {
    _changed = true;
    ++_version;
}

// The caller must hold _mutex for the walk over the map. An empty store gives an empty JSON
// object, not an empty text, which ParseInto would refuse.
std::optional<std::string> PreferenceStore::TextLocked(FileStatus& refused) const {
    if (_saveRefused) {
        Debug::LogError("Preferences not saved: " + _file.string() +
                        " could not be moved aside earlier.");
        refused = Fail(*_saveRefused);
        return std::nullopt;
    }
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : _values) {
        // Each alternative is written as its own JSON type, so the int 1 and the string "1" stay
        // apart when read back. `name` is needed because C++17 does not let a lambda capture a
        // structured binding directly.
        std::visit([&, &name = key](const auto& v) { root[name] = v; }, value);
    }
    // Every key and string was checked on the way in, so this cannot fail.
    return JsonText::Dump(root, 2).Value() + "\n";
}

// Runs with _saveMutex held by Save but without _mutex during the disk work. After a failure
// _changed stays set, so the next SaveIfChanged tries again.
FileStatus PreferenceStore::Write(const std::string& text, std::uint64_t version) {
    FileStatus saved = FileSystem::ReplaceAtomically(_file, text);
    if (!saved) {
        Debug::LogError("Preferences not saved: " + saved.Error().Message());
        return saved;
    }
    std::lock_guard lock(_mutex);
    // A change made while the file was written is not in it.
    if (_version == version) {
        // If the text was made at version 5 and a setter ran during the write, _version is 6 by
        // now and the flag stays set for the next save.
        _changed = false;
    }
    return saved;
}

FileStatus PreferenceStore::Save(bool onlyIfChanged) {
    // Saves follow one another in order, so the file always ends with the latest snapshot; the
    // values themselves are locked only while the text is made, never while the disk works.
    std::lock_guard saving(_saveMutex);
    std::optional<std::string> text;
    std::uint64_t version = 0;
    FileStatus refused;
    {
        std::lock_guard lock(_mutex);
        // Tested after the wait for _saveMutex, so a caller queued behind a successful save finds
        // the flag cleared and writes nothing, unless a new change came in.
        if (onlyIfChanged && !_changed) {
            return {};
        }
        // Text and version are taken under one lock, so no change can slip in between them.
        text = TextLocked(refused);
        version = _version;
    }
    if (!text) {
        return refused;
    }
    return Write(*text, version);
}

FileStatus PreferenceStore::Save() {
    return Save(false);
}

FileStatus PreferenceStore::SaveIfChanged() {
    return Save(true);
}

bool PreferenceStore::HasUnsavedChanges() const {
    // During a save this stays true until the new file is in place.
    std::lock_guard lock(_mutex);
    return _changed;
}

}  // namespace engine
