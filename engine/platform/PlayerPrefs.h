#pragma once

#include <string>
#include <string_view>

#include "engine/platform/PreferenceStore.h"

namespace engine {

// The game's key/value preferences: one PreferenceStore over "prefs.json" in the data folder,
// loaded on first use. Changes live in memory until Save() (called by the game where it matters
// and by the application at pause and quit). When the data folder changes (tests) the store is
// dropped unsaved and the new folder's file is loaded. Main thread; thread-safe anyway.
class PlayerPrefs {
  public:
    static constexpr const char* FileName = "prefs.json";

    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    [[nodiscard]] static std::string GetString(std::string_view key,
                                               std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    [[nodiscard]] static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // True when the file now holds every value; failures are logged by the store.
    static bool Save();
    static bool SaveIfChanged();

    // Forgets the loaded values without saving; the next call loads the file again.
    static void Discard();
    // The store itself, for callers that want the error details of a save.
    [[nodiscard]] static PreferenceStore& Store();
};

}  // namespace engine
