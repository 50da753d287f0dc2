#pragma once

namespace engine {

// Speaker layout of the output; the values are the ones the game stores and compares.
enum class AudioSpeakerMode {
    Raw = 0,
    Mono = 1,
    Stereo = 2,
    Quad = 3,
    Surround = 4,
    Mode5point1 = 5,
    Mode7point1 = 6,
    Prologic = 7,
};

// The layout the device's channel count stands for (1 mono, 2 stereo, 4 quad, 5 surround, 6 5.1,
// 8 7.1; anything else counts as stereo).
[[nodiscard]] constexpr AudioSpeakerMode SpeakerModeForChannels(int channels) {
    switch (channels) {
        case 1:
            return AudioSpeakerMode::Mono;
        case 4:
            return AudioSpeakerMode::Quad;
        case 5:
            return AudioSpeakerMode::Surround;
        case 6:
            return AudioSpeakerMode::Mode5point1;
        case 8:
            return AudioSpeakerMode::Mode7point1;
        default:
            return AudioSpeakerMode::Stereo;
    }
}

}  // namespace engine
