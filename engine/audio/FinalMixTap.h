#pragma once

namespace engine {

// Receives every mixed buffer after the master limiter: exactly what goes to the speaker.
// OnAudioFilterRead runs on the audio thread (the calling thread for the offline device): it must
// not lock, allocate, log or touch files. `data` holds `sampleCount` interleaved floats of
// `channels` channels; a tap may change them in place.
class FinalMixTap {
  public:
    virtual ~FinalMixTap() = default;
    virtual void OnAudioFilterRead(float* data, int sampleCount, int channels) = 0;
};

}  // namespace engine
