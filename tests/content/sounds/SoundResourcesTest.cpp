/*
 * Checks the interface sounds from their shared build to the final mix. The first test asks for
 * the clips from several threads; the others build the SoundManager singleton from its registered
 * prefab, play through it and measure the samples that the offline mix captured. Each measurement
 * starts at a remembered sample index, so earlier sound does not count.
 */
#include "content/sounds/SoundResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/data/GlobalData.h"
#include "game/stage/SoundManager.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace content::sounds {
namespace {

// Started at launch on a worker: callers on any thread, while it runs, all wait for the one
// build and get the same clips.
TEST(InterfaceClipsTest, CallersDuringTheBuildShareOneSetOfClips) {
    PrepareInterfaceClips();
    // Sized before the threads start, so each one writes its own element without a lock and the
    // vector never moves.
    std::vector<const engine::AudioClip*> seen(4, nullptr);
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop variable changes while the threads run;
        // the vector can be captured by reference as it outlives the joins.
        callers.emplace_back([&seen, i] { seen[i] = GetInterfaceClips().click.get(); });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    // Rules out null first, since four null pointers would also be equal to each other.
    ASSERT_NE(seen[0], nullptr);
    for (const engine::AudioClip* clip : seen) {
        EXPECT_EQ(clip, seen[0]);
    }
    EXPECT_EQ(GetInterfaceClips().click.get(), seen[0]);
    EXPECT_GT(GetInterfaceClips().menuMusic->Samples(), 0);
}

// Sum of squares of the captured mix from sample `from` on.
double EnergyFrom(const kivo::test::CaptureFilter& capture, std::size_t from) {
    // Summed in double so that small squares are not lost in a long capture. Samples 0.5 and -0.5
    // give 0.25 + 0.25 = 0.5, and pure silence gives exactly zero, which the tests compare with
    // directly.
    double energy = 0.0;
    for (std::size_t i = from; i < capture.samples.size(); ++i) {
        energy += static_cast<double>(capture.samples[i]) * capture.samples[i];
    }
    return energy;
}

// Largest distance from zero on either side, so -0.3 counts as 0.3; zero when nothing was captured
// from that index on.
float PeakFrom(const kivo::test::CaptureFilter& capture, std::size_t from) {
    float peak = 0.0f;
    for (std::size_t i = from; i < capture.samples.size(); ++i) {
        peak = std::max(peak, std::fabs(capture.samples[i]));
    }
    return peak;
}

class SoundResourcesTest : public kivo::test::OfflineAudioTest {
  protected:
    // Both switches are set for every test because they outlast the fixture: the test of the cues
    // ends with the sound switched off.
    SoundResourcesTest() {
        GlobalData::SetIsSoundOn(true);
        GlobalData::SetIsMusicOn(true);
        RegisterSoundResources();
    }
};

TEST_F(SoundResourcesTest, TheSingletonIsBuiltFromThePrefabWithEveryClipAndAPoolOfSources) {
    ASSERT_TRUE(engine::Resources::Exists("SoundManager"));
    SoundManager& manager = SoundManager::Instance();
    EXPECT_EQ(&SoundManager::Instance(), &manager);
    engine::GameObject& root = manager.GetGameObject();
    EXPECT_EQ(root.GetName(), "[Singleton]SoundManager");
    EXPECT_TRUE(root.IsKeptAcrossScenes());
    EXPECT_FLOAT_EQ(manager.volumeMusic, 1.0f);

    const InterfaceClips& clips = GetInterfaceClips();
    // Holds references, so the comparison sees the manager's own clip pointers and not copies.
    struct Field {
        const char* name;
        const engine::AudioClipPtr& clip;
        const engine::AudioClipPtr& expected;
    };
    const Field fields[] = {{"sfxButtonUI", manager.sfxButtonUI, clips.click},
                            {"sfxWin", manager.sfxWin, clips.win},
                            {"sfxLose", manager.sfxLose, clips.lose},
                            {"sfxButtonPlay", manager.sfxButtonPlay, clips.buttonPlay},
                            {"sfxMissNote", manager.sfxMissNote, clips.missNote}};
    std::set<const engine::AudioClip*> distinct;
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        ASSERT_TRUE(field.clip);
        // Shared, not synthesized again for every copy of the prefab.
        EXPECT_EQ(field.clip.get(), field.expected.get());
        EXPECT_EQ(field.clip->Channels(), 2);
        EXPECT_EQ(field.clip->Frequency(), 48000);
        EXPECT_GT(field.clip->Samples(), 0);
        // This bound is what allows the test of the cues to treat 0.25 seconds as longer than any
        // of them.
        EXPECT_LT(field.clip->Length(), 0.2f);
        distinct.insert(field.clip.get());
    }
    // The set keeps one entry per clip address, so two fields sharing a clip would make it smaller
    // than the field list.
    EXPECT_EQ(distinct.size(), std::size(fields));

