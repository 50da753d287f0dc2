/*
 * Checks the clips that built-in themes hand to the engine against the theme spec and against a
 * separate synthesis, then checks the caching around them. A request through ClipsForTheme is
 * answered from memory if the theme was built before, then from the disk entry when a cache folder
 * is set, and otherwise by synthesis. The memory cache and the folder setting are global state
 * shared by the tests, so the fixtures drop the clips in TearDown and the disk fixture also resets
 * the folder. Within a test, DropThemeClips stands for a restart: what comes back afterwards was
 * read from disk or built anew.
 */
#include "content/sounds/ThemeClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSoundCache.h"
#include "content/synth/ThemeSpecLoader.h"
#include "content/synth/ThemeSynth.h"
#include "engine/platform/Debug.h"
#include "tests/support/TempDir.h"

namespace content::sounds {
namespace {

using synth::ThemeMode;

// The name is both the expected theme name and the suffix of the generated test, so it may hold
// only letters, digits and underscores and must be unique.
struct ThemeCase {
    ThemeMode mode;
    int index;
    const char* name;
};

class ThemeClipsLength : public ::testing::TestWithParam<ThemeCase> {
  protected:
    void TearDown() override { DropThemeClips(); }
};

// Lengths come from the theme file, not from the synthesized bank, so a clip cut or padded on
// the way into the engine shows.
TEST_P(ThemeClipsLength, EverySoundHasItsClipsAtExactlyTheLoopOrItsOwnPeriod) {
    const ThemeCase& c = GetParam();
    const synth::ThemeSoundSpec spec = synth::LoadBuiltInThemeSoundSpec(c.mode, c.index);
    const ThemeClipsPtr theme = ClipsForTheme(c.mode, c.index);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->themeName, c.name);
    EXPECT_EQ(theme->mode, c.mode);
    EXPECT_EQ(theme->index, c.index);
    // Four beats to the bar, rounded to a whole frame: 2 bars at 120 BPM give 2 * 4 * 60 * 48000 /
    // 120 = 192000 frames.
    const std::int64_t loop = std::llround(spec.bars * 4 * 60.0 * 48000.0 / spec.bpm);
    EXPECT_EQ(theme->loopFrames, loop);
    EXPECT_NEAR(theme->loopSeconds, static_cast<double>(loop) / 48000.0, 1e-9);
    ASSERT_EQ(theme->sounds.size(), spec.sounds.size());

