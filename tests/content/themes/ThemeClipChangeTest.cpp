// Performers that change clip at a loop start (two states, half clips) must hand over on the
// boundary sample: a saved beat of such a stage never drops out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/layouts/ThemeStages.h"
#include "content/sounds/SoundResources.h"
#include "content/sounds/ThemeClips.h"
#include "content/synth/BuiltInThemes.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/PanelTemplates.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using content::synth::ThemeMode;

constexpr std::size_t MaxZeroRun = 16;

// Longest run of frames of exact zeros in interleaved `samples`, and where it begins.
struct ZeroRun {
    std::size_t length = 0;
    std::size_t at = 0;
};

ZeroRun LongestZeroRun(const std::vector<float>& samples, int channels = 1) {
    ZeroRun longest;
    std::size_t run = 0;
    const auto step = static_cast<std::size_t>(channels);
    for (std::size_t frame = 0; frame * step < samples.size(); ++frame) {
        const auto first = samples.begin() + static_cast<long>(frame * step);
        const bool silent = std::all_of(first, first + channels, [](float v) { return v == 0.0f; });
        run = silent ? run + 1 : 0;
        if (run > longest.length) {
            longest = {run, frame + 1 - run};
        }
    }
    return longest;
}

class ClipChangeStage : public kivo::test::StageTest, public ::testing::WithParamInterface<int> {
  protected:
    ClipChangeStage() {
        Kivo::Runtime::KivoPanel::parent = canvasObject->GetTransform();
        RegisterScreenTemplates();
        content::sounds::RegisterSoundResources();
        content::layouts::FillThemeLists(*game);
        game->transSpawnTheme = canvasObject->GetTransform();
    }

    ThemeManager& Play(int index) {
        UserData::ModeCurrentPlay = ModePlay::Normal;
        clips = content::sounds::ClipsForTheme(ThemeMode::Normal, index);
        for (int id = 0; id < static_cast<int>(clips->sounds.size()); ++id) {
            UserData::SetUnlockItem(index, id);
            UserData::SetUnlockSlotAds(1, index, id);
        }
        UserData::SetUnlockSlotAds(0, index, 0);
        StepFrames(1);
        game->PlayTheme(index);
        StepFrames(2);
        ThemeManager* stage = GameManager::CurrentThemes.Get();
        if (!stage) {
            throw std::runtime_error("no live stage");
        }
        return *stage;
    }

    // Sounds that change clip from one loop to the next (several states or a half clip) and
    // have no silence of their own, so any silence in their mix is the mixer's.
    [[nodiscard]] std::vector<int> ChangingSounds() const {
        std::vector<int> ids;
        for (const auto& sound : clips->sounds) {
            const bool changes = sound.clips.size() > 1 || sound.halfClip;
            const bool neverSilent = std::all_of(
                sound.clips.begin(), sound.clips.end(), [](const engine::AudioClipPtr& clip) {
                    return LongestZeroRun(clip->Data(), clip->Channels()).length <= MaxZeroRun;
                });
            if (changes && neverSilent) {
                ids.push_back(sound.id);
            }
        }
        return ids;
    }

    content::sounds::ThemeClipsPtr clips;
};

// Lantern (two states) and marble (half clips).
TEST_P(ClipChangeStage, RecordedMixHasNoDropOutAtClipChanges) {
    ThemeManager& stage = Play(GetParam());
    const std::vector<int> changing = ChangingSounds();
    ASSERT_FALSE(changing.empty()) << clips->themeName << " has no sound that changes clip";
    const std::size_t placed = std::min<std::size_t>(3, changing.size());
    for (std::size_t k = 0; k < placed; ++k) {
        Slot(stage, static_cast<int>(k)).SetSound(changing[k], &Button(stage, changing[k]));
    }
    // Every placed sound is on from the first loop start, a frame after the first drop.
    StepFrames(2);
    const std::size_t from = capture->Samples().size();
    StepSeconds(4.0 * stage.timeLoop + 0.1);
    const std::vector<float> all = capture->Samples();
    const std::vector<float> mix(all.begin() + static_cast<long>(from), all.end());
    ASSERT_GT(mix.size(), static_cast<std::size_t>(4.0 * stage.timeLoop * Rate));

    const ZeroRun longest = LongestZeroRun(mix);
    EXPECT_LE(longest.length, MaxZeroRun)
        << clips->themeName << ": " << longest.length << " silent samples from output sample "
        << capture->firstSample + static_cast<long>(from + longest.at);
}

INSTANTIATE_TEST_SUITE_P(TwoStateThemes, ClipChangeStage, ::testing::Values(3, 4),
                         [](const ::testing::TestParamInfo<int>& theme) {
                             return content::synth::ThemeNames(ThemeMode::Normal)
                                 .at(static_cast<std::size_t>(theme.param));
                         });

}  // namespace
