/*
 * Carries a choice of sound output from the settings to the preferences and the audio engine.
 * Choose saves it, then either calls Apply at once or, during a recording, leaves it waiting for
 * Update to apply. While _waiting is set, the Shown methods report the stored choice; otherwise
 * they ask the engine, so they show what it really opened. Both paths end by raising Changed,
 * after the state and message are final.
 */
#include "game/screens/AudioOutputChoice.h"

#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/FindObjects.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/InGameAudioRecorder.h"

std::vector<int> AudioOutputChoice::BufferSizes() {
    std::vector<int> sizes;
    for (int frames = engine::MinBufferFrames; frames <= engine::MaxBufferFrames; frames *= 2) {
        sizes.push_back(frames);
    }
    return sizes;
}

double AudioOutputChoice::LatencyMs(int bufferFrames, int sampleRate) {
    // The floating 1000.0 keeps the division from truncating: 512 frames at 48000 Hz give about
    // 10.7. An unknown rate of 0 gives 0 instead of dividing by it.
    return sampleRate > 0 ? 1000.0 * bufferFrames / sampleRate : 0.0;
}

std::string AudioOutputChoice::BufferLabel(int bufferFrames, int sampleRate) {
    char text[64];
    std::snprintf(text, sizeof text, "%d frames (%.1f ms)", bufferFrames,
                  LatencyMs(bufferFrames, sampleRate));
    return text;
}

std::vector<std::string> AudioOutputChoice::DeviceChoices() {
    // The empty default entry comes first and is there even without an audio engine, so the list
    // is never empty.
    std::vector<std::string> choices{""};
    const engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    if (audio && audio->DeviceKind() == engine::AudioDeviceKind::Sdl) {
        for (std::string& name : audio->OutputDeviceNames()) {
            choices.push_back(std::move(name));
        }
    }
    return choices;
}

std::string AudioOutputChoice::DeviceLabel(const std::string& device) {
    if (!device.empty()) {
        return device;
    }
    const engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    if (audio && audio->DeviceKind() == engine::AudioDeviceKind::Null) {
        return engine::NullDeviceName;
    }
    if (audio && audio->DeviceKind() == engine::AudioDeviceKind::Offline) {
        return engine::OfflineDeviceName;
    }
    return "Default device";
}

std::string AudioOutputChoice::ShownDevice() const {
    if (_waiting) {
        return _device;
    }
    const engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    return audio ? audio->DeviceName() : std::string();
}

int AudioOutputChoice::ShownBufferFrames() const {
    if (_waiting) {
        return _bufferFrames;
    }
    const engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    // 512 stands in when no audio engine exists.
    return audio ? audio->BufferFrames() : 512;
}

bool AudioOutputChoice::IsRecording() {
    const InGameAudioRecorder* recorder = engine::FindObjectOfType<InGameAudioRecorder>(true);
    return recorder && recorder->IsRecording();
}

void AudioOutputChoice::Choose(const std::string& device, int bufferFrames) {
    _device = device;
    _bufferFrames = bufferFrames;
    // Saved before the recording check, so a choice still waiting when the app closes is used at
    // the next start.
    engine::PlayerPrefs::SetString(DeviceKey, device);
    engine::PlayerPrefs::SetInt(BufferKey, bufferFrames);
    engine::PlayerPrefs::Save();
    if (IsRecording()) {
        // Choosing again during the same recording just overwrites the stored pair; only the last
        // choice is applied.
        _waiting = true;
        _message = WaitingText;
        Changed.Invoke();
        return;
    }
    Apply();
}

void AudioOutputChoice::Update() {
    // Polled each frame; Apply clears _waiting, so it runs once per wait.
    if (_waiting && !IsRecording()) {
        Apply();
    }
}

void AudioOutputChoice::Apply() {
    // Cleared first, so that Changed handlers reading the Shown methods get the engine's values,
    // not the stored choice.
    _waiting = false;
    _message.clear();
    engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    // Reopening is skipped when both name and size already match. Without an engine the choice
    // stays in the preferences only.
    if (audio && (audio->DeviceName() != _device || audio->BufferFrames() != _bufferFrames)) {
        std::string error;
        if (!audio->Reopen(_device, _bufferFrames, error)) {
            engine::Debug::LogWarning("The sound output '" + DeviceLabel(_device) + "' at " +
                                      std::to_string(_bufferFrames) + " frames did not open (" +
                                      error + "); back to '" + DeviceLabel(audio->DeviceName()) +
                                      "'");
            _message = FailedText;
            // The next start opens what plays now, not the output that failed.
            engine::PlayerPrefs::SetString(DeviceKey, audio->DeviceName());
            engine::PlayerPrefs::SetInt(BufferKey, audio->BufferFrames());
            engine::PlayerPrefs::Save();
        } else {
            engine::Debug::Log("Sound output: " + DeviceLabel(audio->DeviceName()) + ", " +
                               BufferLabel(audio->BufferFrames(), audio->OutputSampleRate()));
        }
    }
    // Raised even when nothing was reopened, since the waiting text may just have been cleared.
    Changed.Invoke();
}
