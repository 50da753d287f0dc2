/*
 * Keeps loop boundaries on a grid of whole samples beside a matching line in game time. Begin
 * marks loop 0 as running, and Resolve must then supply the origins and lengths before boundary
 * samples are known. Follow corrects one origin for drift, and Advance moves the loop index along
 * the game time line.
 */
#include "game/stage/LoopClock.h"

#include <cmath>
#include <cstdlib>

void LoopClock::Begin() {
    _loopIndex = 0;
    _originSample = -1;
    _pending = true;
}

void LoopClock::Resolve(double originGame, std::int64_t originSample, double loopSeconds,
                        int sampleRate) {
    _pending = false;
    _originGame = originGame;
    _loopSeconds = loopSeconds;
    _sampleRate = sampleRate;
    // Rounded once here, so each boundary is an exact multiple and no rounding error builds up.
    _loopSamples = sampleRate > 0 ? std::llround(loopSeconds * sampleRate) : 0;
    _originSample = sampleRate > 0 ? originSample : -1;
}

void LoopClock::Stop() {
    _loopIndex = -1;
    _originSample = -1;
    _pending = false;
}

std::int64_t LoopClock::BoundarySample(std::int64_t n) const {
    if (_originSample < 0 || n < 0) {
        return -1;
    }
    return _originSample + n * _loopSamples;
}

double LoopClock::BoundaryGame(std::int64_t n) const {
    return _originGame + static_cast<double>(n) * _loopSeconds;
}

std::int64_t LoopClock::Follow(double gameNow, std::int64_t sampleNow, bool gameTimeScaled) {
    if (!IsRunning() || _originSample < 0 || _sampleRate <= 0) {
        return 0;
    }
    const std::int64_t expected =
        _originSample + std::llround((gameNow - _originGame) * _sampleRate);
    const std::int64_t drift = sampleNow - expected;
    if (static_cast<double>(std::llabs(drift)) <= ReanchorToleranceSeconds * _sampleRate) {
        return 0;
    }
    if (!gameTimeScaled) {
        // At 48000 frames per second, an output 96 samples ahead exceeds the tolerance of 48, and
        // the game origin moves 0.002 s earlier.
        _originGame -= static_cast<double>(drift) / _sampleRate;
        return 0;
    }
    _originSample += drift;
    return drift;
}

std::int64_t LoopClock::Advance(double gameNow) {
    if (!IsRunning()) {
        return 0;
    }
    // With 2 s loops from game time 0, loop 0 running and gameNow at 7, the index goes to 3 and
    // the result is 3.
    std::int64_t stepped = 1;
    ++_loopIndex;
    // After a stall longer than a loop, carry on from the boundary that the sound has reached.
    while (_loopSeconds > 0.0 && BoundaryGame(_loopIndex + 1) <= gameNow) {
        ++_loopIndex;
        ++stepped;
    }
    return stepped;
}

double LoopClock::SecondsIntoLoop(double gameNow) const {
    return gameNow - BoundaryGame(_loopIndex);
}
