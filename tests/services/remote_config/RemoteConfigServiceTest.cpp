/*
 * Checks the remote config service: loading its template of values, fetching, activating and
 * reading them, and the separate check of platform services. A template is set from text or a
 * file, a fetch then ends on a service thread, and its values are readable only after
 * ActivateAsync. WaitIdle waits for that thread, while continuations also need a stepped frame to
 * run on the main thread. A "_service" object in the template sets how fetches and platform checks
 * turn out, and a template that can't be used makes fetches fail until a good one replaces it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileLimits.h"
#include "engine/time/Time.h"
#include "services/remote_config/PlatformServices.h"
#include "services/remote_config/RemoteConfigService.h"
#include "tests/support/TestEngine.h"

using engine::LogCapture;
using engine::LogLevel;
using services::FetchFailureReason;
using services::LastFetchStatus;
using services::RemoteConfigService;
using services::RemoteDefault;
using services::TaskState;

namespace {

class RemoteConfigServiceTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override { engine::DataFolder::Set(DataDir()); }
    // This override replaces the base fixture's TearDown, so it has to call it; the log file and
    // data folder are put back first.
    void TearDown() override {
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
        EngineTest::TearDown();
    }

    // Lets the service thread finish, then runs one frame so its continuations reach the main
    // thread.
    void Settle() {
        service.WaitIdle();
        StepFrames(1);
    }

    RemoteConfigService service;
};

TEST_F(RemoteConfigServiceTest, FetchedValuesApplyOnlyAfterActivateAndMissingKeysKeepDefaults) {
    ASSERT_TRUE(service.SetTemplateJson(
        R"({"inter_ad_capping_time": 30.9, "rate_on_off": true, "mrec_ad_id": "abc"})"));
    // The keys cover each source: level_show_rate is only a default, mrec_ad_id is only in the
    // template, and the other two are in both, where the fetched value must win once active.
    service.SetDefaults({{"inter_ad_capping_time", RemoteDefault{std::int64_t{12}}},
                         {"level_show_rate", RemoteDefault{std::int64_t{5}}},
                         {"rate_on_off", RemoteDefault{false}}});

    auto task = service.FetchAsync(std::chrono::seconds{0});
    Settle();
    ASSERT_EQ(task.State(), TaskState::Completed);
    // Fetched but not yet active: the defaults still answer.
    EXPECT_DOUBLE_EQ(service.GetValue("inter_ad_capping_time").DoubleValue(), 12.0);

    (void)service.ActivateAsync();
    EXPECT_DOUBLE_EQ(service.GetValue("inter_ad_capping_time").DoubleValue(), 30.9);
    EXPECT_TRUE(service.GetValue("rate_on_off").BooleanValue());
    EXPECT_EQ(service.GetValue("mrec_ad_id").StringValue(), "abc");
    EXPECT_DOUBLE_EQ(service.GetValue("level_show_rate").DoubleValue(), 5.0);
    // A key in neither the template nor the defaults still gives a value object, but an empty one.
    EXPECT_FALSE(service.GetValue("unknown").HasValue());
    EXPECT_EQ(service.Info().status, LastFetchStatus::Success);
}

TEST(RemoteConfigValue, ConvertsBetweenKinds) {
    using services::RemoteConfigValue;
    struct Case {
        RemoteDefault value;
        bool boolean;
        std::string text;
        double number;
    };
    // Numbers are true when they are not zero, so -3 is true. Text is true for "TRUE" in capitals
    // but not for "2.5", though that reads as the number 2.5. Text must be a number as a whole:
    // "12abc" gives 0, not 12.
    const Case cases[] = {
        {true, true, "true", 1.0},
        {std::int64_t{-3}, true, "-3", -3.0},
        {0.0, false, "0", 0.0},
        {std::string("TRUE"), true, "TRUE", 0.0},
        {std::string("2.5"), false, "2.5", 2.5},
        {std::string("12abc"), false, "12abc", 0.0},
    };
    for (const Case& c : cases) {
        RemoteConfigValue value(c.value);
        EXPECT_EQ(value.BooleanValue(), c.boolean) << c.text;
        EXPECT_EQ(value.StringValue(), c.text);
        EXPECT_DOUBLE_EQ(value.DoubleValue(), c.number) << c.text;
    }
}

TEST_F(RemoteConfigServiceTest, OutcomesSetTheTaskAndTheLastFetchInfo) {
    // The exact time doesn't matter, as it is only compared for equality with what Info returns.
    const engine::UtcTime throttledUntil{std::chrono::hours{500000}};
    struct Case {
        RemoteConfigService::Outcome outcome;
        TaskState state;
        LastFetchStatus status;
        FetchFailureReason reason;
    };
    // Pending completes its task just as Success does, so a caller has to look at the status to
    // tell them apart.
    const Case cases[] = {
        {RemoteConfigService::Outcome::Success, TaskState::Completed, LastFetchStatus::Success,
         FetchFailureReason::None},
        {RemoteConfigService::Outcome::Failure, TaskState::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Error},
        {RemoteConfigService::Outcome::Throttled, TaskState::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Throttled},
        {RemoteConfigService::Outcome::Pending, TaskState::Completed, LastFetchStatus::Pending,
         FetchFailureReason::None},
    };
    engine::UtcTime successAt{};
    // One service runs the rows in order. Success has to come first, since the last check needs a
    // successful fetch with other outcomes after it.
    for (const Case& c : cases) {
        service.SetOutcome(c.outcome, throttledUntil);
        if (c.outcome == RemoteConfigService::Outcome::Success) {
            // Read right before the fetch, with no frame stepped in between, so it can be compared
            // exactly with the time the service records.
            successAt = engine::Time::UtcNow();
        }
        auto task = service.FetchAsync(std::chrono::seconds{0});
        Settle();
        EXPECT_EQ(task.State(), c.state) << static_cast<int>(c.outcome);
        const auto info = service.Info();
        EXPECT_EQ(info.status, c.status) << static_cast<int>(c.outcome);
        EXPECT_EQ(info.reason, c.reason) << static_cast<int>(c.outcome);
        if (c.reason == FetchFailureReason::Throttled) {
            EXPECT_EQ(info.throttledEndTime, throttledUntil);
        }
    }
    // The time of the last successful fetch survives the failures after it.
    EXPECT_EQ(service.Info().fetchTime, successAt);
}

TEST_F(RemoteConfigServiceTest, ContinuationRunsOnTheMainThreadAfterTheLatency) {
    // The delay keeps the fetch running long enough for the check below to find the task not done.
    service.SetLatency(std::chrono::milliseconds{200});
    auto task = service.FetchAsync(std::chrono::seconds{0});
    std::optional<std::thread::id> ranOn;
    task.ContinueWithOnMainThread([&](const auto&) { ranOn = std::this_thread::get_id(); });
    EXPECT_FALSE(task.IsDone());

    // Waits for the service thread but does not run the main thread's queue, so the task is done
    // while its continuation is still waiting.
    service.WaitIdle();
    EXPECT_TRUE(task.IsDone());
    EXPECT_FALSE(ranOn.has_value()) << "the continuation waits for the main thread's queue";
    StepFrames(1);
    ASSERT_TRUE(ranOn.has_value());
    EXPECT_EQ(*ranOn, std::this_thread::get_id());

    // Attached after the end: still posted, not run inline.
    bool late = false;
    task.ContinueWithOnMainThread([&](const auto&) { late = true; });
    EXPECT_FALSE(late);
    StepFrames(1);
    EXPECT_TRUE(late);
}

TEST_F(RemoteConfigServiceTest, BadTemplateIsReportedAndEveryFetchFails) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
    };
    // The rows go from text that doesn't parse, through JSON of the wrong shape, to bad "_service"
    // settings. A throttled fetch must name its end time, and a setting with an unknown name is
    // refused, not ignored.
    const Case cases[] = {
        {"broken JSON", R"({"inter_ad_capping_time": )"},
        {"not an object", "[1, 2]"},
        {"nested value", R"({"inter_ad_capping_time": {"a": 1}})"},
        {"unknown fetch outcome", R"({"_service": {"fetch": "sometimes"}})"},
        {"throttled without an end", R"({"_service": {"fetch": "throttled"}})"},
        {"bad throttle end", R"({"_service": {"fetch": "throttled", "throttled_until": "soon"}})"},
        {"unknown dependency answer", R"({"_service": {"dependency": ["Available", "Maybe"]}})"},
        {"unknown setting", R"({"_service": {"latency": 3}})"},
        {"settings not an object", R"({"_service": "throttled"})"},
        {"missing file", nullptr},
    };
    for (const Case& c : cases) {
        // A new service for each row, so a fetch can't fail because of the row before.
        RemoteConfigService local;
        const auto file = DataDir() / "template.json";
        // Clears the previous row's file, without which the last row would find one. Removing a
        // file that isn't there is no error.
        std::filesystem::remove(file);
        if (c.text) {
            std::ofstream(file) << c.text;
        }
        LogCapture log;
        EXPECT_FALSE(local.LoadTemplateFile(file)) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "every fetch will fail")) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Error, file.string())) << c.name;
        // The file is the developer's: kept exactly as it was.
        if (c.text) {
            std::ifstream in(file);
            // Reads the raw characters, white space included, so the smallest rewrite of the file
            // would show.
            const std::string kept((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(kept, c.text) << c.name;
        }

        auto task = local.FetchAsync(std::chrono::seconds{0});
        // No frame is needed here: the task's state and Info are set once the service thread is
        // idle.
        local.WaitIdle();
        EXPECT_EQ(task.State(), TaskState::Faulted) << c.name;
        EXPECT_EQ(local.Info().reason, FetchFailureReason::Error) << c.name;
        // A good template afterwards brings the service back.
        EXPECT_TRUE(local.SetTemplateJson(R"({"a": 1})"));
        auto again = local.FetchAsync(std::chrono::seconds{0});
        local.WaitIdle();
        EXPECT_EQ(again.State(), TaskState::Completed) << c.name;
    }
}

TEST_F(RemoteConfigServiceTest, ABadFileIsReportedInOneLineWithItsNameAndTheParsersWords) {
    const auto file = DataDir() / "template.json";
    // The comma before the closing brace is what breaks the JSON. The temporary stream closes at
    // the end of this statement, so the file is complete before it is loaded.
    std::ofstream(file) << R"({"inter_ad_capping_time": 5,})";
    RemoteConfigService local;
    LogCapture log;
    EXPECT_FALSE(local.LoadTemplateFile(file));
    std::size_t matching = 0;
    for (const engine::LogLine& line : log.Lines()) {
        // The level, the path and the parser's words must be in the same line. A count of exactly
        // 1 fails both for a report split over lines and for one made twice.
        if (line.level == LogLevel::Error && line.text.find(file.string()) != std::string::npos &&
            line.text.find("syntax error") != std::string::npos) {
            ++matching;
        }
    }
    EXPECT_EQ(matching, 1u);
}

// The value file's "_service" settings: how the fetch ends and what the platform check says.
TEST_F(RemoteConfigServiceTest, ValueFileSetsTheFetchOutcomeAndTheDependencyAnswers) {
    using namespace std::chrono;
    struct Case {
        const char* settings;
        TaskState state;
        LastFetchStatus status;
        FetchFailureReason reason;
    };
    const Case cases[] = {
        {R"({"fetch": "success"})", TaskState::Completed, LastFetchStatus::Success,
         FetchFailureReason::None},
        {R"({"fetch": "failure"})", TaskState::Faulted, LastFetchStatus::Failure,
         FetchFailureReason::Error},
        {R"({"fetch": "throttled", "throttled_until": "2026-12-25T08:30:00Z"})", TaskState::Faulted,
         LastFetchStatus::Failure, FetchFailureReason::Throttled},
        {R"({"fetch": "pending"})", TaskState::Completed, LastFetchStatus::Pending,
         FetchFailureReason::None},
    };
    for (const Case& c : cases) {
        const auto file = DataDir() / "values.json";
        // The settings are spliced in as an inner object, so the first row's file reads
        // {"inter_ad_capping_time": 4, "_service": {"fetch": "success"}}.
        std::ofstream(file) << R"({"inter_ad_capping_time": 4, "_service": )" << c.settings << "}";
        RemoteConfigService local;
        ASSERT_TRUE(local.LoadTemplateFile(file)) << c.settings;
        auto task = local.FetchAsync(seconds{0});
        local.WaitIdle();
        EXPECT_EQ(task.State(), c.state) << c.settings;
        EXPECT_EQ(local.Info().status, c.status) << c.settings;
        EXPECT_EQ(local.Info().reason, c.reason) << c.settings;
        if (c.reason == FetchFailureReason::Throttled) {
            // The Z in the text means UTC, so the expected time is the calendar day plus 8 hours
            // and 30 minutes with no shift for the local zone.
            EXPECT_EQ(local.Info().throttledEndTime,
                      engine::UtcTime{sys_days{year{2026} / 12 / 25} + hours{8} + minutes{30}});
        }
        (void)local.ActivateAsync();
        // The settings are not a value.
        EXPECT_FALSE(local.GetValue("_service").HasValue()) << c.settings;
    }

    // Answers of the platform check, one per check, the last one repeating.
    using services::DependencyStatus;
    // The platform services are one shared instance. It is reset here and again at the end so that
    // scripted answers don't pass from one test to another.
    services::PlatformServices::ResetInstance();
    RemoteConfigService local;
    // The last argument names the platform services that receive the dependency answers.
    ASSERT_TRUE(local.SetTemplateJson(
        R"({"_service": {"dependency": ["UnavailableUpdating", "UnavailableMissing", "Available"]}})",
        "test", &services::PlatformServices::Instance()));
    std::vector<DependencyStatus> answers;
    auto& platform = services::PlatformServices::Instance();
    // Five checks against three answers: the fourth and fifth must repeat "Available".
    for (int i = 0; i < 5; ++i) {
        auto check = platform.CheckAndFixDependenciesAsync();
        // Each check ends before the next one starts, which keeps the answers in the order they
        // were listed.
        platform.WaitIdle();
        answers.push_back(check.Value().value_or(DependencyStatus::Available));
    }
    const std::vector<DependencyStatus> expected = {
        DependencyStatus::UnavailableUpdating, DependencyStatus::UnavailableMissing,
        DependencyStatus::Available, DependencyStatus::Available, DependencyStatus::Available};
    EXPECT_EQ(answers, expected);
    services::PlatformServices::ResetInstance();
}

TEST_F(RemoteConfigServiceTest, ATemplateTooLargeOrNotAFileIsRefusedUnread) {
    const auto huge = DataDir() / "huge.json";
    // The run of x alone is as long as the limit, and the 9 characters around it push the file
    // over. The JSON is valid, so only the size can be the reason to refuse it.
    std::ofstream(huge) << R"({"a": ")" << std::string(engine::FileLimits::RemoteValues, 'x')
                        << R"("})";
    const auto fifo = DataDir() / "fifo.json";
    // Opening a FIFO for reading normally blocks until something writes to it, so a loader that
    // simply opened this one would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {huge, "over the limit"}, {fifo, "a FIFO, not a regular file"}, {DataDir(), "a folder"}};
    for (const auto& [file, says] : cases) {
        RemoteConfigService local;
        LogCapture log;
        EXPECT_FALSE(local.LoadTemplateFile(file)) << file;
        // The log must name the reason for this very case, so a general error isn't enough.
        EXPECT_TRUE(log.Contains(LogLevel::Error, says)) << file;
        auto task = local.FetchAsync(std::chrono::seconds{0});
        local.WaitIdle();
        EXPECT_EQ(task.State(), TaskState::Faulted) << file;
    }
}

TEST_F(RemoteConfigServiceTest, TemplateComesFromTheOptionElseTheDataFolder) {
    // Both files exist at once and differ in the value of "k", so the value read tells which one
    // was loaded.
    std::ofstream(DataDir() / RemoteConfigService::DefaultTemplateFile) << R"({"k": "folder"})";
    const auto chosen = DataDir() / "chosen.json";
    std::ofstream(chosen) << R"({"k": "option"})";

    // Activates after the fetch, since the fetched value is not readable before that.
    auto fetchK = [](RemoteConfigService& s) {
        auto task = s.FetchAsync(std::chrono::seconds{0});
        s.WaitIdle();
        (void)s.ActivateAsync();
        return s.GetValue("k").StringValue();
    };
    RemoteConfigService fromOption;
    fromOption.LoadTemplateFromCommandLine(chosen);
    EXPECT_EQ(fetchK(fromOption), "option");
    RemoteConfigService fromFolder;
    // An empty path means the option was not given, which sends the service to the data folder.
    fromFolder.LoadTemplateFromCommandLine({});
    EXPECT_EQ(fetchK(fromFolder), "folder");

    std::filesystem::remove(DataDir() / RemoteConfigService::DefaultTemplateFile);
    RemoteConfigService none;
    LogCapture log;
    none.LoadTemplateFromCommandLine({});
    EXPECT_EQ(fetchK(none), "");
    // Unlike LoadTemplateFile, which reports an error for a file that isn't there, this path
    // accepts a missing default template in silence.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "no template is not an error";
}

TEST_F(RemoteConfigServiceTest, PlatformCheckReportsTheSetAvailability) {
    // A local instance, not the shared one, so there is nothing to reset and the count of checks
    // starts at zero.
    services::PlatformServices platform;
    platform.SetAvailability(services::DependencyStatus::UnavailableMissing);
    auto first = platform.CheckAndFixDependenciesAsync();
    // The first check has to end before the availability changes, or it could pick up the second
    // answer.
    platform.WaitIdle();
    platform.SetAvailability(services::DependencyStatus::Available);
    auto second = platform.CheckAndFixDependenciesAsync();
    platform.WaitIdle();
    // Read after the second check has ended: each task keeps the answer it was given.
    EXPECT_EQ(first.Value(), services::DependencyStatus::UnavailableMissing);
    EXPECT_EQ(second.Value(), services::DependencyStatus::Available);
    EXPECT_EQ(platform.CheckCount(), 2);
    EXPECT_EQ(services::ToString(services::DependencyStatus::UnavailableOther), "UnavailableOther");
}

}  // namespace
