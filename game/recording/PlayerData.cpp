/*
 * Converts recording lengths between a tick count and text of the form
 * "[-][d.]hh:mm:ss[.fffffff]". FormatTimeSpan splits the count from days down to ticks;
 * ParseTimeSpan reads that text back, also takes shorter forms, and yields nullopt for anything
 * malformed or out of range. ReadNumber moves a shared position through the text for each part.
 */
#include "game/recording/PlayerData.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace {

// One tick is 100 ns, which is why the fraction has seven digits.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

// Reads digits at `pos` into `value`; false when there are none or they overflow.
bool ReadNumber(std::string_view text, std::size_t& pos, std::int64_t& value, int* digits) {
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        // Checked before the multiplication, as signed overflow is undefined. The limit leaves
        // room for any next digit, so it refuses a few values just below the maximum too.
        if (value > (std::numeric_limits<std::int64_t>::max() - 9) / 10) {
            return false;
        }
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (digits != nullptr) {
        *digits = static_cast<int>(pos - start);
    }
    return pos > start;
}

}  // namespace

std::string PlayerData::FormatTimeSpan(TimeSpan span) {
    std::int64_t ticks = span.count();
    std::string text;
    // The most negative count has no positive twin; it is far beyond any recording anyway.
    const bool negative = ticks < 0;
    // Negated as unsigned, which wraps by definition; -ticks would overflow for the most negative
    // count.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(ticks) : static_cast<std::uint64_t>(ticks);
    if (negative) {
        text += '-';
    }
    // Each unit is divided out and the remainder passed on: 1,455,000,000 ticks leave 0 days, 0
    // hours, 2 minutes, 25 seconds and 5,000,000 ticks, written "00:02:25.5000000".
    const std::uint64_t days = magnitude / TicksPerDay;
    magnitude %= TicksPerDay;
    const std::uint64_t hours = magnitude / TicksPerHour;
    magnitude %= TicksPerHour;
    const std::uint64_t minutes = magnitude / TicksPerMinute;
    magnitude %= TicksPerMinute;
    const std::uint64_t seconds = magnitude / TicksPerSecond;
    const std::uint64_t fraction = magnitude % TicksPerSecond;

    char buffer[64];
    if (days > 0) {
        std::snprintf(buffer, sizeof buffer, "%llu.", static_cast<unsigned long long>(days));
        text += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(hours), static_cast<unsigned long long>(minutes),
                  static_cast<unsigned long long>(seconds));
    text += buffer;
    if (fraction > 0) {
        // The zero padding carries the value: 500 ticks must read ".0000500", since ".500" would
        // be parsed as half a second.
        std::snprintf(buffer, sizeof buffer, ".%07llu", static_cast<unsigned long long>(fraction));
        text += buffer;
    }
    return text;
}

std::optional<PlayerData::TimeSpan> PlayerData::ParseTimeSpan(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    // What the first number means depends on the character after it: "5" is 5 days, "5.03:00" is 5
    // days and 3 hours, "5:03" is 5 hours and 3 minutes.
    std::int64_t first = 0;
    if (!ReadNumber(text, pos, first, nullptr)) {
        return std::nullopt;
    }
    std::int64_t days = 0;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t fraction = 0;
    if (pos == text.size()) {
        days = first;  // a bare number is a day count
    } else {
        if (text[pos] == '.') {
            days = first;
            ++pos;
            if (!ReadNumber(text, pos, hours, nullptr)) {
                return std::nullopt;
            }
        } else {
            hours = first;
        }
        if (pos >= text.size() || text[pos] != ':') {
            return std::nullopt;
        }
        ++pos;
        if (!ReadNumber(text, pos, minutes, nullptr)) {
            return std::nullopt;
        }
        // Seconds may be left out, but a fraction is accepted only after them.
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!ReadNumber(text, pos, seconds, nullptr)) {
                return std::nullopt;
            }
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                int digits = 0;
                if (!ReadNumber(text, pos, fraction, &digits) || digits > 7) {
                    return std::nullopt;
                }
                // Scales a short fraction to ticks: "5" has one digit and is multiplied by 10 six
                // times, giving 5,000,000, half a second; "05" gives 500,000.
                for (; digits < 7; ++digits) {
                    fraction *= 10;
                }
            }
        }
        if (pos != text.size()) {
            return std::nullopt;
        }
    }
    // Parts do not carry over, so "24:00:00" is refused. The day limit keeps one whole day spare,
    // so adding the hours, minutes, seconds and fraction below cannot overflow.
    if (hours > 23 || minutes > 59 || seconds > 59 ||
        days > std::numeric_limits<std::int64_t>::max() / TicksPerDay - 1) {
        return std::nullopt;
    }
    const std::int64_t ticks = days * TicksPerDay + hours * TicksPerHour +
                               minutes * TicksPerMinute + seconds * TicksPerSecond + fraction;
    // The sum is never negative, so negating it cannot overflow.
    return TimeSpan(negative ? -ticks : ticks);
}
