/*
 * Passes preference calls on to one PreferenceStore that is loaded when first needed and follows
 * the data folder. Every access goes through Store(), which loads a new store when there is none
 * or when the folder's generation has moved on; Discard drops the store, so the next access reads
 * the file again.
 */
#include "engine/platform/PlayerPrefs.h"

#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/platform/DataFolder.h"

namespace engine {

namespace {

struct PrefsState {
    std::mutex mutex;
    std::unique_ptr<PreferenceStore> store;
    std::uint64_t folderGeneration = 0;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

}  // namespace

// The reference holds until a folder change or Discard, as both destroy the store.
PreferenceStore& PlayerPrefs::Store() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Read before the path is built: if the folder changes in between, the older number is kept
    // and the next call loads again.
    const std::uint64_t generation = DataFolder::Generation();
    if (!state.store || state.folderGeneration != generation) {
        state.store = std::make_unique<PreferenceStore>(DataFolder::File(FileName));
        state.store->Load();
        state.folderGeneration = generation;
    }
    return *state.store;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}

bool PlayerPrefs::Save() {
    return Store().Save().Ok();
}

bool PlayerPrefs::SaveIfChanged() {
    return Store().SaveIfChanged().Ok();
}

void PlayerPrefs::Discard() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    state.store.reset();
}

}  // namespace engine
