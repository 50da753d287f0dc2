/*
 * Wraps a libebur128 meter that gathers blocks through Add and is then queried for loudness or
 * true peak. The mode is fixed at construction, because the library measures only what its state
 * was created for. IntegratedLoudness runs the whole sequence on a temporary meter for a single
 * buffer.
 */
#include "content/synth/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "content/synth/ThemeSoundBank.h"

namespace content::synth {

struct LoudnessMeter::State {
    ebur128_state* meter = nullptr;
    bool truePeak = false;
};

LoudnessMeter::LoudnessMeter(Measures measures) : _state(new State) {
    _state->truePeak = measures == Measures::LoudnessAndTruePeak;
    _state->meter = ebur128_init(2, SampleRate,
                                 EBUR128_MODE_I | (_state->truePeak ? EBUR128_MODE_TRUE_PEAK : 0));
    if (_state->meter == nullptr) {
        // The destructor does not run when a constructor throws, so the state has to be freed
        // here.
        delete _state;
        throw std::runtime_error("the loudness meter could not start");
    }
}

LoudnessMeter::~LoudnessMeter() {
    // Must come before the delete, since the library's handle is stored inside `_state`.
    ebur128_destroy(&_state->meter);
    delete _state;
}

void LoudnessMeter::Add(std::span<const float> stereo) {
    // The library counts frames, not samples, hence the division by the two channels.
    ebur128_add_frames_float(_state->meter, stereo.data(), stereo.size() / 2);
}

double LoudnessMeter::Integrated() const {
    double lufs = -std::numeric_limits<double>::infinity();
    if (ebur128_loudness_global(_state->meter, &lufs) != EBUR128_SUCCESS) {
        return -std::numeric_limits<double>::infinity();
    }
    return lufs;
}

double LoudnessMeter::TruePeak() const {
    if (!_state->truePeak) {
        throw std::logic_error(
            "this loudness meter measures no true peak; make it with "
            "Measures::LoudnessAndTruePeak");
    }
    double peak = 0.0;
    for (unsigned int ch = 0; ch < 2; ++ch) {
        double value = 0.0;
        // A channel whose query fails is passed over; if both fail the result is 0.
        if (ebur128_true_peak(_state->meter, ch, &value) == EBUR128_SUCCESS) {
            peak = std::max(peak, value);
        }
    }
    return peak;
}

double IntegratedLoudness(std::span<const float> stereo) {
    LoudnessMeter meter(LoudnessMeter::Measures::LoudnessOnly);
    meter.Add(stereo);
    return meter.Integrated();
}

}  // namespace content::synth
