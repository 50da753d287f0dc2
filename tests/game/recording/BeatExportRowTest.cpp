/*
 * Drives the share button of a beat row through the list panel and checks what the player is left
 * with: the MP3 in the music folder, the progress bar and the toast. The fixture points
 * XDG_MUSIC_DIR into the test's own data folder, and OpenRow stores a record with its WAV before
 * it shows the list. A tap leaves a BeatExportWorker on the row's object. The tests then step
 * frames until it stops running, or destroy the row to see how an unfinished export ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/recording/BeatExportWorker.h"
#include "game/recording/GbSoundMusicBeat.h"
#include "game/recording/PanelListMyBeat.h"
#include "tests/game/recording/RecordUiTestKit.h"

namespace {

using Kivo::Runtime::KivoPanel;
using namespace std::chrono_literals;

class BeatExportRowTest : public kivo::test::RecordUiTest {
  protected:
    BeatExportRowTest() {
        const char* old = std::getenv("XDG_MUSIC_DIR");
        // Copied into a string before setenv runs, because the pointer from getenv may no longer
        // be valid once the environment changes.
        _oldMusic = old ? std::optional<std::string>(old) : std::nullopt;
        musicFolder = DataDir() / "music";
        ::setenv("XDG_MUSIC_DIR", musicFolder.c_str(), 1);
    }
    ~BeatExportRowTest() override {
        // The environment belongs to the whole process, so the next test would inherit this
        // folder. An empty optional means the variable was not set at all, which is not the same
        // as set to an empty text.
        if (_oldMusic) {
            ::setenv("XDG_MUSIC_DIR", _oldMusic->c_str(), 1);
        } else {
            ::unsetenv("XDG_MUSIC_DIR");
        }
    }

    GbSoundMusicBeat& OpenRow(const std::string& name, double seconds) {
        EXPECT_TRUE(DataJson().AddPlayer(5, name, 0,
                                         std::chrono::duration_cast<PlayerData::TimeSpan>(
                                             std::chrono::duration<double>(seconds))));
        WriteBeatWav(5, seconds);
        // The record and its WAV are stored before Show, so the list finds the beat when it builds
        // its rows.
        auto& list = KivoPanel::GetPanel<PanelListMyBeat>();
        list.Show();
        StepSeconds(0.5);
        return *list.Rows().at(0);
    }
    // Frames until the row's export is done; the encoding runs on its own thread, in real time.
    void WaitForExport(BeatExportWorker& worker) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        // The limit is in real time, so an encoder that hangs fails the test after 30 s instead of
        // blocking the run.
        while (worker.IsRunning() && std::chrono::steady_clock::now() < giveUp) {
            StepFrames(1);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_FALSE(worker.IsRunning());
    }
    static bool BarShown(BeatExportWorker& worker) {
        return worker._barExport && worker._barExport->GetGameObject().ActiveInHierarchy();
    }

    std::filesystem::path musicFolder;

  private:
    std::optional<std::string> _oldMusic;
};

TEST_F(BeatExportRowTest, ShareWritesAnMp3IntoTheMusicFolderWithABarThenAToast) {
    GbSoundMusicBeat& row = OpenRow("Night drive", 20.0);
    ASSERT_TRUE(row._btnShareSound);
    TapObject(row._btnShareSound->GetGameObject());
    auto* worker = row.GetGameObject().GetComponent<BeatExportWorker>();
    ASSERT_NE(worker, nullptr);
    EXPECT_TRUE(worker->IsRunning());
    EXPECT_TRUE(BarShown(*worker));
    // A second tap while it runs starts nothing more.
    TapObject(row._btnShareSound->GetGameObject());
    WaitForExport(*worker);

    const std::filesystem::path file = musicFolder / "Kivo Beats" / "Night drive.mp3";
    ASSERT_TRUE(worker->LastFile());
    EXPECT_EQ(*worker->LastFile(), file);
    EXPECT_TRUE(engine::FileSystem::Exists(file));
    // Counts the entries of the folder: exactly one means that the second tap made no numbered
    // copy and that no temporary was left beside the MP3.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_FALSE(BarShown(*worker));
    const auto toasts = engine::Application::Toasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back(), "Exported \"Night drive.mp3\" to " + file.parent_path().string());
}

TEST_F(BeatExportRowTest, AFailedShareSaysWhyAndWritesNothing) {
    // A file where the folder should be.
    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(musicFolder, "not a folder"));
    GbSoundMusicBeat& row = OpenRow("Night drive", 1.0);
    TapObject(row._btnShareSound->GetGameObject());
    auto* worker = row.GetGameObject().GetComponent<BeatExportWorker>();
    ASSERT_NE(worker, nullptr);
    WaitForExport(*worker);
    EXPECT_FALSE(worker->LastFile());
    const auto toasts = engine::Application::Toasts();
    ASSERT_FALSE(toasts.empty());
    EXPECT_TRUE(toasts.back().starts_with("Export failed: ")) << toasts.back();
    // The file in the way still has its bytes, so the export did not replace it to make room for
    // its folder.
    EXPECT_EQ(engine::FileSystem::ReadAll(musicFolder).Value(), "not a folder");
}

TEST_F(BeatExportRowTest, ARowThatGoesMidExportStillSaysHowItEndedAndLeavesNoHalfFile) {
    // A minute of sound gives the encoder enough work that the row is likely to go while it still
    // runs.
    GbSoundMusicBeat& row = OpenRow("Night drive", 60.0);
    TapObject(row._btnShareSound->GetGameObject());
    engine::Object::DestroyImmediate(row.GetGameObject());
    // No frame is stepped after the row is destroyed, so the closing toast must have been issued
    // during the destruction itself.
    const auto toasts = engine::Application::Toasts();
    ASSERT_FALSE(toasts.empty());
    const std::filesystem::path folder = musicFolder / "Kivo Beats";
    // Either it was stopped in time or it had just finished: never a file without a word.
    if (toasts.back() == "Export failed: the export was cancelled.") {
        // The folder may already have been made when the cancel arrived, so a missing folder and
        // an empty one are both accepted.
        EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
    } else {
        EXPECT_EQ(toasts.back(), "Exported \"Night drive.mp3\" to " + folder.string());
        EXPECT_TRUE(engine::FileSystem::Exists(folder / "Night drive.mp3"));
    }
}

}  // namespace
