/*
 * Adds the component as a tap on the current engine when enabled and takes it off when disabled or
 * destroyed, using the engine's serial to recognise the one it joined.
 */
#include "engine/audio/AudioFilter.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/Debug.h"

namespace engine {

void AudioFilter::OnEnable() {
    if (!GetComponent<AudioListener>()) {
        Debug::LogWarning("Final-mix filter on '" + GetGameObject().GetName() +
                          "' has no AudioListener on its object; add one so it is clear what "
                          "it hears");
    }
    if (AudioEngine* audio = AudioEngine::TryCurrent()) {
        audio->AddTap(*this);
        _attached = true;
        _audioSerial = audio->Serial();
    }
}

void AudioFilter::OnDisable() {
    AudioEngine* audio = AudioEngine::TryCurrent();
    // A replacement engine has another serial and was not given this tap.
    if (_attached && audio && audio->Serial() == _audioSerial) {
        audio->RemoveTap(*this);
    }
    _attached = false;
}

void AudioFilter::OnDestroy() {
    OnDisable();
}

}  // namespace engine
