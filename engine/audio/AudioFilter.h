#pragma once

#include "engine/audio/FinalMixTap.h"
#include "engine/core/Component.h"

namespace engine {

// Base of components that receive the final mix (after the master limiter: exactly what goes to
// the speaker) through OnAudioFilterRead on the audio thread. Put it on the object that carries
// the AudioListener. It receives buffers while it is active and enabled and an AudioEngine
// exists. Lifecycle calls are main thread as usual; the override of OnAudioFilterRead must not
// lock, allocate, log or touch files.
class AudioFilter : public Component, public FinalMixTap {
  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool _attached = false;
    unsigned long long _audioSerial = 0;
};

}  // namespace engine
