/*
 * Checks a week of planned reminders against a virtual wall clock: three moments a day for seven
 * days, at hours that differ between weekdays, Saturday and Sunday. A test sets the clock first
 * and then creates the manager, which makes its plan in its first frame, starting with the current
 * day. Plan() keeps the whole week, including moments already past, while the JSON file lists only
 * those still ahead. Without texts both are empty and errors are logged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "game/engagement/NotificationConfig.h"
#include "game/engagement/NotificationManager.h"
#include "tests/support/TestEngine.h"

using namespace std::chrono;

namespace {

class NotificationManagerTest : public kivo::test::EngineTest {
  protected:
    void TearDown() override {
        EngineTest::TearDown();
        engine::Debug::CloseLogFile();
    }
    // The virtual wall clock at a local date and hour; the zone is an hour east of UTC.
    void StartAt(year_month_day date, int hour) {
        const auto local = sys_days{date} + hours(hour);
        // The date and hour were built as if they were UTC, so taking off the hour of offset gives
        // the real UTC time: 15:00 local is 14:00 UTC, passed with an offset of 60 minutes.
        Clock().SetWallClock(local - hours(1), minutes(60));
    }
    NotificationManager& Manager(std::vector<NotiContent> pairs) {
        auto& config = engine::DataAsset::Load<NotificationConfig>(std::move(pairs));
        auto& manager =
            engine::GameObject::Create("NotificationManager").AddComponent<NotificationManager>();
        // The texts must be assigned before the step below, because the plan is made in that first
        // frame.
        manager._data = config;
        StepFrames(1);
        return manager;
    }
    nlohmann::json PlanFile() const {
        auto text = engine::FileSystem::ReadAll(DataDir() / NotificationManager::PlanFile);
        EXPECT_TRUE(text) << "no plan file";
        // A missing file fails the test here but returns a null value, so the caller's own checks
        // still run.
        return text ? nlohmann::json::parse(text.Value()) : nlohmann::json();
    }
    static std::string Moment(const PlannedNotification& moment) {
        // Reduces a moment to a kind of day and an hour, so 10 January 2026 at 15:00 becomes "Sat
        // 15". In c_encoding Sunday is 0 and Saturday 6.
        const auto day = floor<days>(moment.fireTime);
        const hh_mm_ss clock{moment.fireTime - day};
        return std::string(weekday{day}.c_encoding() == 0   ? "Sun"
                           : weekday{day}.c_encoding() == 6 ? "Sat"
                                                            : "Wkd") +
               " " + std::to_string(clock.hours().count());
    }

    const std::vector<NotiContent> texts = {{"Beat time", "Drop a sound"}, {"Hey", "Mix now"}};
};

TEST_F(NotificationManagerTest, AWednesdayAfternoonPlansTheWeekAndHandsOverWhatIsAhead) {
    StartAt(2026y / January / 7, 15);  // a Wednesday
    NotificationManager& manager = Manager(texts);
    const auto& plan = manager.Plan();
    ASSERT_EQ(plan.size(), 21u);
    std::vector<std::string> moments;
    for (const auto& moment : plan) {
        moments.push_back(Moment(moment));
    }
    // Wednesday to Friday, then Saturday and Sunday with their own hours, then Monday and Tuesday.
    const std::vector<std::string> expected = {
        "Wkd 12", "Wkd 17", "Wkd 21", "Wkd 12", "Wkd 17", "Wkd 21", "Wkd 12",
        "Wkd 17", "Wkd 21", "Sat 10", "Sat 15", "Sat 21", "Sun 9",  "Sun 14",
        "Sun 20", "Wkd 12", "Wkd 17", "Wkd 21", "Wkd 12", "Wkd 17", "Wkd 21"};
    EXPECT_EQ(moments, expected);
    // Noon had already passed when the manager started at 15:00. The moment stays in the plan with
    // a negative delay.
    EXPECT_EQ(plan.front().fireTime, local_days{2026y / January / 7} + hours(12));
    // The manager starts in the first frame, a sixtieth of a second after the clock was set.
    EXPECT_NEAR(plan.front().delaySeconds, -3 * 3600.0, 0.02);
    EXPECT_EQ(plan.back().fireTime, local_days{2026y / January / 13} + hours(21));
    for (const auto& moment : plan) {
        // Either pair is accepted, since the test does not fix which text a moment gets; title and
        // body must still belong together.
        EXPECT_TRUE(moment.content == texts[0] || moment.content == texts[1]);
    }

    // The plan file: the 20 moments still ahead, from Wednesday 17:00.
    const nlohmann::json file = PlanFile();
    const auto& written = file["notifications"];
    ASSERT_EQ(written.size(), 20u);
    EXPECT_EQ(written[0]["fire_time"], "2026-01-07T17:00:00");
    EXPECT_NEAR(written[0]["delay_seconds"].get<double>(), 2 * 3600.0, 0.02);
    EXPECT_EQ(written[19]["fire_time"], "2026-01-13T21:00:00");
    // The first entry written is plan[1], because plan[0] is the noon moment that was left out.
    EXPECT_EQ(written[0]["title"], plan[1].content.Tittle);
    EXPECT_EQ(written[0]["body"], plan[1].content.Des);
    // The time is local, not the 14:00 of UTC, and written in whole seconds.
    EXPECT_EQ(file["planned_at"], "2026-01-07T15:00:00");
}

TEST_F(NotificationManagerTest, ASundayMorningPlanRunsFromSundayNineToSaturdayNine) {
    StartAt(2026y / January / 11, 8);  // a Sunday, before the first moment
    NotificationManager& manager = Manager(texts);
    const auto& plan = manager.Plan();
    ASSERT_EQ(plan.size(), 21u);
    EXPECT_EQ(plan.front().fireTime, local_days{2026y / January / 11} + hours(9));
    EXPECT_EQ(plan.back().fireTime, local_days{2026y / January / 17} + hours(21));
    EXPECT_EQ(Moment(plan.back()), "Sat 21");
    // At 8:00 even the first moment, at 9:00, is still ahead, so nothing is left out of the file.
    EXPECT_EQ(PlanFile()["notifications"].size(), 21u);
}

TEST_F(NotificationManagerTest, WithoutTextsEveryMomentLogsAnErrorAndStartUpGoesOn) {
    StartAt(2026y / January / 7, 15);
    // Capturing starts before the manager exists, because the errors are logged during its first
    // frame.
    engine::LogCapture log;
    NotificationManager& manager = Manager({});
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "not planned"), 21u);
    EXPECT_TRUE(manager.Plan().empty());
    // An earlier plan is not left behind as if it still held.
    EXPECT_TRUE(PlanFile()["notifications"].empty());
    StepFrames(1);
    // The planning errors must not cut start-up short: the object is still marked to survive scene
    // changes.
    EXPECT_TRUE(manager.GetGameObject().IsKeptAcrossScenes());
}

}  // namespace
