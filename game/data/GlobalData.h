#pragma once

// The player's three switches (sound effects, music, vibration), stored as ints: 1 = on and
// anything else off; absent = on. Setting one saves the preferences at once. Main thread.
class GlobalData {
  public:
    [[nodiscard]] static bool IsSoundOn();
    static void SetIsSoundOn(bool value);
    [[nodiscard]] static bool IsMusicOn();
    static void SetIsMusicOn(bool value);
    [[nodiscard]] static bool IsVibrateOn();
    static void SetIsVibrateOn(bool value);
};
