#pragma once

#include <string>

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

  private:
    // Appends the 44 header bytes, field by field, little-endian.
    static void WriteWavHeader(std::string& stream, int dataLength, int sampleRate, int channels);
};