    ASSERT_EQ(manager.bgMusic.size(), 1u);
    ASSERT_TRUE(manager.bgMusic[0]);
    EXPECT_EQ(manager.bgMusic[0].get(), clips.menuMusic.get());
    EXPECT_GT(manager.bgMusic[0]->Length(), 4.0f);  // four bars

    engine::AudioSource* music = manager.audioSourceMusic.Get();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsLoop());
    EXPECT_EQ(music->GetGameObject().GetParent(), &root);
    EXPECT_EQ(music->GetGameObject().GetName(), "audioSourceMusic");

    ASSERT_EQ(manager.audioSourceSounds.size(), static_cast<std::size_t>(InterfaceSourceCount));
    // The free-source search looks at up to six; fewer sources would make it revisit one.
    EXPECT_GE(InterfaceSourceCount, SoundManager::FreeSourceSteps + 1);
    // Begins with the music source, hence the one extra in the final count: a sound source that
    // was also the music source, or appeared twice, would leave the set too small.
    std::set<const engine::AudioSource*> sources{music};
    for (int i = 0; i < InterfaceSourceCount; ++i) {
        engine::AudioSource* source = manager.audioSourceSounds[static_cast<std::size_t>(i)].Get();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetGameObject().GetName(),
                  "audioSourceSounds[" + std::to_string(i) + "]");
        EXPECT_EQ(source->GetGameObject().GetParent(), &root);
        EXPECT_FALSE(source->IsLoop());
        sources.insert(source);
    }
    EXPECT_EQ(sources.size(), static_cast<std::size_t>(InterfaceSourceCount) + 1);
}

TEST_F(SoundResourcesTest, EveryInterfaceSoundIsHeardInTheFinalMixOnlyWithTheSoundSwitchOn) {
    SoundManager& manager = SoundManager::Instance();
    struct Cue {
        const char* name;
        void (SoundManager::*play)();
    };
    const Cue cues[] = {{"click", &SoundManager::PlaySFXButtonUI},
                        {"win", &SoundManager::PlaySFXWin},
                        {"lose", &SoundManager::PlaySFXLose},
                        {"miss", &SoundManager::PlaySFXMiss},
                        {"play", &SoundManager::PlaySFXButtonPlay}};
    StepFrames(2);
    EXPECT_EQ(EnergyFrom(*capture, 0), 0.0);
    // On comes before off, so the silence of the second round means something: the same cues have
    // just been heard through the same manager.
    for (bool soundOn : {true, false}) {
        GlobalData::SetIsSoundOn(soundOn);
        for (const Cue& cue : cues) {
            SCOPED_TRACE(std::string(cue.name) + (soundOn ? " on" : " off"));
            // Marks where this cue begins. The previous one has ended by then, which matters most
            // in the round with sound off, where even a faint tail would break the exact zero.
            const std::size_t from = capture->samples.size();
            (manager.*cue.play)();
            StepSeconds(0.25);  // longer than any cue
            if (soundOn) {
                EXPECT_GT(EnergyFrom(*capture, from), 1e-3);
                EXPECT_LT(PeakFrom(*capture, from), 0.5f);  // quiet
            } else {
                EXPECT_EQ(EnergyFrom(*capture, from), 0.0);
            }
        }
    }
}

TEST_F(SoundResourcesTest, MenuMusicFadesInAndKeepsPlayingPastTheEndOfItsClip) {
    SoundManager& manager = SoundManager::Instance();
    engine::AudioSource& music = *manager.audioSourceMusic.Get();
    StepFrames(2);
    manager.PlayMusic();
    StepSeconds(0.05);
    EXPECT_LT(music.Volume(), 0.5f);  // starts from silence
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
    // Together with the 0.65 seconds already stepped, this takes the music past the end of its
    // clip, so it can only still be playing if it looped.
    StepSeconds(static_cast<double>(manager.bgMusic[0]->Length()));
    EXPECT_TRUE(music.IsPlaying());
    // Measures fresh samples after the loop point, because a source may report that it is playing
    // while nothing is heard.
    const std::size_t from = capture->samples.size();
    StepSeconds(0.5);
    EXPECT_GT(EnergyFrom(*capture, from), 1e-3);
}

}  // namespace
}  // namespace content::sounds
