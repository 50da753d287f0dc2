#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/platform/Result.h"
#include "game/recording/RecordingOutcome.h"

// Turns the recorder's scratch file of headerless 16-bit PCM into a WAV file: the canonical
// 44-byte RIFF/WAVE header, then the scratch bytes unchanged. I/O failures are logged, never
// thrown; the scratch file is neither changed nor deleted. Main thread (any thread but audio).
class WavConverter {
  public:
    // `sampleRate` in frames per second. The WAV file replaces any old one atomically; on a
    // failure (the error says why) an old file at `wavPath` stays as it was.
    static RecordingOutcome ConvertRawToWav(const std::string& rawPath, const std::string& wavPath,
                                            int sampleRate, int channels);

    // What the header of a WAV file says. Duration in 100-ns ticks, like a beat's recorded time.
    struct WavInfo {
        int sampleRate = 0;
        int channels = 0;
        std::uint32_t dataLength = 0;  // bytes of samples
        [[nodiscard]] std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>> Duration()
            const;
    };
    // Reads the header of a WAV file that this class wrote: 16-bit PCM with the "fmt " chunk
    // first and a "data" chunk that the file holds whole. The error says what is wrong (for a
    // file that cannot be read, why).
    [[nodiscard]] static engine::Result<WavInfo, std::string> ReadInfo(const std::string& wavPath);

  private:
    // Appends the 44 header bytes, field by field, little-endian.
    static void WriteWavHeader(std::string& stream, int dataLength, int sampleRate, int channels);
};
