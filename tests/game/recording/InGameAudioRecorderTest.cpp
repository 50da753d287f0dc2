/*
 * Drives the recorder with simulated game frames and checks what it leaves on disk. The capture
 * object keeps the samples that were played, and its length before and after a step marks which of
 * them the scratch file should hold as 16-bit little-endian bytes. StopRecording(false, true)
 * closes that file but keeps the recording pending, StopRecording(false, false) then converts it
 * to a WAV named by the IdOfNameSong preference, and StopRecording(true, false) ends it without
 * saving. Audio passes through a ring to a writer, and tests hold that writer or inject file
 * faults to reach the failure paths.
 */
#include "game/recording/InGameAudioRecorder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <limits>

#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/game/recording/RecorderTestKit.h"

namespace {

using engine::LogLevel;
using kivo::test::RecorderTest;
using TimeSpan = InGameAudioRecorder::TimeSpan;

// A sample is scaled by 32767, truncated toward zero and limited to the 16-bit range, then stored
// low byte first. 0.5 gives 16383.5, cut to 16383 or 0x3FFF, hence FF 3F; -1.5 would be about
// -49150 and stops at -32768, or 0x8000. NaN must come out as silence.
TEST(SampleConversion, SaturatesInsteadOfWrappingAndKeepsTheScaleInRange) {
    struct Case {
        float sample;
        std::uint8_t low;
        std::uint8_t high;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        {1.0f, 0xFF, 0x7F},       // 32767
        {-1.0f, 0x01, 0x80},      // -32767
        {0.5f, 0xFF, 0x3F},       // 16383
        {-0.5f, 0x01, 0xC0},      // -16383
        {0.0f, 0x00, 0x00},       //
        {-0.00001f, 0x00, 0x00},  // truncated toward zero
        {1.5f, 0xFF, 0x7F},       // saturates at 32767 (wrapping gave -16386)
        {-1.5f, 0x00, 0x80},      // saturates at -32768
        {1.0001f, 0xFF, 0x7F},    //
        {inf, 0xFF, 0x7F},        //
        {-inf, 0x00, 0x80},       //
        {std::nanf(""), 0x00, 0x00},
    };
    for (const auto& c : cases) {
        auto bytes = InGameAudioRecorder::ConvertToByteArray(std::span<const float>(&c.sample, 1));
        ASSERT_EQ(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], c.low) << c.sample;
        EXPECT_EQ(bytes[1], c.high) << c.sample;
    }
}

// Raw and Prologic have no count of their own and come out as two channels, like Stereo.
TEST(SpeakerModes, ChannelCounts) {
    using Mode = engine::AudioSpeakerMode;
    const std::vector<std::pair<Mode, int>> cases = {
        {Mode::Mono, 1},        {Mode::Stereo, 2},      {Mode::Quad, 4}, {Mode::Surround, 5},
        {Mode::Mode5point1, 6}, {Mode::Mode7point1, 8}, {Mode::Raw, 2},  {Mode::Prologic, 2},
    };
    for (auto [mode, channels] : cases) {
        EXPECT_EQ(InGameAudioRecorder::GetChannelCount(mode), channels) << static_cast<int>(mode);
    }
}

TEST_F(RecorderTest, ScratchFileHoldsExactlyWhatWasCapturedWhileNotPaused) {
    // The capture keeps growing while the recorder is paused, so these marks are what cut the
    // paused stretch out of the expected bytes.
    const long begin = static_cast<long>(capture->samples.size());
    recorder->StartRecording();
    StepFrames(5);
    recorder->PauseRecording();
    const long pausedAt = static_cast<long>(capture->samples.size());
    StepFrames(4);
    recorder->ResumeRecording();
    const long resumedAt = static_cast<long>(capture->samples.size());
    StepFrames(3);
    recorder->StopRecording(false, true);
    const long end = static_cast<long>(capture->samples.size());
    StepFrames(2);  // closed: nothing more reaches the file

    auto expected = Captured(begin, pausedAt);
    auto rest = Captured(resumedAt, end);
    expected.insert(expected.end(), rest.begin(), rest.end());
    // Each frame brings 800 samples for each of two channels at two bytes, so eight recorded
    // frames make 25,600 bytes.
    EXPECT_EQ(expected.size(), (5u + 3u) * 800u * 2u * 2u);
    EXPECT_EQ(ReadFile(RawPath()), expected);
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_FALSE(recorder->HasOpenFile());
}