    bool sawSpecial = false;
    for (std::size_t i = 0; i < spec.sounds.size(); ++i) {
        const synth::SoundRecipe& recipe = spec.sounds[i];
        const SoundClips& sound = theme->sounds[i];
        SCOPED_TRACE(recipe.name);
        EXPECT_EQ(sound.id, static_cast<int>(i));
        // Ids equal positions, and Find must return the element inside the theme itself, not a
        // copy.
        EXPECT_EQ(theme->Find(static_cast<int>(i)), &sound);
        EXPECT_EQ(sound.name, recipe.name);
        EXPECT_EQ(sound.halfClip, recipe.halfClip);
        // A halfClip sound spans two loops, but a period of its own, when set, replaces this
        // length altogether.
        std::int64_t frames = loop * (recipe.halfClip ? 2 : 1);
        if (recipe.periodBars > 0) {
            // With a loop of 192000 frames over 2 bars, a 3-bar period gives 96000 * 3 = 288000
            // frames, or 6 seconds. Such a clip need not fit the loop evenly.
            frames = loop / spec.bars * recipe.periodBars;
            EXPECT_NEAR(sound.periodSeconds, static_cast<double>(frames) / 48000.0, 1e-9);
        }
        sawSpecial = sawSpecial || sound.IsLoopSpecial();
        // The main recipe gives one clip and each variation one more, all of the same length.
        ASSERT_EQ(sound.clips.size(), 1 + recipe.variations.size());
        for (const engine::AudioClipPtr& clip : sound.clips) {
            ASSERT_TRUE(clip);
            // Samples() counts per channel, so it is compared with frames and not with twice that
            // for stereo.
            EXPECT_EQ(clip->Samples(), frames);
            EXPECT_EQ(clip->Channels(), 2);
            EXPECT_EQ(clip->Frequency(), 48000);
        }
    }
    // Both chosen themes have special loops; the table would prove less without them.
    EXPECT_TRUE(sawSpecial);
    // The ids just outside both ends of the list give null rather than a neighbouring sound.
    EXPECT_EQ(theme->Find(-1), nullptr);
    EXPECT_EQ(theme->Find(static_cast<int>(theme->sounds.size())), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIn, ThemeClipsLength,
    ::testing::Values(ThemeCase{ThemeMode::Normal, 4, "marble"},   // two-loop clips
                      ThemeCase{ThemeMode::Dj, 5, "DJ_Glacier"}),  // own periods
    [](const ::testing::TestParamInfo<ThemeCase>& param) { return std::string(param.param.name); });

class ThemeClipsCache : public ::testing::Test {
  protected:
    void TearDown() override { DropThemeClips(); }
};

TEST_F(ThemeClipsCache, ClipsCarryTheSynthesizedSamplesUnderTheirSoundsNames) {
    // This bank is synthesized separately from the theme below, so the exact comparison also needs
    // synthesis to be deterministic.
    synth::ThemeSoundBank bank =
        synth::BuildThemeSounds(synth::LoadBuiltInThemeSoundSpec(ThemeMode::Dj, 5));
    const ThemeClipsPtr theme = ClipsForTheme(ThemeMode::Dj, 5);
    ASSERT_EQ(theme->sounds.size(), bank.sounds.size());
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < bank.sounds.size(); ++i) {
        const synth::SynthSound& expected = bank.sounds[i];
        const SoundClips& sound = theme->sounds[i];
        ASSERT_EQ(sound.clips.size(), expected.clips.size());
        EXPECT_EQ(sound.family, expected.family);
        for (std::size_t k = 0; k < expected.clips.size(); ++k) {
            SCOPED_TRACE(expected.name + " clip " + std::to_string(k));
            // Exact: the clip is the bank's buffer, moved.
            EXPECT_TRUE(sound.clips[k]->Data() == expected.clips[k].samples);
            // The number is added only when a sound has several clips, and it counts from zero: a
            // lone clip has no suffix, while two clips end in #0 and #1.
            std::string name = "DJ_Glacier/" + expected.name;
            if (expected.clips.size() > 1) {
                name += "#" + std::to_string(k);
            }
            EXPECT_EQ(sound.clips[k]->Name(), name);
            // Only sample data counts towards the size: a stereo clip of 192000 frames holds
            // 384000 floats, or 1536000 bytes.
            bytes += expected.clips[k].samples.size() * sizeof(float);
        }
    }
    EXPECT_EQ(theme->Bytes(), bytes);
    EXPECT_EQ(bank.Bytes(), bytes);
    EXPECT_FLOAT_EQ(theme->stageGain, bank.stageGain);
}

TEST_F(ThemeClipsCache, ASecondBuildReusesTheClipsUntilTheCacheIsDropped) {
    // Holds only if earlier tests in the same process left nothing in memory, which the TearDown
    // calls see to.
    EXPECT_FALSE(IsThemeCached(ThemeMode::Normal, 4));
    const ThemeClipsPtr first = ClipsForTheme(ThemeMode::Normal, 4);
    EXPECT_TRUE(IsThemeCached(ThemeMode::Normal, 4));
    EXPECT_FALSE(IsThemeCached(ThemeMode::Dj, 4));  // the mode is part of the key
    const ThemeClipsPtr again = ClipsForTheme(ThemeMode::Normal, 4);
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(again->sounds[0].clips[0].get(), first->sounds[0].clips[0].get());

    const engine::AudioClipPtr held = first->sounds[0].clips[0];
    // A copy of the samples, so the later comparisons don't depend on the clip's own buffer
    // surviving the drop.
    const std::vector<float> heldSamples = held->Data();
    DropThemeClips();
    EXPECT_FALSE(IsThemeCached(ThemeMode::Normal, 4));
    // A stage still playing keeps its clips.
    EXPECT_EQ(held->Data(), heldSamples);
    const ThemeClipsPtr rebuilt = ClipsForTheme(ThemeMode::Normal, 4);
    // The old theme is still held by first, so its address cannot be reused and a different
    // pointer proves a new build.
    EXPECT_NE(rebuilt.get(), first.get());
    EXPECT_EQ(rebuilt->sounds[0].clips[0]->Data(), heldSamples);
}

TEST_F(ThemeClipsCache, ConcurrentFirstCallsShareOneBuild) {
    constexpr int Threads = 4;
    // Sized before the threads start, so each writes its own element without a lock and nothing
    // reallocates; the results are read only after the joins.
    std::vector<ThemeClipsPtr> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // The counter is captured by value because the loop changes it while threads run. Threads
        // 0 and 2 ask for theme 5, threads 1 and 3 for theme 3.
        threads.emplace_back([&results, t] {
            // Two threads on another theme at the same time must not get in the way.
            const bool other = t % 2 == 1;
            results[t] = other ? ClipsForTheme(ThemeMode::Dj, 3) : ClipsForTheme(ThemeMode::Dj, 5);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(results[0].get(), results[2].get());
    EXPECT_EQ(results[1].get(), results[3].get());
    EXPECT_EQ(results[0]->themeName, "DJ_Glacier");
    EXPECT_EQ(results[1]->themeName, "DJ_Marble");
    EXPECT_EQ(ClipsForTheme(ThemeMode::Dj, 5).get(), results[0].get());
}

TEST_F(ThemeClipsCache, AnUnknownThemeThrowsAndIsNotRemembered) {
    for (int index : {-1, 99}) {
        SCOPED_TRACE(index);
        EXPECT_THROW((void)ClipsForTheme(ThemeMode::Normal, index), synth::ThemeDataError);
        // Checked between the two failing calls, so a failed build that left an entry behind would
        // show here.
        EXPECT_FALSE(IsThemeCached(ThemeMode::Normal, index));
        // Asking again fails again instead of handing out a stale entry.
        EXPECT_THROW((void)ClipsForTheme(ThemeMode::Normal, index), synth::ThemeDataError);
    }
}

// The disk cache between runs: a run is a DropThemeClips away from the next one.
class ThemeClipsDiskCache : public ::testing::Test {
  protected:
    // Nothing here creates the "cache" folder, so storing the first entry has to.
    void SetUp() override { SetThemeSoundCacheFolder(_dir.Path() / "cache"); }
    void TearDown() override {
        DropThemeClips();
        // Runs before _dir is destroyed, so the setting doesn't outlive the temporary folder.
        SetThemeSoundCacheFolder({});
    }
    [[nodiscard]] std::filesystem::path Entry() const {
        // Must name the same folder as SetUp and the theme that the tests request as DJ index 5.
        return synth::ThemeSoundCache(_dir.Path() / "cache").EntryPath(ThemeMode::Dj, "DJ_Glacier");
    }

    kivo::test::TempDir _dir;
};

// Gains and periods are compared exactly, so the trip through the disk must not round them. A
// failed ASSERT leaves only this helper; the calling test goes on.
void ExpectSameClips(const ThemeClips& got, const ThemeClips& want) {
    EXPECT_EQ(got.stageGain, want.stageGain);
    EXPECT_EQ(got.loopFrames, want.loopFrames);
    ASSERT_EQ(got.sounds.size(), want.sounds.size());
    for (std::size_t i = 0; i < want.sounds.size(); ++i) {
        ASSERT_EQ(got.sounds[i].clips.size(), want.sounds[i].clips.size());
        EXPECT_EQ(got.sounds[i].name, want.sounds[i].name);
        EXPECT_EQ(got.sounds[i].periodSeconds, want.sounds[i].periodSeconds);
        for (std::size_t k = 0; k < want.sounds[i].clips.size(); ++k) {
            EXPECT_EQ(got.sounds[i].clips[k]->Name(), want.sounds[i].clips[k]->Name());
            // Compared inside EXPECT_TRUE so that a mismatch names the clip instead of printing
            // whole sample buffers.
            EXPECT_TRUE(got.sounds[i].clips[k]->Data() == want.sounds[i].clips[k]->Data())
                << want.sounds[i].name << " clip " << k;
        }
    }
}

TEST_F(ThemeClipsDiskCache, AWarmStartGivesTheSynthesizedClipsBitForBit) {
    const ThemeClipsPtr fresh = ClipsForTheme(ThemeMode::Dj, 5);
    EXPECT_FALSE(fresh->fromDiskCache);
    // The entry is written behind the build's back, from the clips themselves.
    FinishSoundCacheWrites();
    ASSERT_TRUE(std::filesystem::exists(Entry()));
    // Without this the next request would be answered from memory and the disk entry would never
    // be read.
    DropThemeClips();

    const ThemeClipsPtr warm = ClipsForTheme(ThemeMode::Dj, 5);
    EXPECT_TRUE(warm->fromDiskCache);
    ExpectSameClips(*warm, *fresh);
}

TEST_F(ThemeClipsDiskCache, ADamagedEntryIsSynthesizedAgainSaidOnceAndReplaced) {
    const ThemeClipsPtr fresh = ClipsForTheme(ThemeMode::Dj, 5);
    // The entry is edited right after this without FinishSoundCacheWrites, so the test relies on
    // the file being complete once the drop returns.
    DropThemeClips();
    {
        // Opening for both reading and writing keeps the existing content, and the put overwrites
        // one byte 1000 from the end. The file size stays the same, so only the content gives the
        // damage away. The inner scope closes the file before it is read again.
        std::fstream file(Entry(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(-1000, std::ios::end);
        file.put('\x7f');
    }
    engine::LogCapture log;
    const ThemeClipsPtr rebuilt = ClipsForTheme(ThemeMode::Dj, 5);
    EXPECT_FALSE(rebuilt->fromDiskCache);
    ExpectSameClips(*rebuilt, *fresh);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "checksum"), 1u);
    DropThemeClips();

    const ThemeClipsPtr warm = ClipsForTheme(ThemeMode::Dj, 5);
    EXPECT_TRUE(warm->fromDiskCache);
    // The capture has been running since before the rebuild, so the warm read of the replaced
    // entry must add no second warning.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 1u);
}

// The path the interface sounds and the onboarding demo take: built once, then read back.
TEST_F(ThemeClipsDiskCache, CachedClipsAreBuiltOnceAndThenReadFromTheEntry) {
    int builds = 0;
    const auto build = [&builds] {
        ++builds;
        synth::ThemeSoundBank bank;
        bank.themeName = "extra";
        synth::SynthSound& sound = bank.sounds.emplace_back();
        sound.name = "blip";
        sound.clips.push_back(synth::SynthClip{std::vector<float>{0.5f, -0.25f, 0.125f, 1.0f}});
        return bank;
    };
    const ThemeClipsPtr first = CachedClips(ThemeMode::Normal, "extra", 7, build);
    // No drop in between, yet the result must come from disk: this path does not answer from
    // memory as ClipsForTheme does.
    const ThemeClipsPtr second = CachedClips(ThemeMode::Normal, "extra", 7, build);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(first->fromDiskCache);
    EXPECT_TRUE(second->fromDiskCache);
    EXPECT_EQ(second->sounds.at(0).clips.at(0)->Data(), first->sounds.at(0).clips.at(0)->Data());
    // Another key (a new synthesis) builds again.
    EXPECT_FALSE(CachedClips(ThemeMode::Normal, "extra", 8, build)->fromDiskCache);
    EXPECT_EQ(builds, 2);
}

TEST_F(ThemeClipsDiskCache, AFolderThatCannotBeWrittenStillGivesClipsAndSaysSoOnce) {
    // A regular file in the place of a parent folder makes creating "cache" fail whatever
    // permissions the user running the tests has.
    std::ofstream(_dir.Path() / "file") << "not a folder";
    SetThemeSoundCacheFolder(_dir.Path() / "file" / "cache");
    engine::LogCapture log;
    const ThemeClipsPtr first = ClipsForTheme(ThemeMode::Dj, 5);
    // A second theme gives a second failed write, which is what puts the single warning to the
    // test.
    const ThemeClipsPtr other = ClipsForTheme(ThemeMode::Dj, 3);
    ASSERT_TRUE(first && other);
    EXPECT_FALSE(first->sounds.empty());
    FinishSoundCacheWrites();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "sound cache cannot be written"), 1u);
    // Together with the count above, this rules out other warnings or errors besides the expected
    // one.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 1u);
}

}  // namespace
}  // namespace content::sounds
