/*
 * Drives the panel of recorded beats the way a player would: the tests write catalogue records and
 * WAV files into the data folder, show the list, tap buttons and step the clock, then check rows,
 * drawn text, sound and files. The fixture's helpers look the panel and its rows up afresh,
 * because showing the list or deleting a beat rebuilds the rows. Decoding runs in real time on a
 * worker while the game's clock moves just when a test steps it, so a test that needs sound must
 * tap, then wait with WaitForBeat, then step on to the moment it checks. The menu music is checked
 * along the way, since it gives way to a beat and comes back after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/recording/GbSoundMusicBeat.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/recording/PanelMessAttentionDeleteSound.h"
#include "game/screens/PanelMode.h"
#include "tests/game/recording/RecordUiTestKit.h"

namespace {

using engine::LogLevel;
using Kivo::Runtime::KivoPanel;
using namespace std::chrono_literals;

TEST(MyBeatsRowLabel, MinutesAndSecondsComponentsTwoDigitsEach) {
    struct Case {
        PlayerData::TimeSpan span;
        const char* text;
    };
    // Fractions of a second are cut, not rounded: 31.9 s reads 31s, and 65.7 s is one minute and
    // 5.7 s, which reads 05s.
    const std::vector<Case> cases = {
        {31900ms, "00 min 31s"},        {65700ms, "01 min 05s"},
        {120s, "02 min 00s"},           {PlayerData::TimeSpan(0), "00 min 00s"},
        {1h + 2min + 3s, "02 min 03s"},  // hours dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbSoundMusicBeat::FormatDuration(c.span), c.text);
    }
}

class MyBeatsTest : public kivo::test::RecordUiTest {
  protected:
    PanelListMyBeat& List() { return KivoPanel::GetPanel<PanelListMyBeat>(); }
    // Half a second is stepped after Show so that callers tap and check a list that has settled.
    // It may be called again after a Hide to read the catalogue anew.
    PanelListMyBeat& OpenList() {
        PanelListMyBeat& list = List();
        list.Show();
        StepSeconds(0.5);
        return list;
    }
    // Fetch the row again after anything that rebuilds the list instead of holding the reference,
    // since old rows are destroyed. An index past the end throws from at().
    GbSoundMusicBeat& Row(std::size_t index) { return *List().Rows().at(index); }
    // The tests watch this one source whichever row plays, so a change of its clip is how they see
    // that another beat took over.
    engine::AudioSource& Source() { return *List().ListAudioSource.at(0); }
    void TapPlay(std::size_t index) { TapObject(Row(index)._btnPlayMusic->GetGameObject()); }
    // Frames until the row's file has loaded and its fill rises. The file is decoded on a worker
    // thread, so a busy machine may need many more frames than the virtual clock's few ms.
    void WaitForBeat(std::size_t index) {
        // The deadline uses the real clock because stepping frames does not make the worker any
        // faster. It ends a wait for a file that never loads.
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (Row(index)._imageFill->FillAmount() == 0.0f &&
               std::chrono::steady_clock::now() < giveUp) {
            // The frame lets the row pick up a finished load, and the real sleep gives the worker
            // time to finish it.
            StepFrames(1);
            std::this_thread::sleep_for(1ms);
        }
        // An ASSERT in a helper leaves just the helper, so after a timeout the calling test still
        // runs its next lines.
        ASSERT_GT(Row(index)._imageFill->FillAmount(), 0.0f);
        ASSERT_TRUE(Source().IsPlaying());
    }
    // True when the button's picture is the row's play sprite. Sprites are compared by texture
    // alone, so this holds only while play and pause use different textures.
    [[nodiscard]] bool ShowsPlay(std::size_t index) {
        GbSoundMusicBeat& row = Row(index);
        const auto* image = row._btnPlayMusic->GetGameObject().GetComponent<engine::UiImage>();
        return image->GetSprite().texture == row._playSprite.texture;
    }
    // Children of the list's content that are live rows (old ones go at the frame's end).
    [[nodiscard]] std::size_t ActiveRows() {
        // Counting children alone would be too high just after a rebuild, when replaced rows still
        // hang under the content until the frame ends.
        std::size_t count = 0;
        engine::GameObject& content = *List()._contentScrollView;
        for (std::size_t i = 0; i < content.ChildCount(); ++i) {
            count += content.GetChild(i).ActiveSelf() ? 1 : 0;
        }
        return count;
    }
    // Writes a record and a WAV file of the same id and length, for beats that are really played
    // or deleted. Tests that need just a row call AddPlayer and write no file.
    void AddBeat(int id, const std::string& name, int theme, double seconds) {
        ASSERT_TRUE(DataJson().AddPlayer(id, name, theme,
                                         std::chrono::duration_cast<PlayerData::TimeSpan>(
                                             std::chrono::duration<double>(seconds))));
        WriteBeatWav(id, seconds);
    }
};

TEST_F(MyBeatsTest, WithoutACatalogueTheListIsEmpty) {
    // The capture has to exist before the list opens, because the warning is logged while the
    // catalogue is read.
    engine::LogCapture log;
    PanelListMyBeat& list = OpenList();
    EXPECT_TRUE(list.IsShowing());
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_EQ(ActiveRows(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No data file found!"));
    // The menu music is on while no beat plays; the game screen has gone.
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(game->IsShowing());
}

TEST_F(MyBeatsTest, RowsFollowTheCatalogueWithLabelsAndIcons) {
    // The ids 4, 9, 2 are out of order on purpose: rows follow the order of the records, not of
    // the ids.
    ASSERT_TRUE(DataJson().AddPlayer(4, "first", 2, 31900ms));
    ASSERT_TRUE(DataJson().AddPlayer(9, "second", 99, 65700ms));  // no such theme icon
    ASSERT_TRUE(DataJson().AddPlayer(2, "third", -1, 120s));
    PanelListMyBeat& list = OpenList();
    ASSERT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(ActiveRows(), 3u);
    const std::vector<std::pair<std::string, std::string>> labels = {
        {"first", "00 min 31s"}, {"second", "01 min 05s"}, {"third", "02 min 00s"}};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // IDOfGbSound is the row's position (0, 1, 2), while MusicId is the record's own id, 4 for
        // the first row. Mixing them up would play or delete the wrong beat.
        EXPECT_EQ(Row(i).IDOfGbSound, static_cast<int>(i));
        EXPECT_EQ(Row(i)._txtNameSound->GetText(), labels[i].first);
        EXPECT_EQ(Row(i)._txtTimeSound->GetText(), labels[i].second);
    }
    EXPECT_EQ(Row(0).MusicId(), 4);
    EXPECT_EQ(Row(0)._iconTheme->GetSprite().texture, list._listeIconTheme.at(2).texture);
    // Themes 99 and -1 lie outside the icon list on either side, and both fall back to icon 0.
    EXPECT_EQ(Row(1)._iconTheme->GetSprite().texture, list._listeIconTheme.at(0).texture);
    EXPECT_EQ(Row(2)._iconTheme->GetSprite().texture, list._listeIconTheme.at(0).texture);

    // Showing again rebuilds from the file, not on top of the old rows.
    list.Show();
    // One frame lets the replaced rows go; without it the child count below could still include
    // them.
    StepFrames(1);
    EXPECT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(List()._contentScrollView->ChildCount(), 3u);
}

TEST_F(MyBeatsTest, AnUnreadableCatalogueShowsNoRowsAndLogsTheError) {
    // A good record is shown first, so the empty list further down proves that old rows are
    // cleared when loading fails.
    ASSERT_TRUE(DataJson().AddPlayer(0, "was fine", 0, 30s));
    OpenList();
    ASSERT_EQ(List().Rows().size(), 1u);

    // This is well-formed JSON whose time is not a time, so it is the record that fails, not the
    // parsing.
    const std::string bad = "[{\"playerId\": 1, \"TotalTime\": \"later\"}]";
    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(DataDir() / DataJson::FileName, bad));
    engine::LogCapture log;
    List().Hide(false);
    OpenList();
    EXPECT_TRUE(List().Rows().empty());
    EXPECT_EQ(ActiveRows(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to load data: "));
    // Only a save moves the file aside; looking at the list leaves it alone.
    EXPECT_EQ(engine::FileSystem::ReadAll(DataDir() / DataJson::FileName).Value(), bad);
}

TEST_F(MyBeatsTest, PlayingLoadsTheWavFillsAndHandsTheMusicBackAtTheEnd) {
    AddBeat(0, "short", 0, 1.0);
    OpenList();
    ASSERT_TRUE(music->IsPlaying());
    TapPlay(0);
    // The row counts as playing from the tap on, before the file has been decoded.
    EXPECT_TRUE(Row(0).IsPlaying());
    EXPECT_FALSE(ShowsPlay(0));
    EXPECT_EQ(Row(0).WavFilePath(), (DataDir() / "GameAudio.wav_0").string());
    WaitForBeat(0);
    EXPECT_FLOAT_EQ(Row(0).TotalTime(), 1.0f);
    ASSERT_NE(Source().Clip(), nullptr);
    EXPECT_EQ(Source().Clip()->Channels(), 2);
    // 0.6 s is long enough for the fade and still short of the beat's 1.0 s, so the fill must not
    // have been reset yet.
    StepSeconds(0.6);  // the music fades out
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_GT(Row(0)._imageFill->FillAmount(), 0.0f);

    // This brings the total to at least 1.6 s, past the end of the 1.0 s beat.
    StepSeconds(1.0);
    EXPECT_FALSE(Row(0).IsPlaying());
    EXPECT_TRUE(ShowsPlay(0));
    EXPECT_FLOAT_EQ(Row(0)._imageFill->FillAmount(), 0.0f);
    EXPECT_TRUE(music->IsPlaying());
}

// Thirty beats: only the rows in the scroll view are drawn and tapped; scrolling to the end
// brings the last one in, and it plays.
TEST_F(MyBeatsTest, ARowScrolledIntoViewIsDrawnAndPlays) {
    constexpr int Count = 30;
    // The first 29 beats are records without WAV files, which is enough because they are never
    // played. The last one gets a file as well.
    for (int i = 0; i + 1 < Count; ++i) {
        ASSERT_TRUE(DataJson().AddPlayer(i, "beat " + std::to_string(i), 0, 20s));
    }
    AddBeat(Count - 1, "beat " + std::to_string(Count - 1), 1, 1.0);
    OpenList();
    ASSERT_EQ(List().Rows().size(), static_cast<std::size_t>(Count));
    auto drawnTexts = [] {
        std::vector<std::string> texts;
        for (const engine::TextCommand& text : engine::UiSystem::Current()->FrameList().Texts()) {
            texts.push_back(text.text);
        }
        return texts;
    };
    // Whole strings are compared, so "beat 2" would not pass for "beat 29".
    auto drawn = [&](const std::string& name) {
        const auto texts = drawnTexts();
        return std::find(texts.begin(), texts.end(), name) != texts.end();
    };
    EXPECT_TRUE(drawn("beat 0"));
    EXPECT_FALSE(drawn("beat 29"));
    TapPlay(Count - 1);  // below the screen: nothing there to tap
    EXPECT_FALSE(Row(Count - 1).IsPlaying());

    // The ScrollRect sits two levels above the content, so a change to that nesting breaks this
    // lookup.
    engine::GameObject& scroll = *List()._contentScrollView->GetParent()->GetParent();
    // Position 0 is the bottom of the list. The new position shows in the drawn texts after the
    // next frame.
    scroll.GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(0.0f);
    StepFrames(1);
    EXPECT_FALSE(drawn("beat 0"));
    EXPECT_TRUE(drawn("beat 29"));
    TapPlay(Count - 1);
    EXPECT_TRUE(Row(Count - 1).IsPlaying());
    WaitForBeat(Count - 1);
}

TEST_F(MyBeatsTest, OnlyOneRowPlaysAndPausingBringsTheMusicBackAtOnce) {
    // At 20 s neither beat can end by itself during the test, so each stop seen below comes from a
    // tap.
    AddBeat(0, "a", 0, 20.0);
    AddBeat(1, "b", 1, 20.0);
    OpenList();
    TapPlay(0);
    WaitForBeat(0);
    const auto clipA = Source().Clip();
    StepSeconds(1.0);

    TapPlay(1);
    // The wait looks at row 1's own fill, so sound left over from row 0 cannot satisfy it.
    WaitForBeat(1);
    EXPECT_NE(Source().Clip(), clipA);
    EXPECT_FALSE(Row(0).IsPlaying());
    EXPECT_TRUE(ShowsPlay(0));
    EXPECT_FLOAT_EQ(Row(0)._imageFill->FillAmount(), 0.0f);
    EXPECT_TRUE(Row(1).IsPlaying());
    StepSeconds(0.6);
    EXPECT_FALSE(music->IsPlaying());

    TapPlay(1);
    EXPECT_FALSE(Source().IsPlaying());
    // No time is stepped after the tap: the music fades out for a beat but is back at once on a
    // pause.
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(ShowsPlay(1));
    EXPECT_FLOAT_EQ(Row(1)._imageFill->FillAmount(), 0.0f);
}

TEST_F(MyBeatsTest, MissingOrBrokenFilesAreLoggedAndPlayNothing) {
    ASSERT_TRUE(DataJson().AddPlayer(0, "gone", 0, 30s));
    ASSERT_TRUE(DataJson().AddPlayer(1, "broken", 0, 30s));
    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(WavPath(1), "RIFF but not really"));
    OpenList();
    engine::LogCapture log;
    // A missing file is noticed at the tap, so the row never enters its playing state. The broken
    // one below exists and fails later, while it is being decoded.
    TapPlay(0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File not found: " + WavPath(0).string()));
    EXPECT_FALSE(Row(0).IsPlaying());
    EXPECT_TRUE(ShowsPlay(0));

    TapPlay(1);
    StepFrames(20);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to load audio file: "));
    EXPECT_FALSE(Source().IsPlaying());
    // The row keeps its pause image until it is tapped again.
    EXPECT_TRUE(Row(1).IsPlaying());
    EXPECT_FALSE(ShowsPlay(1));
}

TEST_F(MyBeatsTest, DeletingAsksFirstThenRemovesTheRecordAndTheFile) {
    AddBeat(0, "keep", 0, 1.0);
    AddBeat(1, "drop", 0, 1.0);
    OpenList();
    auto& dialog = KivoPanel::GetPanel<PanelMessAttentionDeleteSound>();

    TapObject(Row(1)._btnDeleteSound->GetGameObject());
    StepSeconds(0.5);
    EXPECT_TRUE(dialog.IsShowing());
    EXPECT_EQ(dialog.idOfSoundWantDelete, 1);
    // Leaving by this button must change nothing, so both records are still counted afterwards.
    TapObject(dialog._btnExit->GetGameObject());
    StepSeconds(0.5);
    EXPECT_FALSE(dialog.IsShowing());
    EXPECT_EQ(Catalogue().size(), 2u);

    TapObject(Row(1)._btnDeleteSound->GetGameObject());
    StepSeconds(0.5);
    TapObject(dialog._btnDelete->GetGameObject());
    StepSeconds(0.5);
    EXPECT_FALSE(dialog.IsShowing());
    // The 1s here is the 1.0 that AddBeat turned into the catalogue's time type. The comparison
    // covers the whole record, so the kept beat must be untouched.
    EXPECT_EQ(Catalogue(), (std::vector<PlayerData>{{0, "keep", 0, 1s}}));
    EXPECT_FALSE(std::filesystem::exists(WavPath(1)));
    EXPECT_TRUE(std::filesystem::exists(WavPath(0)));
    EXPECT_TRUE(List().IsShowing());
    ASSERT_EQ(List().Rows().size(), 1u);
    EXPECT_EQ(ActiveRows(), 1u);
    EXPECT_EQ(Row(0)._txtNameSound->GetText(), "keep");

    // The only beat left: an empty array, not a deleted file.
    TapObject(Row(0)._btnDeleteSound->GetGameObject());
    StepSeconds(0.5);
    TapObject(dialog._btnDelete->GetGameObject());
    StepSeconds(0.5);
    EXPECT_TRUE(List().Rows().empty());
    EXPECT_EQ(engine::FileSystem::ReadAll(DataDir() / DataJson::FileName).Value(), "[]");
    EXPECT_FALSE(std::filesystem::exists(WavPath(0)));
}

TEST_F(MyBeatsTest, LeavingStopsTheBeatForGood) {
    AddBeat(0, "long", 0, 3.0);
    OpenList();
    TapPlay(0);
    WaitForBeat(0);
    TapObject(List()._btnBack->GetGameObject());
    StepSeconds(0.5);
    EXPECT_EQ(ads->LastAdUnitPosition(), "Back_MyBeat");
    EXPECT_FALSE(List().IsShowing());
    EXPECT_TRUE(KivoPanel::GetPanel<PanelMode>().IsShowing());
    EXPECT_FALSE(Source().IsPlaying());

    // Into a game, which stops the menu music: the hidden row must not restart it when its
    // beat would have ended.
    game->Show();
    // 4 s is more than the whole 3 s beat, so its end falls within this step wherever playback was
    // when the player left.
    StepSeconds(4.0);
    EXPECT_FALSE(music->IsPlaying());
}

}  // namespace
