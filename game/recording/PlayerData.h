#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One saved beat of the catalogue: the beat id (which also names its WAV file
// GameAudio.wav_<id>), the name the player typed, the theme index it was recorded in and its
// recorded duration. Plain data; any thread.
struct PlayerData {
    // 100-ns ticks, like the recorder's measure of recorded time.
    using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    int playerId = 0;
    std::string playerName;
    int IdTheme = 0;
    TimeSpan TotalTime{0};

    bool operator==(const PlayerData&) const = default;

    // The constant time-span text [-][d.]hh:mm:ss[.fffffff]: a day count only from one day up,
    // seven fraction digits only when the fraction is not zero ("00:00:25.5000000", "00:02:00").
    [[nodiscard]] static std::string FormatTimeSpan(TimeSpan span);
    // Reads that text back, and the shorter forms people write by hand: "d", "hh:mm",
    // "hh:mm:ss" and 1 to 7 fraction digits. Hours 0-23, minutes and seconds 0-59.
    [[nodiscard]] static std::optional<TimeSpan> ParseTimeSpan(std::string_view text);
};
