/*
 * Builds a week of reminders in memory and writes those still ahead to a JSON file. Start sets the
 * repeat intervals and calls ScheduleNotification, which goes through seven days, gives each its
 * three hours and lets SendNotification add the moments to _plan before HandOver turns the plan
 * into JSON. The steps measure against _now, read once per plan, so the delays and the written
 * planning time agree.
 */
#include "game/engagement/NotificationManager.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"

namespace {

using std::chrono::days;
using std::chrono::hours;

// "2026-01-07T12:00:00", local time without a zone.
std::string LocalText(engine::LocalTime time) {
    // Splitting at midnight gives the date and the time of day apart: 36 h after a midnight
    // becomes the next date at 12:00:00. Fractions of a second are dropped.
    const auto day = std::chrono::floor<days>(time);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss<std::chrono::milliseconds> clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace

void NotificationManager::Start() {
    // The intervals start at zero and must be set before the plan is built, which copies the
    // weekly one into each moment.
    _repeatIntervalDay = hours(24);
    _repeatIntervalWeek = days(7);
    ScheduleNotification();
    GetGameObject().DontDestroyOnLoad();
}

void NotificationManager::ScheduleNotification() {
    // A new call replaces the earlier plan instead of adding to it.
    _plan.clear();
    _now = engine::Time::LocalNow();
    const engine::LocalTime today = std::chrono::floor<days>(_now);
    const unsigned todayWeekday =
        std::chrono::weekday{std::chrono::floor<days>(_now)}.c_encoding();  // Sunday = 0
    for (int i = 0; i < 7; ++i) {
        const engine::LocalTime day = today + days(i);
        // The weekday wraps after Saturday: from a Friday (5), i = 1 gives 6 and i = 2 gives 7 % 7
        // = 0, Sunday.
        const unsigned w = (todayWeekday + static_cast<unsigned>(i)) % 7;
        if (w == 0) {
            ScheduleDailyNotifications(9, 14, 20, day);
        } else if (w == 6) {
            ScheduleDailyNotifications(10, 15, 21, day);
        } else {
            ScheduleDailyNotifications(12, 17, 21, day);
        }
    }
    HandOver();
}

void NotificationManager::ScheduleDailyNotifications(int hour1, int hour2, int hour3,
                                                     engine::LocalTime day) {
    for (int hour : {hour1, hour2, hour3}) {
        // A weekly repeat fits the seven planned days: each moment stands for its own weekday, so
        // a daily repeat would overlap with the other days.
        SendNotification(day + hours(hour), _repeatIntervalWeek);
    }
}

void NotificationManager::SendNotification(engine::LocalTime fireTime,
                                           std::chrono::seconds repeatTime) {
    try {
        const NotificationConfig* config = _data.Get();
        if (config == nullptr) {
            throw std::runtime_error("no notification configuration is set");
        }
        const auto& contents = config->NotiContents();
        if (contents.empty()) {
            throw std::runtime_error("the notification configuration has no texts");
        }
        const int index = engine::Random::Range(0, static_cast<int>(contents.size()));
        // At 13:00, today's 12:00 moment gets -3600 and the 17:00 one 14400.
        const double delay = std::chrono::duration<double>(fireTime - _now).count();
        _plan.push_back({fireTime, delay, contents[static_cast<std::size_t>(index)], repeatTime});
    } catch (const std::exception& error) {
        // The error ends here, so the loop goes on and HandOver still writes a file, with an empty
        // list if no moment could be planned.
        engine::Debug::LogError("Notification at " + LocalText(fireTime) +
                                " not planned: " + error.what());
    }
}

void NotificationManager::HandOver() const {
    nlohmann::ordered_json moments = nlohmann::ordered_json::array();
    for (const PlannedNotification& moment : _plan) {
        // A moment already past would only fire at once, or never.
        if (moment.delaySeconds < 0.0) {
            continue;
        }
        moments.push_back({{"fire_time", LocalText(moment.fireTime)},
                           {"delay_seconds", moment.delaySeconds},
                           {"title", moment.content.Tittle},
                           {"body", moment.content.Des},
                           {"repeat_seconds", moment.repeat.count()}});
    }
    const nlohmann::ordered_json plan = {{"planned_at", LocalText(_now)},
                                         {"notifications", std::move(moments)}};
    // Invalid UTF-8 in a text becomes the replacement character; by default dump would throw.
    const engine::FileStatus written = engine::FileSystem::ReplaceAtomically(
        engine::DataFolder::File(PlanFile),
        plan.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
    if (!written) {
        engine::Debug::LogError(std::string("The notification plan was not written to ") +
                                PlanFile + ": " + written.Error().Message());
    }
}