TEST_F(RecorderTest, SaveConvertsEverythingCapturedIntoTheWavOfTheNewId) {
    engine::PlayerPrefs::SetInt("IdOfNameSong", 7);
    engine::LogCapture log;
    const long begin = static_cast<long>(capture->samples.size());
    recorder->StartRecording();
    StepFrames(30);
    recorder->StopRecording(false, true);
    const long end = static_cast<long>(capture->samples.size());
    recorder->StopRecording(false, false);
    EXPECT_FALSE(recorder->IsRecording());

    ASSERT_TRUE(std::filesystem::exists(WavPath(7)));
    EXPECT_EQ(WavPath(7).parent_path(), RawPath().parent_path());
    EXPECT_TRUE(
        log.Contains(LogLevel::Log, "Recording stopped. RAW file saved to: " + RawPath().string()));
    EXPECT_TRUE(log.Contains(LogLevel::Log,
                             "WAV file saved to: " + (DataDir() / "GameAudio.wav").string()));

    SF_INFO info{};
    SNDFILE* file = sf_open(WavPath(7).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    // The marks count single samples, two for each audio frame: 30 game frames of 800 make 24,000
    // here.
    ASSERT_EQ(info.frames, (end - begin) / 2);
    std::vector<short> samples(static_cast<std::size_t>(info.frames * 2));
    EXPECT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    auto expected = Captured(begin, end);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Rebuilds the sample from its two bytes, low byte first, so FF 3F becomes 0x3FFF.
        const auto value =
            static_cast<short>(expected[2 * i] | (static_cast<unsigned>(expected[2 * i + 1]) << 8));
        ASSERT_EQ(samples[i], value) << i;
    }
}

