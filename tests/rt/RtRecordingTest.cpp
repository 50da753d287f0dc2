// A recording under the real-time guard: the capture runs on the audio thread without a lock, an
// allocation or a file call, and a stalled writer loses nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Pcm16.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileSystem.h"
#include "game/recording/InGameAudioRecorder.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace {

// Every sample of the final mix, in storage reserved up front (it runs on the audio thread).
class ReservedCapture final : public engine::AudioFilter {
  public:
    explicit ReservedCapture(std::size_t capacity) : _data(capacity, 0.0f) {}
    void OnAudioFilterRead(float* data, int sampleCount, int) override {
        std::size_t count = _count.load(std::memory_order_relaxed);
        for (int i = 0; i < sampleCount && count < _data.size(); ++i) {
            _data[count++] = data[i];
        }
        _count.store(count, std::memory_order_release);
    }
    [[nodiscard]] std::size_t Count() const { return _count.load(std::memory_order_acquire); }
    // The samples [from, to) as 16-bit PCM, the way the recorder writes them.
    [[nodiscard]] std::string Pcm(std::size_t from, std::size_t to) const {
        std::string bytes((to - from) * 2, '\0');
        engine::ConvertToPcm16(_data.data() + from, to - from,
                               reinterpret_cast<std::uint8_t*>(bytes.data()));
        return bytes;
    }

  private:
    std::vector<float> _data;
    std::atomic<std::size_t> _count{0};
};

class RtRecordingTest : public kivo::test::EngineTest {
  protected:
    RtRecordingTest()
        : _audio(std::make_unique<engine::AudioEngine>(engine::AudioSettings{
              engine::AudioDeviceKind::Offline, 48000, 2, 512, engine::FinalMix::Plain})) {
        engine::DataFolder::Set(DataDir());
        engine::GameObject& listener = engine::GameObject::Create("Listener");
        listener.AddComponent<engine::AudioListener>();
        capture = &listener.AddComponent<ReservedCapture>(std::size_t{48000} * 2 * 40);
        recorder = &listener.AddComponent<InGameAudioRecorder>();
        auto& source = engine::GameObject::Create("Performer").AddComponent<engine::AudioSource>();
        source.SetClip(kivo::test::RampClip(48000));
        source.SetLoop(true);
        source.Play();
        StepFrames(1);
    }
    void TearDown() override {
        EngineTest::TearDown();
        _audio.reset();
        engine::DataFolder::Reset();
    }

    ReservedCapture* capture = nullptr;
    InGameAudioRecorder* recorder = nullptr;

  private:
    std::unique_ptr<engine::AudioEngine> _audio;
};

TEST_F(RtRecordingTest, AHalfSecondWriterStallMidRecordingLosesNoSample) {
    const std::size_t begin = capture->Count();
    ASSERT_TRUE(recorder->StartRecording());
    StepSeconds(2.0);
    recorder->HoldWriterForTesting(true);
    StepSeconds(0.5);
    recorder->HoldWriterForTesting(false);
    StepSeconds(2.0);
    recorder->StopRecording(false, true);
    const std::size_t end = capture->Count();

    auto raw = engine::FileSystem::ReadAll(DataDir() / "GameAudio.raw", engine::FileLimits::Audio);
    ASSERT_TRUE(raw) << raw.Error().Message();
    EXPECT_EQ(recorder->OverrunSamples(), 0u);
    EXPECT_EQ(raw.Value().size(), (end - begin) * 2);
    EXPECT_TRUE(raw.Value() == capture->Pcm(begin, end));
}

}  // namespace

// A headless frame after a minute away renders the whole minute at once (the offline device);
// a recording that runs through it must not outrun its writer within that one frame.
TEST_F(RtRecordingTest, AMinuteRenderedInOneFrameLosesNoSample) {
    ASSERT_TRUE(recorder->StartRecording());
    StepSeconds(1.0);
    Clock().Advance(60.0);
    StepFrames(1);
    StepSeconds(1.0);
    recorder->StopRecording(false, true);

    auto raw = engine::FileSystem::ReadAll(DataDir() / "GameAudio.raw", engine::FileLimits::Audio);
    ASSERT_TRUE(raw) << raw.Error().Message();
    EXPECT_EQ(recorder->OverrunSamples(), 0u);
    // 16-bit stereo at 48 kHz: the minute away and the two seconds around it, all in the file.
    EXPECT_GE(raw.Value().size(), std::size_t{48000} * 2 * 2 * 62);
}
