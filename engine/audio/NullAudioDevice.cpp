/*
 * Drives a mixer in real time without sound hardware, throwing the mixed samples away. Open checks
 * and keeps the settings, Start launches a thread that runs the render loop, and Stop clears the
 * shared flag and joins it. The mixer is held by reference, so it must outlive the thread, that
 * is, until Stop returns.
 */
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

namespace engine {

namespace {

// Stands in for a sound card: its own thread mixes one buffer per buffer period of real time.
class NullAudioDevice final : public AudioDevice {
  public:
    // Destroying a std::thread that is still joinable would terminate the program.
    ~NullAudioDevice() override { Stop(); }

    bool Open(const AudioSettings& settings, std::string& error) override {
        if (settings.sampleRate < 1 || settings.channels < 1 || settings.bufferFrames < 1) {
            error = "the null device needs a positive rate, channel count and buffer size";
            return false;
        }
        if (!settings.deviceName.empty() && settings.deviceName != NullDeviceName) {
            error = "the null device has no output '" + settings.deviceName + "'";
            return false;
        }
        _settings = settings;
        return true;
    }

    void Start(Mixer& mixer) override {
        Stop();
        // Set before the thread exists; otherwise its first check could read false and end the
        // loop at once.
        _running.store(true);
        _thread = std::thread([this, &mixer] { Run(mixer); });
    }

    void Stop() override {
        // The loop reads the flag once per buffer, so the join can take about one buffer period.
        _running.store(false);
        if (_thread.joinable()) {
            _thread.join();
        }
    }

    [[nodiscard]] AudioDeviceKind Kind() const override { return AudioDeviceKind::Null; }
    [[nodiscard]] int SampleRate() const override { return _settings.sampleRate; }
    [[nodiscard]] int Channels() const override { return _settings.channels; }
    [[nodiscard]] int BufferFrames() const override { return _settings.bufferFrames; }

  private:
    void Run(Mixer& mixer) {
        std::vector<float> buffer(static_cast<std::size_t>(_settings.bufferFrames) *
                                  _settings.channels);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        long long rendered = 0;
        while (_running.load(std::memory_order_relaxed)) {
            mixer.Render(buffer.data(), _settings.bufferFrames);
            rendered += _settings.bufferFrames;
            // Pace by the total so far, so sleeping late now and then adds no drift.
            auto due =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            static_cast<double>(rendered) / _settings.sampleRate));
            // At 48000 Hz with 480 frames, buffer 3 is due 30 ms after the start. After a stall
            // the due time has passed, so this returns at once and buffers follow back to back
            // until caught up.
            std::this_thread::sleep_until(due);
        }
    }

    AudioSettings _settings;
    std::atomic<bool> _running{false};
    std::thread _thread;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeNullAudioDevice() {
    return std::make_unique<NullAudioDevice>();
}

}  // namespace engine
