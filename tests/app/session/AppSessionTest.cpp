/*
 * Runs AppSession through its life on a temporary data folder: choosing clock and audio device,
 * reading stored preferences, pausing, resuming, quitting, and guarding and tidying the folder.
 * The fixture points the shared Options at that folder, and a component in the scene writes engine
 * callbacks into the fixture's log. Data folder, preferences and audio engine are reached through
 * static calls, so state can carry over from one session to the next. Sessions therefore live in
 * scopes that end before another starts on the folder, and tests discard in-memory preferences
 * where a value must come from disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppSession.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "game/screens/AudioOutputChoice.h"
#include "services/ads/AdSimulation.h"
#include "tests/support/TempDir.h"

namespace kivo::test::app {

using ::app::AppSession;
using ::app::ClockKind;
using ::app::Options;

// Notes the application's pause and quit calls.
class LifecycleLog : public engine::Component {
  public:
    // Holds a reference, so entries remain readable after the session has ended; the vector must
    // outlive the component.
    explicit LifecycleLog(std::vector<std::string>& log) : _log(log) {}

  protected:
    void OnApplicationPause(bool paused) override { _log.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { _log.push_back("quit"); }

  private:
    std::vector<std::string>& _log;
};

class AppSessionTest : public ::testing::Test {
  protected:
    AppSessionTest() { options.dataDir = folder.Path(); }
    // The data folder is static state, so without the reset this test's path would reach the next
    // test. The body runs before `folder` is destroyed.
    ~AppSessionTest() override { engine::DataFolder::Reset(); }

    TempDir folder;
    Options options;
    std::vector<std::string> log;
};

TEST_F(AppSessionTest, HeadlessRunsDefaultToTheVirtualClockAndTheOfflineDevice) {
    struct Case {
        bool headless;
        // Empty stands for an option that was not given, which leaves the choice to the session.
        std::optional<engine::AudioDeviceKind> audio;
        std::optional<ClockKind> clock;
        bool virtualClock;
        engine::AudioDeviceKind device;
    };
    // The windowed rows name their device, so no row depends on what a windowed run would pick by
    // default.
    const Case cases[] = {
        {true, {}, {}, true, engine::AudioDeviceKind::Offline},
        {true, engine::AudioDeviceKind::Null, ClockKind::Real, false,
         engine::AudioDeviceKind::Null},
        {false, engine::AudioDeviceKind::Offline, {}, false, engine::AudioDeviceKind::Offline},
        {false, engine::AudioDeviceKind::Offline, ClockKind::Virtual, true,
         engine::AudioDeviceKind::Offline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "headless " << c.headless);
        options.audio = c.audio;
        options.clock = c.clock;
        // Destroyed at the end of each pass, which frees the folder for the next one.
        AppSession session(options, c.headless);
        EXPECT_EQ(session.GetVirtualClock() != nullptr, c.virtualClock);
        EXPECT_EQ(engine::AudioEngine::Current().DeviceKind(), c.device);
        EXPECT_EQ(engine::DataFolder::Path(), folder.Path());
    }
}

TEST_F(AppSessionTest, TheBufferSizeChosenInAnEarlierRunOpensAtTheNextStart) {
    struct Case {
        int stored;  // 0: none stored
        int opened;
    };
    // 300 lies between two accepted sizes and still gives 512, so a stored value is not merely
    // clamped to a range: 4096 does not become 2048 either.
    for (const Case c : {Case{256, 256}, Case{2048, 2048}, Case{0, 512}, Case{300, 512},
                         Case{4096, 512}, Case{-128, 512}}) {
        SCOPED_TRACE(c.stored);
        engine::DataFolder::Set(folder.Path());
        // Without this the pass for 0 would still find the 2048 stored just before it.
        engine::PlayerPrefs::DeleteAll();
        if (c.stored != 0) {
            engine::PlayerPrefs::SetInt(AudioOutputChoice::BufferKey, c.stored);
        }
        engine::PlayerPrefs::Save();
        // Drops the values in memory after saving, so the session has to read the size back from
        // disk as a new run would.
        engine::PlayerPrefs::Discard();
        AppSession session(options, true);
        EXPECT_EQ(engine::AudioEngine::Current().BufferFrames(), c.opened);
    }
    engine::PlayerPrefs::Discard();
}

TEST_F(AppSessionTest, BackgroundPausesSavesPreferencesAndLetsTimePassBeforeResuming) {
    AppSession session(options, true);
    engine::GameObject::Create("Listener").AddComponent<LifecycleLog>(log);
    session.GetEngine().Tick();
    engine::PlayerPrefs::SetInt("IdThemeCurent", 3);
    const double before = engine::Time::RealtimeSinceStartup();

    // Returns with both callbacks already delivered, because no tick lies between this call and
    // the check of the log.
    session.Background(5.0);
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume"}));
    // Reads the file itself, as PlayerPrefs could answer from memory. The test never calls Save,
    // so the key can only be there if going to the background wrote it.
    std::ifstream file(folder.Path() / engine::PlayerPrefs::FileName);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("IdThemeCurent"), std::string::npos) << text.str();

    session.GetEngine().Tick();
    // A lower bound, since the tick may add time of its own. Headless runs default to the virtual
    // clock, so the five seconds need not really pass.
    EXPECT_GE(engine::Time::RealtimeSinceStartup() - before, 5.0);
    EXPECT_FALSE(session.GetEngine().IsApplicationPaused());
}

TEST_F(AppSessionTest, AReturnFromTheBackgroundOntoAFullScreenAdResumesOnlyWhenTheAdCloses) {
    AppSession session(options, true);
    engine::GameObject::Create("Listener").AddComponent<LifecycleLog>(log);
    session.GetEngine().Tick();
    auto& ads = services::AdSimulation::Instance();
    services::AdSimulation::FullScreenShow show;
    // Writes into the listener's log, so the order of callback and resume can be compared.
    show.onClosed = [this] { log.push_back("closed"); };
    ASSERT_TRUE(ads.ShowFullScreen(std::move(show)));

    session.Background(2.0);
    EXPECT_TRUE(session.GetEngine().IsApplicationPaused());
    ads.CloseFullScreen();
    // The resume precedes the ad's callback, so code run by `onClosed` finds the application
    // active again.
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "closed"}));
    EXPECT_FALSE(session.GetEngine().IsApplicationPaused());
}

TEST_F(AppSessionTest, ShutdownSendsQuitOnceAndSavesPreferences) {
    {
        AppSession session(options, true);
        engine::GameObject::Create("Listener").AddComponent<LifecycleLog>(log);
        session.GetEngine().Tick();
        engine::PlayerPrefs::SetString("NameSong", "Beat 1");
        EXPECT_FALSE(session.QuitRequested());
        session.Shutdown();
        EXPECT_TRUE(session.QuitRequested());
        // A second call, and then the destructor at the end of the scope, must not send another
        // quit.
        session.Shutdown();
    }
    EXPECT_EQ(log, std::vector<std::string>{"quit"});
    // Forces the next read to come from the file that the shutdown wrote.
    engine::PlayerPrefs::Discard();
    EXPECT_EQ(engine::PlayerPrefs::GetString("NameSong"), "Beat 1");
}

TEST_F(AppSessionTest, TheSameSeedGivesTheSameRun) {
    options.seed = 1234;
    std::vector<int> first;
    std::vector<int> second;
    // The sessions run one after the other and draw from a static generator, so the second must
    // seed it anew to repeat the numbers.
    for (auto* draws : {&first, &second}) {
        AppSession session(options, true);
        for (int i = 0; i < 8; ++i) {
            draws->push_back(engine::Random::Range(0, 1000));
        }
    }
    EXPECT_EQ(first, second);
}

TEST_F(AppSessionTest, ASecondSessionOnTheSameDataFolderStopsWithAClearError) {
    engine::LogCapture capture;
    {
        AppSession first(options, true);
        try {
            // Must fail while `first` is alive; the next line is reached only if the constructor
            // does not throw.
            AppSession second(options, true);
            ADD_FAILURE() << "two sessions share one data folder";
        } catch (const ::app::AppSessionError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(folder.Path().string() + " is in use"), std::string::npos)
                << message;
            EXPECT_NE(message.find("another running copy"), std::string::npos) << message;
            EXPECT_NE(message.find("--data-dir"), std::string::npos) << message;
        }
        // The failure is both thrown and logged, and logged exactly once.
        EXPECT_EQ(capture.Count(engine::LogLevel::Error, "another running copy"), 1u);
    }
    // The first one's lock went with it.
    AppSession again(options, true);
    EXPECT_EQ(engine::DataFolder::Path(), folder.Path());
}

TEST_F(AppSessionTest, StartRemovesTemporariesThatInterruptedSavesOfEarlierRunsLeft) {
    const std::filesystem::path earlier = folder.Path() / ".prefs.json.tmp-7-0011223344556677-1";
    // Young and of a process that runs: maybe a save of a copy that could not take the lock.
    const std::filesystem::path current =
        folder.Path() / (".playerData.json.tmp-" + std::to_string(::getppid()) + "-8899aabb-2");
    // The parent process is certain to be another process than this one, and it is normally still
    // running.
    for (const auto& path : {earlier, current}) {
        std::ofstream(path) << "half a save";
    }
    // Has to follow the writing, which would set the time to now again.
    std::filesystem::last_write_time(
        earlier, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    // Starts before the session so that messages from its constructor are caught.
    engine::LogCapture capture;
    AppSession session(options, true);
    EXPECT_FALSE(std::filesystem::exists(earlier));
    EXPECT_TRUE(std::filesystem::exists(current));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Log, earlier.string()));
    EXPECT_FALSE(capture.Contains(current.string()));
}

}  // namespace kivo::test::app
