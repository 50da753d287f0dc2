#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/FinalMix.h"

namespace engine {

class Mixer;

enum class AudioDeviceKind {
    Auto,     // SDL, or the null device when SDL has no usable output
    Sdl,      // the desktop's sound card through SDL2
    Null,     // paces real time on its own thread and throws the sound away
    Offline,  // renders exactly one frame's samples per engine tick, on the calling thread
};

[[nodiscard]] std::string_view ToString(AudioDeviceKind kind);
// "auto", "sdl", "null", "offline"; nullopt for anything else.
[[nodiscard]] std::optional<AudioDeviceKind> ParseAudioDeviceKind(std::string_view text);

// What the game asks of the output; a device may grant a different rate or channel count.
struct AudioSettings {
    AudioDeviceKind device = AudioDeviceKind::Auto;
    int sampleRate = 48000;  // frames per second
    int channels = 2;
    int bufferFrames = 512;  // frames per mixed buffer (the offline device splits a tick's
                             // samples into buffers of at most this size)
    FinalMix finalMix = FinalMix::Game;
    // The output to open by the name OutputDeviceNames gives; empty: the system's default.
    std::string deviceName;
    // false: the device must take the rate and channel count asked for (SDL converts), as a
    // reopened device feeds a mixer that already runs at that rate.
    bool allowFormatChange = true;
};

// Smallest and largest buffer the settings offer; every power of two in between.
inline constexpr int MinBufferFrames = 128;
inline constexpr int MaxBufferFrames = 2048;
// Name a null or offline device reports for itself: the one output it has.
inline constexpr const char* NullDeviceName = "Null device";
inline constexpr const char* OfflineDeviceName = "Offline device";

// One output backend. Open picks the format, Start begins calling Mixer::Render, Stop ends that
// (after Stop returns Render is not running and will not run again). Main thread only.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Returns false with a reason when the device cannot be used.
    virtual bool Open(const AudioSettings& settings, std::string& error) = 0;
    virtual void Start(Mixer& mixer) = 0;
    virtual void Stop() = 0;

    [[nodiscard]] virtual AudioDeviceKind Kind() const = 0;
    [[nodiscard]] virtual int SampleRate() const = 0;
    [[nodiscard]] virtual int Channels() const = 0;
    [[nodiscard]] virtual int BufferFrames() const = 0;
};

[[nodiscard]] std::unique_ptr<AudioDevice> MakeSdlAudioDevice();
[[nodiscard]] std::unique_ptr<AudioDevice> MakeNullAudioDevice();
// The playback devices SDL knows (empty without a sound card). Main thread.
[[nodiscard]] std::vector<std::string> SdlOutputDeviceNames();

}  // namespace engine
