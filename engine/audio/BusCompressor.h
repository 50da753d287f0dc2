#pragma once

#include <atomic>

namespace engine {

// Master-bus compressor, ahead of the peak limiter: it levels a full stage up to a steady
// loudness and holds loud moments down gently, so the limiter only catches what is left. One
// gain for all channels (the stereo image stays put), worked out from the mean square of the
// loudest channel, or from its peaks when they stand far out of it. Below the knee the gain is the
// make-up gain alone, so a single quiet sound is raised and never pumped. Bypassed it passes
// samples bit for bit.
// Threads: Configure before the device starts; SetBypass from any thread (it takes effect from
// the next buffer); Process on the audio thread only.
class BusCompressor {
  public:
    struct Settings {
        float thresholdDb = -18.0f;     // mean-square level (dBFS) where compression starts
        float ratio = 2.0f;             // input dB over the threshold per output dB
        float kneeDb = 8.0f;            // width of the soft knee around the threshold
        float makeUpDb = 0.0f;          // gain added after the compression
        float detectorSeconds = 0.02f;  // time constant of the mean-square level
        // Peaks count as a level this far below them, so a hit that stands far out of the
        // mean square is held down before it reaches the limiter.
        float crestDb = 12.0f;
        float peakReleaseSeconds = 0.05f;  // the peak level falls back with this time constant
        float attackSeconds = 0.03f;       // gain reduction grows with this time constant
        float releaseSeconds = 0.35f;      // and recovers with this one
    };

    // Resets the state; the gain starts at the make-up gain.
    void Configure(int sampleRate, const Settings& settings);
    void SetBypass(bool bypass) { _bypass.store(bypass, std::memory_order_relaxed); }
    [[nodiscard]] bool Bypassed() const { return _bypass.load(std::memory_order_relaxed); }
    [[nodiscard]] const Settings& Current() const { return _settings; }

    // In place, `frames` interleaved frames of `channels` channels.
    void Process(float* data, int frames, int channels);

    // Gain reduction now, in dB (zero or negative, make-up gain not included).
    [[nodiscard]] float ReductionDb() const { return _reductionDb; }
    // The deepest reduction since Configure, in dB (zero or negative).
    [[nodiscard]] float DeepestReductionDb() const { return _deepestDb; }

  private:
    // Gain reduction in dB that the static curve gives a level in dBFS.
    [[nodiscard]] float CurveDb(float levelDb) const;
    // In place, mean-square powers (linear) to the curve's reductions in dB.
    void CurveOfPowers(float* values, int count) const;
    // Runs the detector over the blocks of `frames` frames: each block's level as a power.
    void DetectorLevels(const float* loudest, const float* peaks, int frames, float* levels);
    // In place, each block's target reduction to the reduction reached, attack or release.
    void ReduceTowards(float* targets, int count);

    Settings _settings;
    std::atomic<bool> _bypass{false};
    float _detector = 0.0f;  // per-block coefficients of the one-pole smoothers
    float _attack = 0.0f;
    float _release = 0.0f;
    float _peakRelease = 0.0f;
    float _detectorKeep = 1.0f;  // 1 - _detector, and 1 - _peakRelease
    float _peakKeep = 1.0f;
    float _crestPower = 1.0f;  // the crest allowance as a power ratio
    float _meanSquare = 0.0f;
    float _peak = 0.0f;
    float _reductionDb = 0.0f;
    float _deepestDb = 0.0f;
};

}  // namespace engine
