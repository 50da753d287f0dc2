#include "game/recording/WavConverter.h"

#include <cerrno>
#include <cstdint>
#include <limits>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"

namespace {

void PutText(std::string& stream, const char (&text)[5]) {
    stream.append(text, 4);
}

void PutInt32(std::string& stream, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        stream.push_back(static_cast<char>((bits >> shift) & 0xFFu));
    }
}

// The 16-bit fields take the low 16 bits of the value.
void PutInt16(std::string& stream, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    stream.push_back(static_cast<char>(bits & 0xFFu));
    stream.push_back(static_cast<char>((bits >> 8) & 0xFFu));
}

}  // namespace

void WavConverter::WriteWavHeader(std::string& stream, int dataLength, int sampleRate,
                                  int channels) {
    PutText(stream, "RIFF");
    PutInt32(stream, dataLength + 36);
    PutText(stream, "WAVE");
    PutText(stream, "fmt ");
    PutInt32(stream, 16);
    PutInt16(stream, 1);
    PutInt16(stream, channels);
    PutInt32(stream, sampleRate);
    PutInt32(stream, sampleRate * channels * 2);
    PutInt16(stream, channels * 2);
    PutInt16(stream, 16);
    PutText(stream, "data");
    PutInt32(stream, dataLength);
}

RecordingOutcome WavConverter::ConvertRawToWav(const std::string& rawPath,
                                               const std::string& wavPath, int sampleRate,
                                               int channels) {
    if (!engine::FileSystem::Exists(rawPath)) {
        engine::Debug::LogError("Raw file not found: " + rawPath);
        return RecordingOutcome::Failed(engine::FileError{
            .step = engine::FileStep::Open, .errorNumber = ENOENT, .path = rawPath});
    }
    auto raw = engine::FileSystem::ReadAll(rawPath, engine::FileLimits::Audio);
    if (!raw) {
        engine::Debug::LogError("Error converting RAW to WAV: " + raw.Error().Message());
        return RecordingOutcome::Failed(raw.Error());
    }
    const std::string& data = raw.Value();
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 36)) {
        engine::Debug::LogError("Error converting RAW to WAV: " + rawPath +
                                " is too large for a WAV file");
        return RecordingOutcome::Failed(engine::FileError{.step = engine::FileStep::Read,
                                                          .errorNumber = EFBIG,
                                                          .path = rawPath,
                                                          .refusal = engine::FileRefusal::TooLarge,
                                                          .detail = "too large for a WAV file"});
    }
    // The header's rate fields are 32-bit; a format they cannot hold would write a broken file.
    if (sampleRate < 1 || channels < 1 ||
        std::int64_t{sampleRate} * channels * 2 > std::numeric_limits<std::int32_t>::max()) {
        engine::Debug::LogError("Error converting RAW to WAV: no WAV header holds " +
                                std::to_string(sampleRate) + " Hz with " +
                                std::to_string(channels) + " channels");
        return RecordingOutcome::Failed(engine::FileError{.step = engine::FileStep::Write,
                                                          .errorNumber = EINVAL,
                                                          .path = wavPath,
                                                          .detail = "unsupported sample format"});
    }
    std::string wav;
    wav.reserve(44 + data.size());
    WriteWavHeader(wav, static_cast<int>(data.size()), sampleRate, channels);
    wav.append(data);
    // Written aside and renamed over the old file, so a failure never leaves half a beat.
    auto written = engine::FileSystem::ReplaceAtomically(wavPath, wav);
    if (!written) {
        engine::Debug::LogError("Error converting RAW to WAV: " + written.Error().Message());
        return RecordingOutcome::Failed(written.Error());
    }
    engine::Debug::Log("Converted RAW to WAV: " + wavPath);
    return RecordingOutcome::Success();
}
