#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
// Clips are immutable once made, so the audio thread and any number of sources may share one.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// A sound in memory: interleaved float samples (nominal range -1..1), frame by frame, channel by
// channel. Made from a buffer (synthesized content) or by AudioClipRequest from a file. Any
// thread may read a clip; it never changes after Create.
class AudioClip {
  public:
    // `interleaved.size()` must be a multiple of `channels`; throws std::invalid_argument when it
    // is not, or when channels < 1 or frequency < 1.
    [[nodiscard]] static AudioClipPtr Create(std::string name, std::vector<float> interleaved,
                                             int channels, int frequency);

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] int Channels() const { return _channels; }
    // Frames per second.
    [[nodiscard]] int Frequency() const { return _frequency; }
    // Length in frames (one sample per channel each).
    [[nodiscard]] std::int64_t Samples() const { return _frames; }
    // Length in seconds.
    [[nodiscard]] float Length() const {
        return static_cast<float>(static_cast<double>(_frames) / _frequency);
    }
    [[nodiscard]] const std::vector<float>& Data() const { return _data; }

  private:
    struct Token {};

  public:
    AudioClip(Token, std::string name, std::vector<float> interleaved, int channels, int frequency);

  private:
    std::string _name;
    std::vector<float> _data;
    std::int64_t _frames = 0;
    int _channels = 1;
    int _frequency = 48000;
};

}  // namespace engine
