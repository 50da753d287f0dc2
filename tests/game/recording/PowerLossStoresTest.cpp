/*
 * Cuts the power at every sync or rename of a single change to the stored data and checks what a
 * restart finds. For each cut the test builds a new folder with one saved beat, arms the cut,
 * makes the change, restarts with the disk as the variant leaves it, and reads the stores back.
 * The catalogue is first read as the cut left it, and again after the start-up repair, because
 * repairing could hide damage. Whatever the cut, a store must hold its old or its new content, and
 * a beat must be whole or absent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PowerLoss.h"
#include "game/recording/BeatDeletion.h"
#include "game/recording/BeatIds.h"
#include "game/recording/DataJson.h"
#include "game/recording/RecordingKeys.h"
#include "game/recording/WavConverter.h"
#include "tests/game/recording/BeatFolderCheck.h"
#include "tests/support/TempDir.h"

namespace {

using engine::PlayerPrefs;
using engine::PowerLoss;
using kivo::test::BeatFolder;
using namespace std::chrono_literals;

// A bystander value: it is saved before the cut and never changed, so losing it means the
// preferences came back empty or damaged.
constexpr const char* SoundSetting = "playerpref_setting_sound";

// Selects which change is interrupted; Prepare and Change both branch on it and must agree on the
// starting state.
enum class Store { Preferences, Catalogue, NewBeat, DeletedBeat };

const char* Name(Store store) {
    switch (store) {
        case Store::Preferences:
            return "preferences";
        case Store::Catalogue:
            return "catalogue";
        case Store::NewBeat:
            return "new beat";
        case Store::DeletedBeat:
            return "deleted beat";
    }
    return "?";
}

// A data folder holding one saved beat (id 0, "First"), for one power cut.
class PowerLossStoresTest : public ::testing::TestWithParam<std::tuple<Store, PowerLoss::Variant>> {
  protected:
    void TearDown() override {
        PowerLoss::Disarm();
        PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    // Builds the same starting state for each cut, so that cut number n falls on the same step of
    // the change. The earlier folder is removed when _dir is replaced.
    void Prepare(Store store) {
        _dir = std::make_unique<kivo::test::TempDir>();
        // Needs _dir to be set already and has to come before the first preference is written, so
        // that the save lands in the new folder.
        Start();
        PlayerPrefs::SetInt(SoundSetting, 1);
        PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, 0);
        ASSERT_TRUE(PlayerPrefs::Save());
        // 3000 samples are 6000 bytes, or 1500 stereo frames.
        WriteScratch(3000, 1);
        ASSERT_TRUE(WavConverter::ConvertRawToWav(Raw(), Wav(0), 48000, 2));
        firstWav = engine::FileSystem::ReadAll(Wav(0)).Value();
        ASSERT_TRUE(DataJson().AddPlayer(0, "First", 3, 31s));
        // Kept as text, so the test can tell an untouched catalogue from a changed one by
        // comparing strings.
        oldCatalogue = DataJson::Serialize(Catalogue());
        WriteScratch(5000, 2);  // the recording about to be saved as beat 1
        if (store == Store::Catalogue) {
            // Its WAV file is written; the record is the change.
            ASSERT_TRUE(WavConverter::ConvertRawToWav(Raw(), Wav(1), 48000, 2));
        }
    }
    // A start of the game on the folder: the preferences read anew.
    void Start() const {
        PlayerPrefs::Discard();
        engine::DataFolder::Set(Folder());
    }
    [[nodiscard]] std::filesystem::path Folder() const { return _dir->Path(); }
    [[nodiscard]] std::string Raw() const { return (Folder() / "GameAudio.raw").string(); }
    [[nodiscard]] std::string Wav(int id) const {
        return (Folder() / ("GameAudio.wav_" + std::to_string(id))).string();
    }
    [[nodiscard]] std::vector<PlayerData> Catalogue() const {
        DataJson catalogue;
        catalogue.LoadData();
        return catalogue.playerList;
    }
    void WriteScratch(std::size_t samples, int seed) const {
        std::string bytes;
        for (std::size_t i = 0; i < samples * 2; ++i) {
            // The seed shifts the pattern so that two recordings never match: seed 1 starts 13,
            // 20, 27 and seed 2 starts 26, 33, 40. One beat's file therefore cannot pass for the
            // other's.
            bytes.push_back(static_cast<char>((i * 7 + static_cast<std::size_t>(seed) * 13) % 251));
        }
        ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(Raw(), bytes));
    }

    // The disk half of the naming dialog's save: the counter, the WAV file once the id is
    // safe, the record once the WAV file is.
    void SaveBeat(int id) const {
        PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, id);
        PlayerPrefs::Save();
        // A failed conversion adds no record, so the catalogue does not list a beat whose file was
        // not written.
        if (WavConverter::ConvertRawToWav(Raw(), Wav(id), 48000, 2)) {
            (void)DataJson().AddPlayer(id, "Second", 1, 25s);
        }
    }

    // Results are ignored because an armed cut is expected to make these calls fail; the test
    // judges by what is on the disk afterwards.
    void Change(Store store) const {
        switch (store) {
            case Store::Preferences:
                PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, 1);
                // A second, larger value saved together with the counter. Finding one without the
                // other would mean the file was half old and half new.
                PlayerPrefs::SetString("note", std::string(3000, 'n'));
                (void)PlayerPrefs::Save();
                break;
            case Store::Catalogue:
                (void)DataJson().AddPlayer(1, "Again", 1, 2min);
                break;
            case Store::NewBeat:
                SaveBeat(1);
                break;
            case Store::DeletedBeat:
                (void)BeatDeletion::Delete(Folder(), 0);
                break;
        }
    }

    std::unique_ptr<kivo::test::TempDir> _dir;
    std::string firstWav;
    std::string oldCatalogue;
};

TEST_P(PowerLossStoresTest, AtEveryCutTheStoresReopenOldOrNewAndNoBeatIsLost) {
    const auto [store, variant] = GetParam();
    bool completed = false;
    // The number of steps is not written down anywhere: a change with n syncs and renames takes n
    // + 1 passes, and the last one, where the cut never strikes, is the completed change.
    for (std::uint64_t cut = 1; !completed; ++cut) {
        SCOPED_TRACE(std::string(Name(store)) + ", " + PowerLoss::Name(variant) +
                     ", power cut at sync or rename " + std::to_string(cut));
        ASSERT_LT(cut, 40u) << "the change never completes";
        Prepare(store);
        PowerLoss::Arm(Folder(), cut);
        Change(store);
        completed = !PowerLoss::HasStruck();
        PowerLoss::Restart(variant);
        Start();

        // The catalogue, reopened by the real reader before anything repairs it.
        DataJson reopened;
        ASSERT_TRUE(reopened.LoadData());
        const std::string catalogue = DataJson::Serialize(reopened.playerList);
        if (store == Store::Catalogue) {
            std::vector<PlayerData> changed = reopened.playerList;
            const bool isNew = catalogue != oldCatalogue;
            // A catalogue that differs from the old one must be the full new one, with both
            // records. The next check demands the new one once the change ran to its end.
            EXPECT_TRUE(!isNew || (changed.size() == 2 && changed[1].playerName == "Again"))
                << catalogue;
            EXPECT_TRUE(isNew || !completed);
        }

        kivo::test::NextStart(Folder());
        const BeatFolder beats = kivo::test::ReadBeatFolder(Folder());
        EXPECT_TRUE(beats.problems.empty()) << beats.Problems();

        // The preferences: never empty, the counter old or new, and what was set beside it
        // there exactly when the counter is new.
        EXPECT_EQ(PlayerPrefs::GetInt(SoundSetting), 1);
        // The default of -1 makes a lost counter fail the check below instead of passing as 0.
        const int counter = PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong, -1);
        EXPECT_TRUE(counter == 0 || counter == 1) << counter;
        if (store == Store::Preferences) {
            EXPECT_EQ(PlayerPrefs::HasKey("note"), counter == 1);
            EXPECT_TRUE(counter == 1 || !completed);
        }

        // The beat that was there before.
        const PlayerData* first = beats.Record(0);
        if (store == Store::DeletedBeat) {
            // A deleted beat goes as a whole or stays as a whole: a record without its file, or a
            // file without its record, fails here.
            EXPECT_EQ(first != nullptr, beats.wavs.contains(0));
            EXPECT_TRUE(first == nullptr || !completed);
        } else {
            ASSERT_NE(first, nullptr) << catalogue;
            EXPECT_EQ(first->playerName, "First");
            EXPECT_EQ(beats.wavs.at(0), firstWav);
        }

        // The beat being saved: whole with its record, or not there at all.
        if (store == Store::NewBeat) {
            // A recovered name is fine too: the cut came after the WAV file was whole but before
            // the record was. It is number 1 because no beat was recovered before.
            if (const PlayerData* second = beats.Record(1)) {
                EXPECT_TRUE(second->playerName == "Second" ||
                            second->playerName == "Recovered beat 1")
                    << second->playerName;
                // 44 bytes of WAV header and 5000 samples of two bytes, 10044 in all, so a
                // shortened file is caught.
                EXPECT_EQ(beats.wavs.at(1).size(), 44u + 5000u * 2u);
            } else {
                EXPECT_FALSE(completed);
            }
        }
        // A new id never lands on a file or record that exists (nor on a deleted beat's).
        const std::optional<int> next = BeatIds::Next(Folder());
        ASSERT_TRUE(next);
        // The map is ordered by id, so its last entry is the highest. With no files left, -1 lets
        // any id from 0 pass, and the check below still rules out 0, which the first beat has
        // used.
        EXPECT_GT(*next, beats.wavs.empty() ? -1 : beats.wavs.rbegin()->first);
        EXPECT_GE(*next, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StoresAndVariants, PowerLossStoresTest,
    ::testing::Combine(::testing::Values(Store::Preferences, Store::Catalogue, Store::NewBeat,
                                         Store::DeletedBeat),
                       ::testing::Values(PowerLoss::Variant::Kept, PowerLoss::Variant::Dropped,
                                         PowerLoss::Variant::Garbled)),
    [](const auto& param) {
        // GoogleTest allows just letters, digits and underscores in these names, so the space in
        // "new beat" has to become an underscore.
        std::string name = std::string(Name(std::get<0>(param.param))) + "_" +
                           PowerLoss::Name(std::get<1>(param.param));
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

}  // namespace
