#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PowerLoss.h"
#include "game/recording/BeatIds.h"
#include "game/recording/WavConverter.h"
#include "tests/game/recording/BeatFolderCheck.h"
#include "tests/game/recording/RecordUiTestKit.h"

namespace {

using engine::PowerLoss;
using kivo::test::RecordUiTest;

// The naming dialog's save as the player makes it (the WAV file on the recorder's worker), with
// the power cut at each of its syncs and renames in turn; after each cut the game starts again
// on the same folder and the next beat is recorded over what is there.
class PowerLossSaveTest : public RecordUiTest,
                          public ::testing::WithParamInterface<PowerLoss::Variant> {
  protected:
    void TearDown() override {
        PowerLoss::Disarm();
        RecordUiTest::TearDown();
    }
};

TEST_P(PowerLossSaveTest, EachCutOfASaveKeepsTheOtherBeatsAndTheNewOneWholeOrNotAtAll) {
    std::map<int, std::string> kept;  // id -> WAV bytes of the beats that must stay
    std::map<int, std::string> names;
    bool completed = false;
    for (std::uint64_t cut = 1; !completed; ++cut) {
        SCOPED_TRACE(std::string(PowerLoss::Name(GetParam())) + ", power cut at sync or rename " +
                     std::to_string(cut));
        ASSERT_LT(cut, 30u) << "the save never completes";
        const std::string name = "Beat " + std::to_string(cut);
        RecordAndStop(24.5f);
        TapGame("MessageRecord/card/_btnSave");
        InGame("MessSetName/card/_txtNameSet").GetComponent<engine::InputField>()->SetText(name);
        PowerLoss::Arm(DataDir(), cut);
        TapGame("MessSetName/card/_btnSave");
        FinishSaving();
        completed = !PowerLoss::HasStruck();
        PowerLoss::Restart(GetParam());

        // The next start on this folder.
        engine::PlayerPrefs::Discard();
        kivo::test::NextStart(DataDir());
        const kivo::test::BeatFolder beats = kivo::test::ReadBeatFolder(DataDir());
        ASSERT_TRUE(beats.problems.empty()) << beats.Problems();
        for (const auto& [id, bytes] : kept) {
            SCOPED_TRACE("beat " + std::to_string(id));
            ASSERT_TRUE(beats.wavs.contains(id));
            EXPECT_EQ(beats.wavs.at(id), bytes);
            ASSERT_NE(beats.Record(id), nullptr);
            EXPECT_EQ(beats.Record(id)->playerName, names[id]);
        }
        // The new beat, if any: its whole recording, under its name or a recovered one.
        for (const PlayerData& record : beats.records) {
            if (kept.contains(record.playerId)) {
                continue;
            }
            EXPECT_TRUE(record.playerName == name || record.playerName.starts_with("Recovered beat "))
                << record.playerName;
            auto info = WavConverter::ReadInfo(
                (DataDir() / ("GameAudio.wav_" + std::to_string(record.playerId))).string());
            ASSERT_TRUE(info) << info.Error();
            EXPECT_NEAR(std::chrono::duration<double>(info.Value().Duration()).count(), 24.5, 0.3);
            kept[record.playerId] = beats.wavs.at(record.playerId);
            names[record.playerId] = record.playerName;
        }
        EXPECT_EQ(kept.size(), beats.records.size());
        if (completed) {
            EXPECT_EQ(beats.records.back().playerName, name);
        }
        const std::optional<int> next = BeatIds::Next(DataDir());
        ASSERT_TRUE(next);
        EXPECT_GT(*next, kept.empty() ? -1 : kept.rbegin()->first);

        StepSeconds(0.5);
        BackToTheGame();
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, PowerLossSaveTest,
                         ::testing::Values(PowerLoss::Variant::Kept, PowerLoss::Variant::Dropped,
                                           PowerLoss::Variant::Garbled),
                         [](const auto& param) { return std::string(PowerLoss::Name(param.param)); });

}  // namespace
