/*
 * Exports beats straight from a data folder on disk, without any UI, and reads the results back
 * with libsndfile to compare sound, length and tags. The fixture builds that folder as the
 * recorder would, with a JSON catalogue and one WAV per beat, and the exports go to a separate
 * music folder. Other tests cover the naming rules, injected disk faults, damaged input, a locked
 * data folder and cancelling. Each failure has to give an error text and leave the music folder
 * without files.
 */
#include "game/recording/BeatExport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/DataFolderLock.h"
#include "engine/platform/FileSystem.h"
#include "game/recording/DataJson.h"
#include "game/recording/WavConverter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::FileSystem;

constexpr int Rate = 44100;
constexpr int Channels = 2;
// The product is taken before the division, so the integers stay exact: 44100 * 3 / 2 = 66150
// frames, or 1.5 s.
constexpr int Frames = Rate * 3 / 2;

// What a sound file holds once decoded. The samples are interleaved, so there are frames *
// channels of them; a file that cannot be opened leaves everything at zero or empty.
struct Sound {
    int rate = 0;
    int channels = 0;
    sf_count_t frames = 0;
    std::vector<short> samples;
    std::string title;
    std::string artist;
};

Sound ReadSound(const fs::path& path) {
    Sound sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        ADD_FAILURE() << "libsndfile cannot read " << path << ": " << sf_strerror(nullptr);
        return sound;
    }
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    sound.frames = info.frames;
    sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    // Replaces the header's frame count with the number really decoded, so a file that promises
    // more than it holds fails the length checks.
    sound.frames = sf_readf_short(file, sound.samples.data(), info.frames);
    // libsndfile returns null for a tag that is absent, and the texts belong to the open file, so
    // they are copied before sf_close.
    const char* title = sf_get_string(file, SF_STR_TITLE);
    const char* artist = sf_get_string(file, SF_STR_ARTIST);
    sound.title = title ? title : "";
    sound.artist = artist ? artist : "";
    sf_close(file);
    return sound;
}

// Loudness of the difference between two takes of one sound over the original's, 0 when equal.
double RelativeError(const Sound& original, const Sound& copy) {
    double signal = 0.0;
    double noise = 0.0;
    // Only the shared length is compared, so padding at the end of a copy does not count as noise;
    // the callers check the length separately.
    const std::size_t n = std::min(original.samples.size(), copy.samples.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double a = original.samples[i];
        signal += a * a;
        noise += (a - copy.samples[i]) * (a - copy.samples[i]);
    }
    // The ratio of the two root mean squares: a steady error of 90 on a signal of 9000 gives 0.01.
    // The original must not be silent, or the division has no meaning.
    return std::sqrt(noise / signal);
}

class BeatExportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data = _root.Path() / "data";
        // Not created here, so the first export has to make both levels of the folder itself.
        music = _root.Path() / "music" / "Kivo Beats";
        ASSERT_TRUE(FileSystem::CreateFolders(data));
        AddBeat(3, "Night drive");
    }
    // Injected faults are shared by the whole process, and a failed ASSERT can leave a test while
    // one is still set.
    void TearDown() override { FileSystem::ResetFaults(); }

    // Beat `id`: a catalogue record and 1.5 s of two tones, one in each channel, as the
    // recorder leaves them.
    void AddBeat(int id, const std::string& name) {
        // The list grows with each call and the whole catalogue is written again, so beats added
        // earlier stay listed.
        records.push_back({id, name, 0, std::chrono::milliseconds(1500)});
        ASSERT_TRUE(
            FileSystem::ReplaceAtomically(data / DataJson::FileName, DataJson::Serialize(records)));
        std::string raw;
        for (int i = 0; i < Frames; ++i) {
            for (int c = 0; c < Channels; ++c) {
                const double hz = c == 0 ? 440.0 : 660.0;
                const auto value =
                    static_cast<std::int16_t>(9000.0 * std::sin(2.0 * M_PI * hz * i / Rate));
                // Raw audio is 16-bit little-endian, low byte first: 9000 is 0x2328 and is stored
                // as 0x28, then 0x23. The channels alternate within each frame.
                raw += static_cast<char>(value & 0xFF);
                raw += static_cast<char>((value >> 8) & 0xFF);
            }
        }
        // The raw file is scratch that the next call overwrites; only the converted WAV carries
        // the id.
        const fs::path rawPath = data / "GameAudio.raw";
        ASSERT_TRUE(FileSystem::ReplaceAtomically(rawPath, raw));
        ASSERT_TRUE(WavConverter::ConvertRawToWav(rawPath.string(), Recording(id).string(), Rate,
                                                  Channels));
    }
    fs::path Recording(int id) const { return data / ("GameAudio.wav_" + std::to_string(id)); }
    BeatExportRequest Request(int id, BeatExportFormat format) const {
        return {.beatId = id, .format = format, .dataFolder = data, .toFolder = music};
    }
    std::vector<fs::path> Exported() const {
        std::vector<fs::path> files;
        // The folder does not exist until an export makes it, and iterating over a missing folder
        // would throw, so missing counts as empty.
        if (fs::exists(music)) {
            for (const auto& entry : fs::directory_iterator(music)) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    kivo::test::TempDir _root;
    fs::path data;
    fs::path music;
    std::vector<PlayerData> records;
};

TEST_F(BeatExportTest, EveryFormatReadsBackLikeTheRecordingWithItsTags) {
    const Sound original = ReadSound(Recording(3));
    ASSERT_EQ(original.frames, Frames);
    struct Case {
        BeatExportFormat format;
        const char* file;
        double maxError;      // lossy codecs come back close, not equal
        sf_count_t maxExtra;  // frames of padding a codec may add at the end
    };
    // WAV and FLAC are lossless, hence no error and no extra frame. An MPEG-1 Layer III frame
    // holds 1152 samples per channel, so the MP3 may run up to one such frame longer than the
    // recording.
    const Case cases[] = {
        {BeatExportFormat::Wav, "Night drive.wav", 0.0, 0},
        {BeatExportFormat::Flac, "Night drive.flac", 0.0, 0},
        {BeatExportFormat::Ogg, "Night drive.ogg", 0.05, 0},
        {BeatExportFormat::Mp3, "Night drive.mp3", 0.1, 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<float> progress;
        auto exported =
            BeatExport::Export(Request(3, c.format), [&](float done) { progress.push_back(done); });
        ASSERT_TRUE(exported) << exported.Error();
        EXPECT_EQ(exported.Value(), music / c.file);
        const Sound copy = ReadSound(exported.Value());
        EXPECT_EQ(copy.rate, Rate);
        EXPECT_EQ(copy.channels, Channels);
        // Together with the next check this brackets the length: nothing may be cut off, and
        // padding may not exceed the codec's allowance. For the MP3 that means 66150 to 67302
        // frames.
        EXPECT_GE(copy.frames, original.frames);
        EXPECT_LE(copy.frames, original.frames + c.maxExtra);
        EXPECT_LE(RelativeError(original, copy), c.maxError);
        EXPECT_EQ(copy.title, "Night drive");
        EXPECT_EQ(copy.artist, "Kivo Beats");
        ASSERT_FALSE(progress.empty());
        // The last report has to be exactly full, or a progress bar fed by it would stop short of
        // the end.
        EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    }
    // Nothing but the four files: no temporaries left beside them.
    EXPECT_EQ(Exported().size(), 4u);
}

TEST_F(BeatExportTest, ASecondExportGetsANewNameAndTheFirstStays) {
    auto first = BeatExport::Export(Request(3, BeatExportFormat::Wav));
    ASSERT_TRUE(first);
    const std::string firstBytes = FileSystem::ReadAll(first.Value()).Value();
    // A file the player put there by hand is not overwritten either.
    ASSERT_TRUE(FileSystem::ReplaceAtomically(music / "Night drive (2).wav", "mine"));
    // The plain name and "(2)" are both taken now, so the search for a free name has to go on to
    // "(3)".
    auto second = BeatExport::Export(Request(3, BeatExportFormat::Wav));
    ASSERT_TRUE(second);
    EXPECT_EQ(second.Value(), music / "Night drive (3).wav");
    EXPECT_EQ(FileSystem::ReadAll(first.Value()).Value(), firstBytes);
    EXPECT_EQ(FileSystem::ReadAll(music / "Night drive (2).wav").Value(), "mine");
    // Equal bytes also show that the same beat gives the same WAV each time, with nothing in it
    // that depends on the moment of export.
    EXPECT_EQ(FileSystem::ReadAll(second.Value()).Value(), firstBytes);
}

TEST(BeatExportName, ANameIsTextNeverAPath) {
    struct Case {
        std::string name;
        std::string stem;
    };
    // Separators and control characters turn into underscores, leading dots go, and a name with
    // nothing usable left becomes "Beat". The text with a NUL is built with its length, as a plain
    // literal would end at the "a". In the last case "é" takes two bytes in UTF-8, so the name has
    // 201 bytes and is cut to 199 rather than in the middle of the character.
    const Case cases[] = {
        {"Night drive", "Night drive"},
        {"../x", "_x"},
        {"/etc/passwd", "_etc_passwd"},
        {"..", "Beat"},
        {" . ", "Beat"},
        {"", "Beat"},
        {".hidden", "hidden"},
        {std::string("a\0b", 3), "a_b"},
        {"tab\there\nnew", "tab_here_new"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"Nuit à Paris 🎵", "Nuit à Paris 🎵"},
        {"bad \xff\xfe utf8", "bad __ utf8"},
        {std::string(300, 'a'), std::string(BeatExport::MaxStemBytes, 'a')},
        // Cut before a character that would not fit whole.
        {std::string(199, 'a') + "é", std::string(199, 'a')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BeatExport::SafeFileStem(c.name), c.stem) << c.name;
    }
}

TEST_F(BeatExportTest, HostileNamesStayInsideTheFolder) {
    const char* names[] = {"../../escaped", "/etc/passwd", "..", "sub/dir/name"};
    for (int i = 0; i < 4; ++i) {
        // Ids 10 to 13 keep these beats apart from beat 3 of the set-up, which is never exported
        // here; that is why four files are expected below.
        AddBeat(10 + i, names[i]);
    }
    for (int i = 0; i < 4; ++i) {
        auto exported = BeatExport::Export(Request(10 + i, BeatExportFormat::Wav));
        ASSERT_TRUE(exported) << exported.Error();
        EXPECT_EQ(exported.Value().parent_path(), music) << names[i];
        EXPECT_TRUE(fs::is_regular_file(exported.Value()));
    }
    EXPECT_EQ(Exported().size(), 4u);
    // These are places where the names would land if they were joined to the folder as paths: two
    // levels up, one level up, and in a new subfolder.
    EXPECT_FALSE(fs::exists(_root.Path() / "escaped"));
    EXPECT_FALSE(fs::exists(_root.Path() / "music" / "escaped.wav"));
    EXPECT_FALSE(fs::exists(music / "sub"));
}

TEST_F(BeatExportTest, FailuresSayWhyAndLeaveNoFile) {
    struct Case {
        const char* name;
        int beatId;
        engine::FileStep step;  // the step that fails, when a fault is injected
        bool inject;
        const char* says;
    };
    const Case cases[] = {
        {"disk full while writing", 3, engine::FileStep::Write, true, "No space left"},
        {"disk full on sync", 3, engine::FileStep::Sync, true, "No space left"},
        {"rename refused", 3, engine::FileStep::Rename, true, "No space left"},
        {"unknown beat", 42, engine::FileStep::Open, false, "there is no beat 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the fault of the previous case, so each one fails for its own reason. The last
        // case injects nothing, so no fault is active after the loop either.
        FileSystem::ResetFaults();
        if (c.inject) {
            // The fault is tied to the name of the exported file. The catalogue and the recording
            // do not carry that name, so they can still be read and the failure falls on the
            // output.
            FileSystem::InjectFaultOn(c.step, "Night drive", ENOSPC);
        }
        auto exported = BeatExport::Export(Request(c.beatId, BeatExportFormat::Flac));
        ASSERT_FALSE(exported);
        EXPECT_NE(exported.Error().find(c.says), std::string::npos) << exported.Error();
        EXPECT_TRUE(Exported().empty());
    }

    // A recording that has gone, and a music folder that cannot be made (a file is in its way).
    ASSERT_TRUE(FileSystem::Remove(Recording(3)));
    // Unlike beat 42 above, this one is still in the catalogue, so the error has to name the file
    // that is gone.
    auto missing = BeatExport::Export(Request(3, BeatExportFormat::Wav));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("GameAudio.wav_3"), std::string::npos) << missing.Error();
    // Beat 3 has lost its recording, so a fresh beat is needed to make the target folder the sole
    // reason for the failure.
    AddBeat(4, "Blocked");
    ASSERT_TRUE(FileSystem::ReplaceAtomically(_root.Path() / "file", "x"));
    auto blocked = BeatExport::Export({.beatId = 4,
                                       .format = BeatExportFormat::Wav,
                                       .dataFolder = data,
                                       .toFolder = _root.Path() / "file" / "Kivo Beats"});
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.Error().find("file"), std::string::npos) << blocked.Error();

    // A recording that is not a sound, and a catalogue that is not one.
    ASSERT_TRUE(FileSystem::ReplaceAtomically(Recording(4), "RIFF, but not really"));
    // The catalogue is intact and lists beat 4, so the export gets as far as opening the sound.
    auto garbled = BeatExport::Export(Request(4, BeatExportFormat::Ogg));
    ASSERT_FALSE(garbled);
    EXPECT_NE(garbled.Error().find("recording cannot be read"), std::string::npos)
        << garbled.Error();
    // Comes last because it cuts the catalogue off in the middle of a record, after which no beat
    // could be looked up.
    ASSERT_TRUE(FileSystem::ReplaceAtomically(data / DataJson::FileName, "[{\"playerId\": "));
    auto noCatalogue = BeatExport::Export(Request(4, BeatExportFormat::Ogg));
    ASSERT_FALSE(noCatalogue);
    EXPECT_NE(noCatalogue.Error().find("playerData.json cannot be read"), std::string::npos)
        << noCatalogue.Error();
    EXPECT_TRUE(Exported().empty());
}

TEST_F(BeatExportTest, RunsBesideAGameThatHoldsTheDataFolder) {
    // The lock lives until the test ends, so the export runs while the folder is taken and would
    // fail if it asked for the lock itself.
    auto lock = engine::DataFolderLock::Acquire(data);
    ASSERT_TRUE(lock);
    const std::string catalogue = FileSystem::ReadAll(data / DataJson::FileName).Value();
    auto exported = BeatExport::Export(Request(3, BeatExportFormat::Ogg));
    ASSERT_TRUE(exported) << exported.Error();
    // Only read: the game's files are as they were.
    EXPECT_EQ(FileSystem::ReadAll(data / DataJson::FileName).Value(), catalogue);
}

TEST_F(BeatExportTest, ACancelledExportWritesNothing) {
    // Set before the export starts, so the outcome does not depend on how fast the encoder is. The
    // empty callback shows that progress reports are optional.
    std::atomic<bool> cancel{true};
    auto exported = BeatExport::Export(Request(3, BeatExportFormat::Mp3), {}, &cancel);
    ASSERT_FALSE(exported);
    EXPECT_TRUE(Exported().empty());
}

}  // namespace
