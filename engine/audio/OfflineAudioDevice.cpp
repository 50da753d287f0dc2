/*
 * Cuts a requested length into buffers and mixes each into the same scratch memory, so the sound
 * is kept only by what the mixer hands it to.
 */
#include "engine/audio/OfflineAudioDevice.h"

#include <algorithm>

#include "engine/audio/Mixer.h"

namespace engine {

bool OfflineAudioDevice::Open(const AudioSettings& settings, std::string& error) {
    if (settings.sampleRate < 1 || settings.channels < 1 || settings.bufferFrames < 1) {
        error = "the offline device needs a positive rate, channel count and buffer size";
        return false;
    }
    if (!settings.deviceName.empty() && settings.deviceName != OfflineDeviceName) {
        error = "the offline device has no output '" + settings.deviceName + "'";
        return false;
    }
    _settings = settings;
    // Sized for a full buffer here, so Render never has to grow it.
    _buffer.assign(static_cast<std::size_t>(settings.bufferFrames) * settings.channels, 0.0f);
    return true;
}

void OfflineAudioDevice::Render(long frames, const std::function<void()>& betweenBuffers) {
    if (!_mixer) {
        return;
    }
    while (frames > 0) {
        // 1000 frames with buffers of 512 give chunks of 512 and 488.
        int chunk = static_cast<int>(std::min<long>(frames, _settings.bufferFrames));
        _mixer->Render(_buffer.data(), chunk);
        frames -= chunk;
        // Skipped after the last chunk, when no further buffer has to wait.
        if (betweenBuffers && frames > 0) {
            betweenBuffers();
        }
    }
}

}  // namespace engine
