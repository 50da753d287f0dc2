/*
 * Answers questions about unlocks and progress straight from the preferences. Sound unlocks take
 * the longer path: ItemsKey names the theme's list, GetListItemUnlock parses it, IsUnlockItem
 * searches it, and SetUnlockItem appends to it and writes it back. Slot unlocks need no parsing,
 * since SlotKey gives each mode, theme and id a key of its own.
 */
#include "game/data/UserData.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "engine/platform/Debug.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/VariablesDefine.h"
#include "game/runtime/DataTypeExtensions.h"

using engine::PlayerPrefs;
using Kivo::Runtime::DataTypeExtensions;

namespace {

constexpr const char* EmptyList = "[]";

// Both item methods test this first, so theme -1 or 10 reads as locked and stores nothing.
bool IsListedTheme(int type) {
    return type >= 0 && type < UserData::ThemeListCount;
}

void StoreFlag(const char* key, bool value) {
    PlayerPrefs::SetInt(key, DataTypeExtensions::ToInt(value));
    PlayerPrefs::SaveIfChanged();
}

// An empty vector is a valid list with nothing unlocked, while nullopt means unreadable;
// SetUnlockItem needs the difference to decide on a backup.
std::optional<std::vector<int>> ParseList(const std::string& text) {
    // A list of ints is one level deep; anything deeper is not ours.
    engine::Result<nlohmann::json, std::string> parsed = engine::JsonText::Parse(text, 1);
    if (!parsed || !parsed.Value().is_array()) {
        return std::nullopt;
    }
    std::vector<int> ids;
    for (const nlohmann::json& item : parsed.Value()) {
        // One bad element rejects the whole list: [4,12.0] fails because 12.0 parses as a float.
        if (!item.is_number_integer()) {
            return std::nullopt;
        }
        // The parser stores non-negative integers as unsigned and negative ones as signed, so each
        // is compared in its own 64-bit type. Without the test, 4294967300 would be narrowed to 4.
        if (item.is_number_unsigned()
                ? item.get<std::uint64_t>() > std::numeric_limits<int>::max()
                : (item.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                   item.get<std::int64_t>() > std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        ids.push_back(item.get<int>());
    }
    return ids;
}

// Reported once per key and text, since the picker asks about every icon of a theme.
void ReportUnreadable(const std::string& key, const std::string& text) {
    static std::set<std::pair<std::string, std::string>> reported;
    if (reported.emplace(key, text).second) {
        engine::Debug::LogError("Unlock list \"" + key + "\" is not a list of ids and reads as " +
                                "empty: " + text);
    }
}

}  // namespace

std::string UserData::ItemsKey(int type) {
    return VariablesDefine::playerpref_player_items + std::to_string(type);
}

std::string UserData::SlotKey(int mode, int theme, int id) {
    // The prefix already ends in an underscore, so keys carry two in a row. Changing that would
    // cut players off from stored unlocks.
    return std::string(VariablesDefine::playerpref_player_slot) + "_" + std::to_string(mode) + "_" +
           std::to_string(theme) + "_" + std::to_string(id);
}

bool UserData::IsDoneTutorial() {
    return PlayerPrefs::GetInt(VariablesDefine::playerpref_player_tutorial, 0) == 1;
}

void UserData::SetIsDoneTutorial(bool value) {
    StoreFlag(VariablesDefine::playerpref_player_tutorial, value);
}

bool UserData::CanOpenPanelRating() {
    // An absent key allows the panel, whereas an absent tutorial key means not done.
    return PlayerPrefs::GetInt(VariablesDefine::playerpref_player_can_open_panel_rating, 1) == 1;
}

void UserData::SetCanOpenPanelRating(bool value) {
    StoreFlag(VariablesDefine::playerpref_player_can_open_panel_rating, value);
}

// The same id can differ by theme: 10 needs an ad in themes 0 and 1 but not in 2. Stored unlocks
// are not consulted here.
bool UserData::IsNeedAdsUnlock(int _theme, int _id) {
    switch (_theme) {
        case 0:
            return DataTypeExtensions::IsOneOf(_id, 1, 6, 8, 10, 12, 13);
        case 1:
            return DataTypeExtensions::IsOneOf(_id, 7, 10, 12);
        case 2:
            return DataTypeExtensions::IsOneOf(_id, 20, 21, 22, 23, 24);
        case 3:
        case 6:
            return _id == 16;
        case 4:
            return _id == 15;
        case 5:
            return _id == 18;
        default:
            return false;
    }
}

std::optional<std::vector<int>> UserData::GetListItemUnlock(int type) {
    const std::string key = ItemsKey(type);
    // An absent key becomes an empty list, so a new player causes no error report.
    const std::string text = PlayerPrefs::GetString(key, EmptyList);
    std::optional<std::vector<int>> ids = ParseList(text);
    if (!ids) {
        ReportUnreadable(key, text);
    }
    return ids;
}

bool UserData::IsUnlockItem(int type, int id) {
    if (!IsListedTheme(type)) {
        return false;
    }
    const std::optional<std::vector<int>> ids = GetListItemUnlock(type);
    return ids && std::find(ids->begin(), ids->end(), id) != ids->end();
}

void UserData::SetUnlockItem(int type, int id) {
    if (!IsListedTheme(type)) {
        return;
    }
    const std::string key = ItemsKey(type);
    std::optional<std::vector<int>> ids = GetListItemUnlock(type);
    if (!ids) {
        // Keep the unreadable text where a developer can still find it, then start afresh.
        std::string backup = key + "_corrupt";
        // Stops at the first free name, so an earlier backup is not overwritten.
        for (int n = 2; PlayerPrefs::HasKey(backup); ++n) {
            backup = key + "_corrupt_" + std::to_string(n);
        }
        PlayerPrefs::SetString(backup, PlayerPrefs::GetString(key, EmptyList));
        engine::Debug::LogError("Unlock list \"" + key +
                                "\" was unreadable; its text is kept as \"" + backup +
                                "\" and a new list is started.");
        ids.emplace();
    }
    // A repeated unlock returns before writing, which keeps the id from being added twice. After a
    // backup the list is empty, so this cannot return early and the unreadable text is replaced
    // below.
    if (std::find(ids->begin(), ids->end(), id) != ids->end()) {
        return;
    }
    ids->push_back(id);
    // An array of ints holds no text that could fail to encode, so the result is taken without a
    // test.
    PlayerPrefs::SetString(key, engine::JsonText::Dump(nlohmann::json(*ids)).Value());
    PlayerPrefs::SaveIfChanged();
}

bool UserData::IsNeedAdsUnlockSlot(int, int) {
    return false;
}

bool UserData::IsUnlockSlotAds(int mode, int theme, int id) {
    return PlayerPrefs::GetInt(SlotKey(mode, theme, id), 0) != 0;
}

void UserData::SetUnlockSlotAds(int mode, int theme, int id) {
    PlayerPrefs::SetInt(SlotKey(mode, theme, id), 1);
    PlayerPrefs::SaveIfChanged();
}
