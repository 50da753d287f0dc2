#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestEngine.h"

namespace kivo::test {

// Keeps every sample of the final mix (offline device: called on the test's thread).
class CaptureFilter : public engine::AudioFilter {
  public:
    void OnAudioFilterRead(float* data, int sampleCount, int channels) override {
        channelCount = channels;
        samples.insert(samples.end(), data, data + sampleCount);
    }
    // Index of the first frame whose first channel is not zero, or -1.
    [[nodiscard]] long FirstSoundingFrame() const {
        for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channelCount)) {
            if (samples[i] != 0.0f) {
                return static_cast<long>(i) / channelCount;
            }
        }
        return -1;
    }
    [[nodiscard]] float At(long frame, int channel = 0) const {
        return samples.at(static_cast<std::size_t>(frame * channelCount + channel));
    }
    [[nodiscard]] long Frames() const { return static_cast<long>(samples.size()) / channelCount; }

    std::vector<float> samples;
    int channelCount = 2;
};

// A mono clip of `frames` frames holding `value` everywhere.
inline engine::AudioClipPtr ConstantClip(long frames, float value, int frequency = 48000) {
    return engine::AudioClip::Create("constant", std::vector<float>(frames, value), 1, frequency);
}

// A mono clip whose frame i holds (i + 1) / 65536, so a sample tells its clip position.
inline engine::AudioClipPtr RampClip(long frames, int frequency = 48000) {
    std::vector<float> data(static_cast<std::size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        data[static_cast<std::size_t>(i)] = static_cast<float>(i + 1) / 65536.0f;
    }
    return engine::AudioClip::Create("ramp", std::move(data), 1, frequency);
}

inline long RampPosition(float sample) {
    return std::lround(sample * 65536.0f) - 1;
}

// An engine on a virtual clock with the offline audio device and a listener that captures the
// mix, plain so that its samples are the exact sums. The audio engine outlives the Engine (it
// is a member of the derived fixture).
class OfflineAudioTest : public EngineTest {
  protected:
    OfflineAudioTest()
        : _audio(std::make_unique<engine::AudioEngine>(
              engine::AudioSettings{engine::AudioDeviceKind::Offline, 48000, 2, 512,
                                    engine::FinalMix::Plain})) {
        listener = &engine::GameObject::Create("Listener");
        listener->AddComponent<engine::AudioListener>();
        capture = &listener->AddComponent<CaptureFilter>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        _audio.reset();
    }

    [[nodiscard]] engine::AudioEngine& Audio() { return *_audio; }

    engine::GameObject* listener = nullptr;
    CaptureFilter* capture = nullptr;

  private:
    std::unique_ptr<engine::AudioEngine> _audio;
};

}  // namespace kivo::test
