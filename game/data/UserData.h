#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/data/ModePlay.h"

// What the player has unlocked and two progress flags, read from the preferences on every call
// (nothing cached), plus the play mode of this run. Every setter saves the preferences at once,
// since an unlock was paid for with an ad. Main thread.
//
// Unlocked sounds of theme t (0 ... 9) are a JSON int array in "playerpref_player_items_<t>",
// written without spaces ("[4,12]"). A stored list that is not such an array reads as empty and
// is reported once per run; the next unlock first copies the unreadable text to
// "<key>_corrupt" (or "_corrupt_2", ... if taken) and then stores a list with the new id.
class UserData {
  public:
    static constexpr int ThemeListCount = 10;  // themes 0 ... 9 have an unlock list

    // Normal at every launch; set by the mode screen; not stored.
    static inline ModePlay ModeCurrentPlay = ModePlay::Normal;

    [[nodiscard]] static bool IsDoneTutorial();
    static void SetIsDoneTutorial(bool value);
    [[nodiscard]] static bool CanOpenPanelRating();
    static void SetCanOpenPanelRating(bool value);

    // True when the sound is one that needs a rewarded ad before use in that theme.
    [[nodiscard]] static bool IsNeedAdsUnlock(int _theme, int _id);
    // `type` is the theme index.
    [[nodiscard]] static bool IsUnlockItem(int type, int id);
    static void SetUnlockItem(int type, int id);

    [[nodiscard]] static bool IsNeedAdsUnlockSlot(int _theme, int _id);
    // `mode` is the ModePlay value (0 or 1); normal mode always passes slot id 0.
    [[nodiscard]] static bool IsUnlockSlotAds(int mode, int theme, int id);
    static void SetUnlockSlotAds(int mode, int theme, int id);

    // "playerpref_player_items_" + type.
    [[nodiscard]] static std::string ItemsKey(int type);
    // "playerpref_player_slot_" + "_" + mode + "_" + theme + "_" + id, e.g.
    // "playerpref_player_slot__1_2_5".
    [[nodiscard]] static std::string SlotKey(int mode, int theme, int id);

  private:
    // The list of a theme; nullopt when the stored text is not a JSON int array.
    [[nodiscard]] static std::optional<std::vector<int>> GetListItemUnlock(int type);
};
