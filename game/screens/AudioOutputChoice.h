#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Event.h"

// The sound output and buffer size chosen in the settings: kept in the preferences (DeviceKey,
// BufferKey; the app opens the output with them at the next start) and applied to the audio
// engine at once, without a restart and with the loop in phase (AudioEngine::Reopen). While a
// recording runs the change waits until it ends, so the recording has no gap. An output that
// does not open gives way to the one before, with a message. On the "Audio and MIDI" panel;
// main thread only.
class AudioOutputChoice : public engine::Component {
  public:
    // The output's name as AudioEngine::OutputDeviceNames gives it; empty: the default one.
    static constexpr const char* DeviceKey = "AudioOutputDevice";
    // Frames per buffer, a power of two from MinBufferFrames to MaxBufferFrames.
    static constexpr const char* BufferKey = "AudioBufferFrames";

    static constexpr const char* WaitingText = "The new output starts when the recording ends";
    static constexpr const char* FailedText = "That output did not open: the previous one plays on";

    // 128, 256, ... 2048.
    [[nodiscard]] static std::vector<int> BufferSizes();
    // The delay one buffer adds, in milliseconds.
    [[nodiscard]] static double LatencyMs(int bufferFrames, int sampleRate);
    // "512 frames (10.7 ms)" at the output's rate.
    [[nodiscard]] static std::string BufferLabel(int bufferFrames, int sampleRate);
    // The outputs to choose from: "" (the default) and SDL's devices, or, without a sound card,
    // the null or offline device alone (as "").
    [[nodiscard]] static std::vector<std::string> DeviceChoices();
    // How a choice reads in the dialog.
    [[nodiscard]] static std::string DeviceLabel(const std::string& device);

    // What the settings show: the choice waiting, else what plays.
    [[nodiscard]] std::string ShownDevice() const;
    [[nodiscard]] int ShownBufferFrames() const;
    [[nodiscard]] bool IsWaiting() const { return _waiting; }
    // The dialog's message about the output; empty when there is none.
    [[nodiscard]] const std::string& Message() const { return _message; }
    // Told when what ShownDevice, ShownBufferFrames or Message give changes.
    engine::Event<> Changed;

    void Choose(const std::string& device, int bufferFrames);

  protected:
    void Update() override;

  private:
    [[nodiscard]] static bool IsRecording();
    void Apply();

    bool _waiting = false;
    std::string _device;
    int _bufferFrames = 0;
    std::string _message;
};
