#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Clock.h"
#include "game/engagement/NotificationConfig.h"

// One reminder of the week's plan as handed over: local fire time, seconds from now until
// then (negative when already past), the text pair and the repeat interval.
struct PlannedNotification {
    engine::LocalTime fireTime;
    double delaySeconds = 0.0;
    NotiContent content;
    std::chrono::seconds repeat{0};
};

// Plans the reminder notifications of the coming week when it starts: three moments a day for
// seven days from today (weekdays 12, 17, 21 h; Saturday 10, 15, 21 h; Sunday 9, 14, 20 h,
// local time), each with a text pair drawn at random from `_data`. The hand-over writes the
// moments still ahead, in time order, to "notification_plan.json" in the data folder (replaced
// atomically, so a crash leaves the earlier plan whole); it posts nothing else. Local time is
// the engine clock's, so a run on the virtual clock plans the same moments every time. Keeps
// its object across scene loads. Main thread only.
class NotificationManager : public engine::Component {
  public:
    static constexpr const char* PlanFile = "notification_plan.json";

    // Authored.
    engine::Ref<NotificationConfig> _data;

    void ScheduleNotification();
    // The three moments of `day` (local midnight), hours after it.
    void ScheduleDailyNotifications(int hour1, int hour2, int hour3, engine::LocalTime day);
    // Picks the text pair and computes the delay of one moment, for the hand-over. A missing
    // asset or an empty text list is logged at error level and the moment left out.
    void SendNotification(engine::LocalTime fireTime, std::chrono::seconds repeatTime);

    // Every moment of the last plan, past ones included, in time order.
    [[nodiscard]] const std::vector<PlannedNotification>& Plan() const { return _plan; }

  protected:
    void Start() override;

  private:
    // Writes the moments still ahead to PlanFile.
    void HandOver() const;

    std::chrono::seconds _repeatIntervalDay{0};
    std::chrono::seconds _repeatIntervalWeek{0};
    engine::LocalTime _now{};
    std::vector<PlannedNotification> _plan;
};
