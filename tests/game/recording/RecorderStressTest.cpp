#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/InGameAudioRecorder.h"
#include "tests/engine/audio/AudioTestKit.h"
#include "tests/support/TestEngine.h"

namespace {

// Drives the recorder through every state change for thousands of cycles while the real-time
// null device captures on its own thread; run under ThreadSanitizer this shows that no write of
// the capture or the writer overlaps the main thread's closing and replacing of the file.
class RecorderStressTest : public kivo::test::EngineTest {
  protected:
    RecorderStressTest()
        : _audio(std::make_unique<engine::AudioEngine>(
              engine::AudioSettings{engine::AudioDeviceKind::Null, 48000, 2, 64})) {
        engine::DataFolder::Set(DataDir());
    }
    void TearDown() override {
        EngineTest::TearDown();
        _audio.reset();
        engine::DataFolder::Reset();
    }

    std::unique_ptr<engine::AudioEngine> _audio;
};

TEST_F(RecorderStressTest, EveryStateChangeAgainstTheRealTimeDevice) {
    auto& listener = engine::GameObject::Create("Listener");
    listener.AddComponent<engine::AudioListener>();
    auto& recorder = listener.AddComponent<InGameAudioRecorder>();
    auto& source = engine::GameObject::Create("Performer").AddComponent<engine::AudioSource>();
    source.SetClip(kivo::test::RampClip(4800));
    source.SetLoop(true);
    source.Play();
    engine::LogCapture log;
    engine::Debug::SetStandardErrorEnabled(false);

    const auto raw = DataDir() / "GameAudio.raw";
    std::uint64_t recordedBytes = 0;
    for (int cycle = 0; cycle < 3000; ++cycle) {
        recorder.StartRecording();
        StepFrames(1);
        recorder.PauseRecording();
        recorder.ResumeRecording();
        StepFrames(1);
        if (cycle % 7 == 0) {
            recorder.StopRecording(true, false);  // discard an open recording
            continue;
        }
        recorder.StopRecording(false, true);
        // Closed: the file holds whole stereo frames only.
        ASSERT_EQ(engine::FileSystem::Size(raw).Value() % 4, 0u) << cycle;
        recordedBytes += engine::FileSystem::Size(raw).Value();
        if (cycle % 300 == 1) {
            engine::PlayerPrefs::SetInt("IdOfNameSong", cycle);
            recorder.StopRecording(false, false);
            const auto wav = DataDir() / ("GameAudio.wav_" + std::to_string(cycle));
            ASSERT_EQ(engine::FileSystem::Size(wav).Value(),
                      engine::FileSystem::Size(raw).Value() + 44);
        } else {
            recorder.StopRecording(true, false);
        }
        if (cycle % 50 == 0) {
            source.Play();  // restarts reach the audio thread in the middle of it all
        }
    }
    engine::Debug::SetStandardErrorEnabled(true);
    EXPECT_EQ(recorder.OverrunSamples(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_GT(recordedBytes, 0u);  // the device really captured in between
}

}  // namespace
