/*
 * Wraps raw 16-bit PCM in a WAV header and reads such headers back. Converting loads the whole
 * scratch file, checks that its size and format fit the header's 32-bit fields, builds header and
 * samples in one string and hands that over to replace the target. Reading looks at the fixed
 * offsets the writer produces, so both sides must change together: an extra chunk or field would
 * move the offsets that ReadInfo relies on. The byte helpers spell out little-endian order with
 * shifts, so the result does not depend on the machine.
 */
#include "game/recording/WavConverter.h"

#include <cerrno>
#include <cstdint>
#include <limits>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"

namespace {

// The array of 5 is four characters plus the terminating zero, so a mark of another length does
// not compile. Only the four characters are written.
void PutText(std::string& stream, const char (&text)[5]) {
    stream.append(text, 4);
}

// The lowest byte goes first: 44100 (0xAC44) becomes 44 AC 00 00.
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

// Starts at the highest byte, so 44 AC 00 00 gives 0xAC44 = 44100. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended. The caller must make sure that at + 3 lies inside
// the string.
std::uint32_t GetUint32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::uint16_t GetUint16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

constexpr std::size_t HeaderBytes = 44;

}  // namespace

std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>> WavConverter::WavInfo::Duration()
    const {
    // Two bytes per sample, widened to 64 bits before multiplying. A default WavInfo gives 0 here
    // and gets a zero duration instead of a division by zero.
    const std::int64_t bytesPerSecond = static_cast<std::int64_t>(sampleRate) * channels * 2;
    if (bytesPerSecond <= 0) {
        return {};
    }
    // Multiplying before dividing keeps the fraction of a second: 44100 bytes of 44100 Hz mono are
    // 44100 * 10,000,000 / 88200 = 5,000,000 ticks, half a second. Even the largest 32-bit length
    // stays far below the 64-bit limit.
    return std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>(
        static_cast<std::int64_t>(dataLength) * 10'000'000 / bytesPerSecond);
}

engine::Result<WavConverter::WavInfo, std::string> WavConverter::ReadInfo(
    const std::string& wavPath) {
    auto bytes = engine::FileSystem::ReadAll(wavPath, engine::FileLimits::Audio);
    if (!bytes) {
        return engine::Fail(bytes.Error().Message());
    }
    const std::string& file = bytes.Value();
    auto bad = [&](const std::string& why) {
        return engine::Fail(wavPath + " is not a WAV file of the game: " + why);
    };
    // The fixed offsets read below all lie within these 44 bytes, so this check has to come first.
    if (file.size() < HeaderBytes) {
        return bad("it holds " + std::to_string(file.size()) + " bytes, less than a header");
    }
    if (file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0 ||
        file.compare(12, 4, "fmt ") != 0 || file.compare(36, 4, "data") != 0) {
        return bad("the RIFF, WAVE, fmt or data mark is missing");
    }
    WavInfo info;
    info.channels = GetUint16(file, 22);
    // A stored rate above the int range turns negative here and is refused by the range check
    // below.
    info.sampleRate = static_cast<int>(GetUint32(file, 24));
    info.dataLength = GetUint32(file, 40);
    if (GetUint32(file, 16) != 16 || GetUint16(file, 20) != 1 || GetUint16(file, 34) != 16) {
        return bad("it is not 16-bit integer PCM");
    }
    // The ranges are tested before the products, which keeps those small: at most 384000 * 8 * 2 =
    // 6,144,000.
    if (info.channels < 1 || info.channels > 8 || info.sampleRate < 1 ||
        info.sampleRate > 384000 || GetUint16(file, 32) != info.channels * 2 ||
        GetUint32(file, 28) != static_cast<std::uint32_t>(info.sampleRate) *
                                   static_cast<std::uint32_t>(info.channels) * 2u) {
        return bad("its channel count, sample rate or byte rate is impossible");
    }
    // The subtraction cannot wrap, because the file holds at least a header. Bytes after the
    // samples are accepted as long as the RIFF size is the data length plus 36.
    if (info.dataLength > file.size() - HeaderBytes ||
        GetUint32(file, 4) != info.dataLength + 36u) {
        return bad("its sizes do not match the file (" + std::to_string(file.size()) +
                   " bytes)");
    }
    return info;
}

void WavConverter::WriteWavHeader(std::string& stream, int dataLength, int sampleRate,
                                  int channels) {
    PutText(stream, "RIFF");
    // The RIFF size counts what follows its own field: 44 header bytes less the first 8, plus the
    // samples. ConvertRawToWav limits the length so that this sum fits an int.
    PutInt32(stream, dataLength + 36);
    PutText(stream, "WAVE");
    PutText(stream, "fmt ");
    // Byte count of the fmt fields that follow, from the format tag to the bits per sample.
    PutInt32(stream, 16);
    PutInt16(stream, 1);
    PutInt16(stream, channels);
    PutInt32(stream, sampleRate);
    // Multiplied as int, so the caller must have checked that the byte rate fits.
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
        // ENOENT lets StorageReason tell the player that the recording's file is missing.
        return RecordingOutcome::Failed(engine::FileError{
            .step = engine::FileStep::Open, .errorNumber = ENOENT, .path = rawPath});
    }
    auto raw = engine::FileSystem::ReadAll(rawPath, engine::FileLimits::Audio);
    if (!raw) {
        engine::Debug::LogError("Error converting RAW to WAV: " + raw.Error().Message());
        return RecordingOutcome::Failed(raw.Error());
    }
    const std::string& data = raw.Value();
    // Leaves room for the 36 that the header adds, and makes the later cast of the size to int
    // lossless.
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
