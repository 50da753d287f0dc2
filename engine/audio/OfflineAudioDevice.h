#pragma once

#include <functional>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Deterministic output for tests and headless runs: nothing plays by itself; Render(frames) mixes
// exactly that many frames on the calling thread, in buffers of at most BufferFrames().
class OfflineAudioDevice final : public AudioDevice {
  public:
    bool Open(const AudioSettings& settings, std::string& error) override;
    void Start(Mixer& mixer) override { _mixer = &mixer; }
    void Stop() override { _mixer = nullptr; }
    [[nodiscard]] AudioDeviceKind Kind() const override { return AudioDeviceKind::Offline; }
    [[nodiscard]] int SampleRate() const override { return _settings.sampleRate; }
    [[nodiscard]] int Channels() const override { return _settings.channels; }
    [[nodiscard]] int BufferFrames() const override { return _settings.bufferFrames; }

    // `betweenBuffers`, when set, runs after each buffer (on this thread, outside the mixer):
    // a long render, such as the time a headless run spent in the background, can then wait for
    // whoever reads the final mix to keep up.
    void Render(long frames, const std::function<void()>& betweenBuffers = {});

  private:
    AudioSettings _settings;
    Mixer* _mixer = nullptr;  // set between Start and Stop; owned by the AudioEngine
    std::vector<float> _buffer;
};

}  // namespace engine
