/*
 * Checks the WAV files that WavConverter::ConvertRawToWav makes from a raw scratch file, byte by
 * byte and under failing file operations. The tests work in a temporary folder and read the result
 * back through FileSystem; U32 and U16 pick the numbers out of the header. The last test relies on
 * counted file steps: one conversion without faults tells how many there are, then each is made to
 * fail in turn.
 */
#include "game/recording/WavConverter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "tests/support/TempDir.h"

namespace {

using engine::FileSystem;

// Reads four bytes little-endian, highest first: 80 BB 00 00 becomes 0xBB80, which is 48000. The
// cast to unsigned char keeps a byte such as 0x80 from being sign-extended over the higher bits.
std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

class WavConverterTest : public ::testing::Test {
  protected:
    // Faults are set through static calls, so they are cleared even after a test that ends early.
    void TearDown() override { FileSystem::ResetFaults(); }
    std::string Path(const char* name) const { return (_dir.Path() / name).string(); }

    kivo::test::TempDir _dir;
};

TEST_F(WavConverterTest, HeaderFieldsForMonoStereoAndAnEmptyScratchFile) {
    struct Case {
        int channels;
        int rate;
        std::size_t dataBytes;
    };
    // 19202 bytes are 4800 stereo frames of 4 bytes plus 2 left over, which must be carried across
    // and not trimmed.
    for (const Case c :
         {Case{1, 48000, 9600}, Case{2, 48000, 19202}, Case{2, 44100, 0}, Case{6, 48000, 12}}) {
        std::string data(c.dataBytes, '\0');
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = static_cast<char>(i * 7);
        }
        ASSERT_TRUE(FileSystem::ReplaceAtomically(Path("GameAudio.raw"), data));
        WavConverter::ConvertRawToWav(Path("GameAudio.raw"), Path("GameAudio.wav_1"), c.rate,
                                      c.channels);
        std::string wav = FileSystem::ReadAll(Path("GameAudio.wav_1")).Value();
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.dataBytes));
        ASSERT_EQ(wav.size(), 44 + c.dataBytes);  // no pad byte after odd data
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        // The RIFF size leaves out the first 8 bytes of the file: 44 + 9600 - 8 = 9636 for the
        // mono case.
        EXPECT_EQ(U32(wav, 4), c.dataBytes + 36);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(U32(wav, 16), 16u);
        EXPECT_EQ(U16(wav, 20), 1u);
        EXPECT_EQ(U16(wav, 22), c.channels);
        EXPECT_EQ(U32(wav, 24), static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(U32(wav, 28), static_cast<std::uint32_t>(c.rate * c.channels * 2));
        EXPECT_EQ(U16(wav, 32), c.channels * 2);
        EXPECT_EQ(U16(wav, 34), 16u);
        EXPECT_EQ(wav.substr(36, 4), "data");
        EXPECT_EQ(U32(wav, 40), c.dataBytes);
        EXPECT_EQ(wav.substr(44), data);
        // The scratch file stays as it was.
        EXPECT_EQ(FileSystem::ReadAll(Path("GameAudio.raw")).Value(), data);
    }
}

TEST_F(WavConverterTest, MissingScratchFileCreatesNoWav) {
    engine::LogCapture log;
    WavConverter::ConvertRawToWav(Path("GameAudio.raw"), Path("GameAudio.wav_4"), 48000, 2);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Raw file not found: " + Path("GameAudio.raw")));
    EXPECT_FALSE(FileSystem::Exists(Path("GameAudio.wav_4")));
}

TEST_F(WavConverterTest, AnOldLongerWavIsReplacedWhole) {
    ASSERT_TRUE(FileSystem::ReplaceAtomically(Path("GameAudio.wav_1"), std::string(5000, 'x')));
    ASSERT_TRUE(FileSystem::ReplaceAtomically(Path("GameAudio.raw"), std::string(8, '\1')));
    engine::LogCapture log;
    WavConverter::ConvertRawToWav(Path("GameAudio.raw"), Path("GameAudio.wav_1"), 48000, 2);
    // 44 header bytes plus 8 of data; writing over the old file without truncating it would leave
    // 5000.
    EXPECT_EQ(FileSystem::Size(Path("GameAudio.wav_1")).Value(), 52u);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Log, "Converted RAW to WAV: " + Path("GameAudio.wav_1")));
}

TEST_F(WavConverterTest, AFailureAtAnyStepIsLoggedAndNeverLeavesHalfAFile) {
    ASSERT_TRUE(FileSystem::ReplaceAtomically(Path("GameAudio.raw"), std::string(400, '\2')));
    FileSystem::ResetFaults();
    WavConverter::ConvertRawToWav(Path("GameAudio.raw"), Path("GameAudio.wav_1"), 48000, 2);
    // The reset above comes after the scratch file is written, so the count covers the conversion
    // alone.
    const std::uint64_t steps = FileSystem::StepCount();
    ASSERT_GT(steps, 3u);
    const std::string converted = FileSystem::ReadAll(Path("GameAudio.wav_1")).Value();
    int keptOld = 0;
    for (std::uint64_t step = 1; step <= steps; ++step) {
        ASSERT_TRUE(FileSystem::ReplaceAtomically(Path("GameAudio.wav_1"), "old"));
        FileSystem::ResetFaults();
        FileSystem::InjectFault(step, ENOSPC);
        engine::LogCapture log;
        WavConverter::ConvertRawToWav(Path("GameAudio.raw"), Path("GameAudio.wav_1"), 48000, 2);
        FileSystem::ResetFaults();
        SCOPED_TRACE("failing step " + std::to_string(step));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error converting RAW to WAV: "));
        auto wav = FileSystem::ReadAll(Path("GameAudio.wav_1")).Value();
        // Before the rename the old file stays; after it (folder sync) the new one is whole.
        EXPECT_TRUE(wav == "old" || wav == converted) << wav.size();
        keptOld += wav == "old" ? 1 : 0;
    }
    // At least four of the failing steps must come before the new file takes the old one's place.
    // Without this the loop would also pass if each failure left a converted file.
    EXPECT_GE(keptOld, 4);
}

}  // namespace
