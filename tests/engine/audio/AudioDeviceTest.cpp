/*
 * Checks which output device an AudioEngine ends up with and that the device really asks for
 * sound. Tests construct an engine with chosen settings, read back its device kind and format, and
 * use WaitForOutput to see frames being mixed. SDL's driver is picked through an environment
 * variable shared by the whole process, so it must be set before the engine is built.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Debug.h"

namespace {

using engine::AudioDeviceKind;
using engine::AudioEngine;
using engine::AudioSettings;

// Polls until the first frames are mixed, for at most 3 s. Nothing here renders, so a count above
// zero proves that the device is driving the mixer.
bool WaitForOutput(const AudioEngine& audio) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (audio.RenderedFrames() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return audio.RenderedFrames() > 0;
}

TEST(AudioDevices, DefaultOutputIs48kStereo) {
    AudioEngine audio(AudioSettings{AudioDeviceKind::Offline});
    EXPECT_EQ(audio.OutputSampleRate(), 48000);
    EXPECT_EQ(audio.OutputChannels(), 2);
    EXPECT_EQ(audio.SpeakerMode(), engine::AudioSpeakerMode::Stereo);
}

TEST(AudioDevices, NullDeviceMixesInRealTimeOnItsOwnThread) {
    AudioEngine audio(AudioSettings{AudioDeviceKind::Null, 48000, 2, 256});
    EXPECT_EQ(audio.DeviceKind(), AudioDeviceKind::Null);
    EXPECT_TRUE(WaitForOutput(audio));
}

TEST(AudioDevices, SdlDeviceRunsWithoutASoundCard) {
    // The tests run with SDL's dummy driver, which opens and calls back like a real card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Must exist before the engine, or warnings logged while the device opens would be missed.
    engine::LogCapture log;
    AudioEngine audio(AudioSettings{AudioDeviceKind::Auto});
    EXPECT_EQ(audio.DeviceKind(), AudioDeviceKind::Sdl);
    EXPECT_EQ(audio.BufferFrames(), 512);
    EXPECT_TRUE(WaitForOutput(audio));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0u);
}

TEST(AudioDevices, NoUsableSdlDeviceFallsBackToTheNullDeviceWithOneWarning) {
    setenv("SDL_AUDIODRIVER", "kivo-no-such-driver", 1);
    engine::LogCapture log;
    {
        // The inner scope destroys the engine before the driver name is put back and the warnings
        // are counted, so the total also covers shutdown.
        AudioEngine audio(AudioSettings{AudioDeviceKind::Sdl});
        EXPECT_EQ(audio.DeviceKind(), AudioDeviceKind::Null);
        EXPECT_TRUE(WaitForOutput(audio));
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "null device"));
}

TEST(AudioDevices, DeviceNamesParse) {
    EXPECT_EQ(engine::ParseAudioDeviceKind("offline"), AudioDeviceKind::Offline);
    EXPECT_EQ(engine::ParseAudioDeviceKind("null"), AudioDeviceKind::Null);
    EXPECT_EQ(engine::ParseAudioDeviceKind("sdl"), AudioDeviceKind::Sdl);
    EXPECT_EQ(engine::ParseAudioDeviceKind("auto"), AudioDeviceKind::Auto);
    // An unknown name gives no value rather than a default device, which leaves the choice to the
    // caller.
    EXPECT_EQ(engine::ParseAudioDeviceKind("alsa"), std::nullopt);
}

}  // namespace