TEST_F(RecorderTest, CallsOutOfOrderOnlyWarn) {
    engine::LogCapture log;
    recorder->StopRecording(false, false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No active recording to stop."));
    recorder->PauseRecording();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Recording is not active or already paused."));
    recorder->ResumeRecording();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Recording is not paused or not active."));

    recorder->StartRecording();
    StepFrames(2);
    recorder->StopRecording(false, true);
    const auto closedSize = ReadFile(RawPath()).size();
    log.Clear();
    // Also while closed for saving: no new scratch file.
    recorder->StartRecording();
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Already recording. Stop the current recording first."));
    StepFrames(2);
    // A new start would have truncated the file, so the unchanged size shows that the call was
    // ignored; the check below keeps this from passing on an empty file.
    EXPECT_EQ(ReadFile(RawPath()).size(), closedSize);
    EXPECT_GT(closedSize, 0u);
}

TEST_F(RecorderTest, DiscardLeavesTheScratchFileAndTheNextStartTruncatesIt) {
    recorder->StartRecording();
    StepFrames(10);
    recorder->StopRecording(true, false);
    EXPECT_FALSE(recorder->IsRecording());
    // Discarding ends the recording without closing the file, unlike a stop for saving, so the
    // next start has to cope with a file still open.
    EXPECT_TRUE(recorder->HasOpenFile());
    StepFrames(3);
    recorder->StartRecording();
    // Taken after the start with no frame between, so the expected bytes leave out the ten
    // discarded frames and the three after them.
    const long begin = static_cast<long>(capture->samples.size());
    StepFrames(2);
    recorder->StopRecording(false, true);
    EXPECT_EQ(ReadFile(RawPath()), Captured(begin, static_cast<long>(capture->samples.size())));
}

TEST_F(RecorderTest, RecordedTimeCountsSegmentsWithoutThePause) {
    recorder->StartRecording();
    Clock().Advance(10.0);
    recorder->PauseRecording();
    Clock().Advance(10.0);
    recorder->ResumeRecording();
    Clock().Advance(15.0);
    recorder->StopRecording(false, true);
    // The segments of 10 s and 15 s count and the pause between them does not. A second reading
    // gives 25 + 15 = 40, so a caller has to read once and keep the value.
    EXPECT_EQ(recorder->TimeSecondRecordOfSound(), TimeSpan(std::chrono::seconds(25)));
    // It adds the last segment on every call.
    EXPECT_EQ(recorder->TimeSecondRecordOfSound(), TimeSpan(std::chrono::seconds(40)));
}

TEST_F(RecorderTest, AStalledWriterLosesNothingAndAnOverrunIsCountedAndLogged) {
    engine::LogCapture log;
    const long begin = static_cast<long>(capture->samples.size());
    recorder->StartRecording();
    recorder->HoldWriterForTesting(true);
    StepSeconds(0.5);  // half a second of audio while the disk does not move
    recorder->HoldWriterForTesting(false);
    StepFrames(1);
    recorder->StopRecording(false, true);
    EXPECT_EQ(ReadFile(RawPath()), Captured(begin, static_cast<long>(capture->samples.size())));
    EXPECT_EQ(recorder->OverrunSamples(), 0u);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0u);
    // Two seconds at 48,000 Hz, two channels and two bytes make 384,000, the least the ring has to
    // offer.
    EXPECT_GE(recorder->RingCapacity(), 2u * 48000u * 2u * 2u);

    // A stall longer than the ring: the buffers that find no room are dropped, counted, logged.
    recorder->StopRecording(true, false);
    recorder->StartRecording();
    recorder->HoldWriterForTesting(true);
    const std::size_t longBegin = capture->samples.size();
    // Five seconds are 480,000 samples or 960,000 bytes. A ring enlarged to hold that much would
    // drop nothing, and this part would need a longer stall.
    StepSeconds(5.0);
    const std::size_t longEnd = capture->samples.size();
    recorder->HoldWriterForTesting(false);
    recorder->StopRecording(false, true);
    const std::uint64_t dropped = recorder->OverrunSamples();
    EXPECT_GT(dropped, 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Recording overrun: "));
    // Written and dropped audio together must account for everything captured; a dropped sample
    // stands for two bytes.
    EXPECT_EQ(ReadFile(RawPath()).size() + dropped * 2, (longEnd - longBegin) * 2);
}

TEST_F(RecorderTest, FileFailuresAreLoggedAndTheGameGoesOn) {
    engine::LogCapture log;
    engine::PlayerPrefs::SetInt("IdOfNameSong", 2);
    // The data folder refuses the scratch file.
    engine::FileSystem::InjectFault(1, EROFS);
    recorder->StartRecording();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to start recording: "));
    EXPECT_FALSE(recorder->IsRecording());
    StepFrames(2);

    // The disk fills up while recording: logged once, the recording goes on.
    engine::FileSystem::ResetFaults();
    recorder->StartRecording();
    ASSERT_TRUE(recorder->IsRecording());
    // Armed after the start, which has to open the file first, and kept armed, so the later
    // conversion fails as well.
    engine::FileSystem::InjectFaultFrom(1, ENOSPC);
    StepSeconds(0.2);
    recorder->StopRecording(false, true);
    // The 0.2 s span twelve frames, yet the failure is reported once rather than for each write.
    EXPECT_EQ(log.Count(LogLevel::Error, "Error writing to file: "), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No space left on device"));
    EXPECT_TRUE(recorder->IsRecording());

    // The WAV cannot be written either: logged, and no WAV file appears.
    recorder->StopRecording(false, false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Error converting RAW to WAV: "));
    EXPECT_FALSE(std::filesystem::exists(WavPath(2)));
    StepFrames(1);
}

TEST_F(RecorderTest, DeleteFileRemovesTheBeatOrWarns) {
    engine::LogCapture log;
    // The content need not be a valid WAV, since deleting goes by the path.
    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(WavPath(3), "RIFF"));
    recorder->DeleteFile(3);
    EXPECT_FALSE(std::filesystem::exists(WavPath(3)));
    EXPECT_TRUE(log.Contains(LogLevel::Log, "File deleted successfully: " + WavPath(3).string()));

    recorder->DeleteFile(4);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "File not found: " + WavPath(4).string()));

    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(WavPath(5), "RIFF"));
    // The fault hits the deletion itself, so this failure is told apart from a missing file and
    // leaves the file in place.
    engine::FileSystem::InjectFault(1, EIO);
    recorder->DeleteFile(5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to delete file: "));
    EXPECT_TRUE(std::filesystem::exists(WavPath(5)));
}

TEST_F(RecorderTest, SaveWithoutAScratchFileCreatesNoWav) {
    engine::LogCapture log;
    engine::PlayerPrefs::SetInt("IdOfNameSong", 9);
    recorder->StartRecording();
    StepFrames(2);
    recorder->StopRecording(false, true);
    // The file vanishes between closing and saving, so the conversion has nothing to read and must
    // not leave a WAV behind.
    std::filesystem::remove(RawPath());
    recorder->StopRecording(false, false);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Raw file not found: " + RawPath().string()));
    EXPECT_FALSE(std::filesystem::exists(WavPath(9)));
}

}  // namespace
