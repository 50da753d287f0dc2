// A stage opened straight away gets its clips and art from a worker started ahead of it: the
// stage built from them is the usual one, and a theme that cannot be read fails at the build,
// with the reader's own error, as it would without the head start.
#include <gtest/gtest.h>

#include "content/art/ThemeArt.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/ThemeClips.h"
#include "content/synth/ThemeSpecLoader.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiImage.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using content::synth::ThemeMode;

class ThemeStagePrefetch : public kivo::test::StageTest {};

TEST_F(ThemeStagePrefetch, AStageStartedAheadIsBuiltFromTheCachedClipsAndKeepsItsArt) {
    content::layouts::PrefetchThemeStage(ThemeMode::Normal, 0);
    // A second call while the first is on its way starts nothing more.
    content::layouts::PrefetchThemeStage(ThemeMode::Normal, 0);
    engine::GameObject& root =
        content::layouts::BuildThemeStage(ThemeMode::Normal, 0, &canvasObject->GetTransform());
    const auto clips = content::sounds::ClipsForTheme(ThemeMode::Normal, 0);
    const auto art = content::layouts::ArtForTheme(ThemeMode::Normal, 0, *clips);
    ASSERT_EQ(art->sounds.size(), clips->sounds.size());
    EXPECT_EQ(content::layouts::ArtForTheme(ThemeMode::Normal, 0, *clips), art);
    // The background is the theme's own, drawn as it would be without the head start.
    engine::GameObject* background = root.Find("Background");
    ASSERT_NE(background, nullptr);
    const engine::Sprite& shown = background->GetComponent<engine::UiImage>()->GetSprite();
    EXPECT_EQ(shown.texture.Name(), art->ui.background.texture.Name());
    EXPECT_EQ(
        shown.texture.GetImage().Hash(),
        content::art::DrawThemeOwnArt(clips->themeName)->ui.background.texture.GetImage().Hash());
}

TEST_F(ThemeStagePrefetch, AThemeThatCannotBeReadFailsWhenItsStageIsBuilt) {
    content::layouts::PrefetchThemeStage(ThemeMode::Normal, 999);
    EXPECT_THROW((void)content::layouts::BuildThemeStage(ThemeMode::Normal, 999,
                                                         &canvasObject->GetTransform()),
                 content::synth::ThemeDataError);
    // Nothing was kept for it: the next try fails the same way.
    EXPECT_THROW((void)content::layouts::BuildThemeStage(ThemeMode::Normal, 999,
                                                         &canvasObject->GetTransform()),
                 content::synth::ThemeDataError);
}

}  // namespace
