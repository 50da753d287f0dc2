/*
 * Plays the engine's mix through SDL and lists the output devices SDL can see. Open agrees on a
 * format and leaves the device paused; Start hands over a mixer and unpauses it; from then on
 * SDL's thread pulls blocks through Callback until Stop pauses the device and takes the mixer
 * away. The mixer pointer changes while both threads are alive, so it is written under SDL's
 * device lock. The rate, channel and buffer getters report what SDL granted once Open has
 * succeeded, and defaults before that.
 */
#include <SDL.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

namespace engine {

namespace {

// The desktop output. SDL calls Callback on its own audio thread; it only forwards to the mixer.
class SdlAudioDevice final : public AudioDevice {
  public:
    // The order matters: Stop detaches the mixer first, then the device closes, and the audio
    // subsystem goes last. The two conditions are separate because Open can start the subsystem
    // and still fail to get a device.
    ~SdlAudioDevice() override {
        Stop();
        if (_device != 0) {
            SDL_CloseAudioDevice(_device);
        }
        if (_initialised) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Open(const AudioSettings& settings, std::string& error) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("SDL audio did not start: ") + SDL_GetError();
            return false;
        }
        // Set before the device is opened, so that a failed open still gets its matching
        // SDL_QuitSubSystem in the destructor.
        _initialised = true;
        SDL_AudioSpec wanted{};
        wanted.freq = settings.sampleRate;
        // Native-endian 32-bit floats, as Render writes them. The format is not among the changes
        // allowed below, so SDL converts for other hardware and the float cast in Callback stays
        // valid.
        wanted.format = AUDIO_F32SYS;
        wanted.channels = static_cast<Uint8>(settings.channels);
        // SDL would pick 4096 frames (85 ms) by itself: far too late for taps on the stage.
        wanted.samples = static_cast<Uint16>(settings.bufferFrames);
        wanted.callback = &SdlAudioDevice::Callback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        const int changes = settings.allowFormatChange
                                ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE
                                : 0;
        // A null name asks SDL for its default output.
        const char* name = settings.deviceName.empty() ? nullptr : settings.deviceName.c_str();
        _device = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, changes);
        if (_device == 0) {
            error = (name ? "the sound device '" + settings.deviceName + "' did not open: "
                          : std::string("no usable SDL audio device: ")) +
                    SDL_GetError();
            return false;
        }
        // With format changes allowed these may differ from the request, so the mix must follow
        // them and not the settings.
        _sampleRate = obtained.freq;
        _channels = obtained.channels;
        _bufferFrames = obtained.samples;
        return true;
    }

    void Start(Mixer& mixer) override {
        SDL_LockAudioDevice(_device);
        _mixer = &mixer;
        SDL_UnlockAudioDevice(_device);
        SDL_PauseAudioDevice(_device, 0);
    }

    void Stop() override {
        if (_device == 0) {
            return;
        }
        SDL_PauseAudioDevice(_device, 1);
        // Waits for a callback in progress; afterwards none runs with the old mixer.
        SDL_LockAudioDevice(_device);
        _mixer = nullptr;
        SDL_UnlockAudioDevice(_device);
    }

    [[nodiscard]] AudioDeviceKind Kind() const override { return AudioDeviceKind::Sdl; }
    [[nodiscard]] int SampleRate() const override { return _sampleRate; }
    [[nodiscard]] int Channels() const override { return _channels; }
    [[nodiscard]] int BufferFrames() const override { return _bufferFrames; }

  private:
    // SDL's audio thread.
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        // The length is in bytes. With 2 channels a frame takes 8 bytes, so a 4096-byte block is
        // 512 frames.
        int frames = length / static_cast<int>(sizeof(float) * self->_channels);
        if (self->_mixer) {
            self->_mixer->Render(reinterpret_cast<float*>(stream), frames);
        } else {
            // SDL expects the callback to fill the whole block; zero floats are silence.
            SDL_memset(stream, 0, static_cast<std::size_t>(length));
        }
    }

    SDL_AudioDeviceID _device = 0;
    bool _initialised = false;
    Mixer* _mixer = nullptr;  // guarded by SDL's device lock
    int _sampleRate = 48000;
    int _channels = 2;
    int _bufferFrames = 512;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() {
    return std::make_unique<SdlAudioDevice>();
}

std::vector<std::string> SdlOutputDeviceNames() {
    std::vector<std::string> names;
    // SDL counts starts per subsystem, so this pair works before any device is open and leaves an
    // already open one running. A failed start gives an empty list.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return names;
    }
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 0)) {
            names.emplace_back(name);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

}  // namespace engine
