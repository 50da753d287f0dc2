/*
 * Checks sample data once and freezes it into a shared, constant clip; the constructor repeats
 * none of the checks, so its division by the channel count relies on Create.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> interleaved, int channels,
                               int frequency) {
    if (channels < 1 || frequency < 1) {
        throw std::invalid_argument("AudioClip '" + name +
                                    "' needs at least one channel and a positive frequency");
    }
    if (interleaved.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("AudioClip '" + name +
                                    "': the sample count must be a multiple of the channel count");
    }
    // make_shared needs a public constructor; the private Token marks it as meant for Create.
    return std::make_shared<const AudioClip>(Token{}, std::move(name), std::move(interleaved),
                                             channels, frequency);
}

// Members initialise in declaration order, so _data is filled before _frames divides its size:
// 96000 samples in 2 channels give 48000 frames.
AudioClip::AudioClip(Token, std::string name, std::vector<float> interleaved, int channels,
                     int frequency)
    : _name(std::move(name)),
      _data(std::move(interleaved)),
      _frames(static_cast<std::int64_t>(_data.size()) / channels),
      _channels(channels),
      _frequency(frequency) {}

}  // namespace engine
