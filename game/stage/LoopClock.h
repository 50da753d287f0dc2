#pragma once

#include <cstdint>

// The theme loop's clock: where loop 0 begins (in output samples and in game time), which loop
// is running, and where every boundary lies. Boundary n = OriginSample() + n * LoopSamples(),
// exact integers, so a thousand loops land on the same samples as one. When game time and the
// output drift apart the origin follows the output only while game time is slowed or stopped;
// otherwise the boundaries hold and game time follows them. After a stall the clock carries on
// from the boundary that the sound has reached.
// Plain numbers in and out, no engine calls. Main thread only; samples are output frames,
// times are seconds of game time.
class LoopClock {
  public:
    // Drift between game time and the output above this moves the origin.
    static constexpr double ReanchorToleranceSeconds = 0.001;
    // A boundary's restarts go to the mixer this long before its sample: several device buffers,
    // so a main thread that is late by up to about half of it still lands them on the sample.
    static constexpr double HandOverLeadSeconds = 0.1;

    // Loop 0 starts; where it begins is settled by Resolve once the loop's first moment is known.
    void Begin();
    // Loop 0 began at game time `originGame`, which sounds at output sample `originSample`
    // (-1: there is no audio output, boundaries are unknown). The loop lasts `loopSeconds` at
    // `sampleRate` frames per second.
    void Resolve(double originGame, std::int64_t originSample, double loopSeconds, int sampleRate);
    // Back to idle.
    void Stop();

    [[nodiscard]] bool IsRunning() const { return _loopIndex >= 0; }
    [[nodiscard]] bool IsPending() const { return _pending; }
    [[nodiscard]] std::int64_t LoopSamples() const { return _loopSamples; }
    [[nodiscard]] std::int64_t OriginSample() const { return _originSample; }
    [[nodiscard]] double OriginGame() const { return _originGame; }
    // The loop running now (0 for the first); -1 when idle.
    [[nodiscard]] std::int64_t LoopIndex() const { return _loopIndex; }

    // First sample of loop n; -1 when the origin is unknown or n < 0.
    [[nodiscard]] std::int64_t BoundarySample(std::int64_t n) const;
    // Game time at which loop n begins.
    [[nodiscard]] double BoundaryGame(std::int64_t n) const;
    [[nodiscard]] std::int64_t CurrentBoundarySample() const { return BoundarySample(_loopIndex); }
    [[nodiscard]] std::int64_t NextBoundarySample() const {
        return IsRunning() ? BoundarySample(_loopIndex + 1) : -1;
    }

    // Game time `gameNow` sounds at output sample `sampleNow`. When that is further than the
    // tolerance from where the clock expects it, one side of the origin moves by the difference.
    // While game time runs slowed or stopped (`gameTimeScaled`) the loop waits for it: the origin
    // sample moves, so the next boundary stays as far away in sound as the timer has left to run.
    // Otherwise the boundaries keep their samples (a late main thread, a long frame or the
    // output's own clock must never shift the beat) and the origin's game time moves instead,
    // so the timer follows the sound. Returns the samples the origin sample moved by.
    std::int64_t Follow(double gameNow, std::int64_t sampleNow, bool gameTimeScaled);

    // The running loop ended at game time `gameNow`: the next loop begins, or, when the stall
    // was longer than a loop, the latest loop whose boundary `gameNow` has passed. Returns the
    // number of boundaries stepped over (1 without a stall).
    std::int64_t Advance(double gameNow);

    // How far into the running loop `gameNow` is, in seconds (negative before its boundary).
    [[nodiscard]] double SecondsIntoLoop(double gameNow) const;

  private:
    double _loopSeconds = 0.0;
    int _sampleRate = 0;
    std::int64_t _loopSamples = 0;
    std::int64_t _originSample = -1;
    double _originGame = 0.0;
    std::int64_t _loopIndex = -1;
    bool _pending = false;
};
