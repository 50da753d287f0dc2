/*
 * Builds the art of whole themes and checks that each sound gets its pictures, skeletons and
 * animator states, and that these agree with the sound's clips. A parameterized suite does this
 * for the built-in themes of both modes, while most of the other tests use a one-sound bank made
 * by hand. Pictures are compared by the hash of their pixels, whereas pointer equality is used
 * where the question is whether an object was reused, as with the cache and the pictures drawn
 * ahead. The remaining tests cover rejected sounds, order across threads and builds limited to one
 * kind of performer picture.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/art/ThemeArt.h"
#include "content/sounds/ThemeClips.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSynth.h"
#include "engine/anim/Skeleton.h"

namespace {

using content::art::SoundArt;
using content::art::ThemeArt;
using content::synth::ThemeMode;

// The index counts within the theme names of its own mode, so the pair is needed to name or load a
// theme.
struct ThemeCase {
    ThemeMode mode;
    int index;
};

std::string CaseName(const ::testing::TestParamInfo<ThemeCase>& info) {
    // Becomes the suffix of the test's name. GoogleTest wants these unique and made of letters,
    // digits and underscores, so the theme names of both modes together have to keep to that.
    return content::synth::ThemeNames(info.param.mode)[static_cast<std::size_t>(info.param.index)];
}

void ExpectPicture(const engine::Sprite& sprite, const std::string& what) {
    // A failed ASSERT leaves this helper only; the calling test goes on to its next picture.
    ASSERT_TRUE(sprite) << what;
    const engine::Image& image = sprite.texture.GetImage();
    ASSERT_FALSE(image.Empty()) << what;
    int opaque = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            // Only pixels that are more than about half opaque count, so a faint haze does not
            // pass for a picture.
            opaque += image.At(x, y).a > 128 ? 1 : 0;
        }
    }
    // At least about 2 percent must be covered: a 100 by 100 picture needs more than 200 such
    // pixels.
    EXPECT_GT(opaque, image.Width() * image.Height() / 50) << what << " is nearly blank";
}

// Every theme file.
std::vector<ThemeCase> AllThemes() {
    std::vector<ThemeCase> cases;
    // Reads the lists of names instead of repeating them, so a theme added to either list gets its
    // test without a change here.
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        for (std::size_t i = 0; i < content::synth::ThemeNames(mode).size(); ++i) {
            cases.push_back({mode, static_cast<int>(i)});
        }
    }
    return cases;
}

// Has no state of its own; each case loads and builds its theme from scratch.
class ThemeArtBuild : public ::testing::TestWithParam<ThemeCase> {};

// Every sound of every theme gets icons and a performer of each kind, whose animations match
// its clips one for one in name and length.
TEST_P(ThemeArtBuild, EverySoundHasArtDancingToEachOfItsClips) {
    const auto spec = content::synth::LoadBuiltInThemeSoundSpec(GetParam().mode, GetParam().index);
    const auto bank = content::synth::BuildThemeSounds(spec);
    const auto art = content::art::BuildThemeArt(bank);
    ASSERT_EQ(art->sounds.size(), bank.sounds.size());
    ASSERT_TRUE(art->defaultCharacter);

    for (const auto& sound : bank.sounds) {
        // Looked up by id, not by position, so this loop does not depend on the order of the art.
        const SoundArt* s = art->FindSound(sound.id);
        ASSERT_NE(s, nullptr) << sound.name;
        SCOPED_TRACE(sound.name);
        EXPECT_EQ(s->family, sound.family);
        ExpectPicture(s->icons.on, "icon on");
        ExpectPicture(s->icons.off, "icon off");
        // Both icons could pass the check for blankness and still be the same picture.
        EXPECT_NE(s->icons.on.texture.GetImage().Hash(), s->icons.off.texture.GetImage().Hash());
        ExpectPicture(s->still, "still");

        // Seconds each animation must last: a clip each, or each half of a half clip.
        std::vector<double> lengths;
        for (const auto& clip : sound.clips) {
            if (sound.halfClip) {
                // Two entries of half the length: a half clip of 4 s adds 2.0 and 2.0, so it needs
                // two animations where a whole clip needs one.
                lengths.insert(lengths.end(), 2, clip.Seconds() / 2.0);
            } else {
                lengths.push_back(clip.Seconds());
            }
        }
        // The loop below pairs names with lengths by index, so the counts must match before it
        // runs.
        ASSERT_EQ(s->animationNames.size(), lengths.size());
        std::set<std::string> unique(s->animationNames.begin(), s->animationNames.end());
        // The set drops repeated names, so equal sizes mean that no two animations share one.
        EXPECT_EQ(unique.size(), lengths.size());
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::string& name = s->animationNames[i];
            // The one-piece skeleton and the four moving parts must each have the animation under
            // the same name and at the same length, or the parts would drift out of step with each
            // other.
            for (const auto& part : {s->skeleton, s->multiPart.head, s->multiPart.body,
                                     s->multiPart.mouth, s->multiPart.hand}) {
                ASSERT_TRUE(part);
                const auto* animation = part->FindAnimation(name);
                ASSERT_NE(animation, nullptr) << part->Name() << " lacks " << name;
                EXPECT_NEAR(animation->Duration(), lengths[i], 1e-4) << part->Name();
            }
            // The animator kind keeps its states apart from the skeletons, under the same names.
            const auto* state = s->animator.FindState(name);
            ASSERT_NE(state, nullptr) << name;
            EXPECT_NEAR(state->length, lengths[i], 1e-4);
            EXPECT_TRUE(state->loop);
        }
        // Eyes and prop are checked for presence only; no animation is asked of them.
        EXPECT_TRUE(s->multiPart.eyes);
        EXPECT_TRUE(s->multiPart.handProp);
        // Performers wear their colour: the skin the slot code switches to exists.
        engine::Skeleton performer(s->skeleton);
        EXPECT_NO_THROW(performer.SetSkin(content::art::SkinPerformer));
    }
}

// The list is worked out when GoogleTest registers the cases, and each theme then runs and fails
// as a test of its own.
INSTANTIATE_TEST_SUITE_P(BuiltIn, ThemeArtBuild, ::testing::ValuesIn(AllThemes()), CaseName);

// A tiny hand-made bank: fast, and it lets the interface pictures and the cache be checked
// without synthesizing a theme.
content::synth::ThemeSoundBank TinyBank(const std::string& name) {
    content::synth::ThemeSoundBank bank;
    bank.themeName = name;
    // These four values agree with each other: one bar of four beats at 120 bpm lasts 2 s, and
    // 96000 frames over 2 s are 48000 a second.
    bank.bpm = 120.0;
    bank.bars = 1;
    bank.loopFrames = 96000;
    bank.loopSeconds = 2.0;
    content::synth::SynthSound sound;
    sound.name = "Tick";
    sound.clips.resize(1);
    // Two floats a frame, so the clip is as long as the loop given above.
    sound.clips[0].samples.assign(2 * 96000, 0.0f);
    // A flat click of 200 frames, about 4 ms, gives the clip something other than silence to dance
    // to.
    for (int i = 0; i < 200; ++i) {
        sound.clips[0].samples[2 * i] = sound.clips[0].samples[2 * i + 1] = 0.3f;
    }
    bank.sounds.push_back(sound);
    return bank;
}

TEST(ThemeArt, InterfacePicturesAreDrawnAndTheirStatesDiffer) {
    const auto art = content::art::BuildThemeArt(TinyBank("Nimbus"));
    const auto& ui = art->ui;
    // Holds references to the sprites, so the art must outlive the table; it does, as a local
    // declared before it.
    struct Picture {
        const char* name;
        const engine::Sprite& sprite;
    };
    const Picture pictures[] = {
        {"lock badge", ui.lockBadge},
        {"highlight", ui.highlight},
        {"mute on", ui.muteOn},
        {"mute off", ui.muteOff},
        {"solo on", ui.soloOn},
        {"solo off", ui.soloOff},
        {"delete", ui.deleteButton},
        {"dj mute overlay", ui.djMuteOverlay},
        {"dj running fill", ui.djRunningFill},
        {"dj waiting", ui.djWaiting},
        {"loop fill", ui.loopFillBar},
        {"background", ui.background},
        {"button", ui.button},
        {"button pressed", ui.buttonPressed},
        {"round button", ui.roundButton},
        {"round pressed", ui.roundButtonPressed},
        {"default still", art->defaultStill},
        {"default highlighted", art->defaultStillHighlight},
    };
    for (const Picture& p : pictures) {
        ExpectPicture(p.sprite, p.name);
    }
    // Compares what was drawn, not which texture object holds it.
    auto hash = [](const engine::Sprite& s) { return s.texture.GetImage().Hash(); };
    EXPECT_NE(hash(ui.muteOn), hash(ui.muteOff));
    EXPECT_NE(hash(ui.soloOn), hash(ui.soloOff));
    EXPECT_NE(hash(ui.button), hash(ui.buttonPressed));
    EXPECT_NE(hash(art->defaultStill), hash(art->defaultStillHighlight));
    EXPECT_TRUE(ui.button.HasBorder());
}

TEST(ThemeArt, ThemesLookDifferentAndTheSameThemeLooksTheSame) {
    const auto a = content::art::BuildThemeArt(TinyBank("Ember"));
    const auto b = content::art::BuildThemeArt(TinyBank("Ember"));
    // The banks differ in nothing but their names, so a difference in the pictures comes from the
    // name.
    const auto c = content::art::BuildThemeArt(TinyBank("glacier"));
    const auto d = content::art::BuildThemeArt(TinyBank("DJ_Glacier"));
    auto hash = [](const engine::Sprite& s) { return s.texture.GetImage().Hash(); };
    EXPECT_EQ(hash(a->ui.background), hash(b->ui.background));
    EXPECT_EQ(hash(a->sounds[0].still), hash(b->sounds[0].still));
    EXPECT_NE(hash(a->ui.background), hash(c->ui.background));
    EXPECT_NE(hash(a->sounds[0].icons.on), hash(c->sounds[0].icons.on));
    // The DJ twin keeps the sound colours but lights its stage differently.
    EXPECT_EQ(c->sounds[0].color, d->sounds[0].color);
    EXPECT_NE(hash(c->ui.background), hash(d->ui.background));
}

TEST(ThemeArt, CacheBuildsEachThemeOnce) {
    // The cache outlives a single test, so it is emptied first to keep earlier tests from deciding
    // the outcome.
    content::art::ClearThemeArtCache();
    // Held to the end on purpose: while this art is alive its address cannot be given to a later
    // build, which keeps the pointer comparisons below meaningful.
    const auto first = content::art::GetThemeArt(TinyBank("rat"));
    // The bank is a new object each time, so a hit has to rest on what the bank holds and not on
    // its address.
    EXPECT_EQ(content::art::GetThemeArt(TinyBank("rat")), first);
    EXPECT_NE(content::art::GetThemeArt(TinyBank("meadow")), first);
    content::art::ClearThemeArtCache();
    // After the clearing the same theme must be built again, as a new object.
    EXPECT_NE(content::art::GetThemeArt(TinyBank("rat")), first);
}

TEST(ThemeArt, SoundsWithoutUsableClipsAreRejectedByName) {
    auto noClips = TinyBank("Nimbus");
    // Two ways to have nothing to animate: a sound with no clips at all, and one whose only clip
    // has no samples.
    noClips.sounds[0].clips.clear();
    auto emptyClip = TinyBank("Nimbus");
    emptyClip.sounds[0].clips[0].samples.clear();
    for (const auto& bank : {noClips, emptyClip}) {
        try {
            (void)content::art::BuildThemeArt(bank);
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "accepted a sound it cannot animate";
        } catch (const std::invalid_argument& e) {
            // The message has to name the sound, so that the broken one can be found in a large
            // bank.
            EXPECT_NE(std::string(e.what()).find("Tick"), std::string::npos) << e.what();
        }
    }
}

// Eight sounds of three families, drawn on several threads: each keeps its own place, colour
// and pictures, the same as another build, and the first broken sound in order is the one named.
TEST(ThemeArt, SoundsDrawnOnSeveralThreadsKeepTheirOrderAndTheirLook) {
    auto bank = TinyBank("Ember");
    // A copy, since the clear on the next line destroys the original.
    const content::synth::SynthSound tick = bank.sounds[0];
    bank.sounds.clear();
    const content::synth::Family families[] = {content::synth::Family::Beats,
                                               content::synth::Family::Effects,
                                               content::synth::Family::Melodies};
    for (int i = 0; i < 8; ++i) {
        content::synth::SynthSound sound = tick;
        sound.id = i;
        sound.name = "Sound" + std::to_string(i);
        // Families repeat every three sounds: 0, 3 and 6 are beats, 1, 4 and 7 effects, 2 and 5
        // melodies.
        sound.family = families[i % 3];
        bank.sounds.push_back(sound);
    }
    const auto a = content::art::BuildThemeArt(bank);
    const auto b = content::art::BuildThemeArt(bank);
    auto hash = [](const engine::Sprite& s) { return s.texture.GetImage().Hash(); };
    ASSERT_EQ(a->sounds.size(), 8u);
    std::set<std::uint64_t> looks;
    for (std::size_t i = 0; i < a->sounds.size(); ++i) {
        const SoundArt& x = a->sounds[i];
        const SoundArt& y = b->sounds[i];
        // The id was set to the position in the bank, so a sound stored in another's place is
        // noticed.
        EXPECT_EQ(x.id, static_cast<int>(i));
        EXPECT_EQ(x.name, "Sound" + std::to_string(i));
        EXPECT_EQ(x.color, y.color);
        // Two separate builds must give the same pixels, whatever order the threads finish in.
        EXPECT_EQ(hash(x.still), hash(y.still));
        EXPECT_EQ(hash(x.icons.on), hash(y.icons.on));
        // The texture's name carries theme and id, for example Ember/3_still.
        EXPECT_EQ(x.still.texture.Name(), "Ember/" + std::to_string(i) + "_still");
        looks.insert(hash(x.still));
    }
    // Sounds of one family have the same samples here and differ only in id, name and place, yet
    // their stills must still differ.
    EXPECT_EQ(looks.size(), 8u) << "two sounds were drawn alike";

    // Two sounds are broken, each in its own way, and the later one first. Sound2 must be named
    // even if the work on Sound5 fails earlier.
    bank.sounds[5].clips.clear();
    bank.sounds[2].clips[0].samples.clear();
    try {
        (void)content::art::BuildThemeArt(bank);
        ADD_FAILURE() << "accepted sounds it cannot animate";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Sound2"), std::string::npos) << e.what();
    }
}

// The theme's own pictures drawn ahead of its sounds are taken as they are and look like those
// the build draws itself; another theme's are not taken.
TEST(ThemeArt, OwnPicturesDrawnAheadAreUsedOnlyForTheirTheme) {
    // The clips are made once and serve all three builds below, so only the pictures handed in
    // differ.
    const auto clips = content::sounds::MakeThemeClips(TinyBank("Ember"));
    const auto ember = content::art::DrawThemeOwnArt("Ember");
    const auto glacier = content::art::DrawThemeOwnArt("glacier");
    // The reference: a build that is given nothing ahead and draws the theme's own pictures
    // itself.
    const auto plain = content::art::BuildThemeArt(*clips, content::art::PerformerPictures::Still);
    const auto ahead =
        content::art::BuildThemeArt(*clips, content::art::PerformerPictures::Still, ember);
    const auto other =
        content::art::BuildThemeArt(*clips, content::art::PerformerPictures::Still, glacier);
    auto hash = [](const engine::Sprite& s) { return s.texture.GetImage().Hash(); };
    // Drawing ahead covers the theme's own pictures only, none of its sounds.
    EXPECT_TRUE(ember->sounds.empty());
    // Equal pointers show that the character was taken over, not drawn again with the same look.
    EXPECT_EQ(ahead->defaultCharacter, ember->defaultCharacter);
    // Glacier's character must not end up in Ember's art.
    EXPECT_NE(other->defaultCharacter, glacier->defaultCharacter);
    // Whether the pictures were taken over or turned down, the result must match the plain build.
    for (const auto* art : {ahead.get(), other.get()}) {
        EXPECT_EQ(art->themeName, "Ember");
        EXPECT_EQ(hash(art->ui.background), hash(plain->ui.background));
        EXPECT_EQ(hash(art->ui.lockBadge), hash(plain->ui.lockBadge));
        EXPECT_EQ(hash(art->defaultStill), hash(plain->defaultStill));
        EXPECT_EQ(hash(art->defaultStillHighlight), hash(plain->defaultStillHighlight));
        EXPECT_EQ(art->defaultStill.texture.Name(), plain->defaultStill.texture.Name());
        EXPECT_EQ(art->default3D.states.size(), plain->default3D.states.size());
        ASSERT_EQ(art->sounds.size(), 1u);
        EXPECT_EQ(hash(art->sounds[0].still), hash(plain->sounds[0].still));
    }
}

}  // namespace

// A stage shows its performers one way; the other kinds are never drawn (each still is half a
// megabyte a sound), and what is drawn is the same as in the full set.
TEST(ThemeArt, AStageGetsOnlyThePerformerPicturesItShows) {
    using content::art::PerformerPictures;
    // A real DJ theme instead of the tiny bank, so the comparison runs over a full set of sounds.
    const auto bank = content::synth::BuildThemeSounds(
        content::synth::LoadBuiltInThemeSoundSpec(ThemeMode::Dj, 5));
    // With no kind given the build makes all of them, which is the set the single kinds are
    // measured against.
    const auto all = content::art::BuildThemeArt(bank);
    struct Case {
        PerformerPictures pictures;
        bool skeleton, multiPart, still, animator;
    };
    // Each kind switches on its own pictures alone, except Animator, which has the still as well
    // as its states.
    const Case cases[] = {
        {PerformerPictures::Skeleton, true, false, false, false},
        {PerformerPictures::MultiPart, false, true, false, false},
        {PerformerPictures::Still, false, false, true, false},
        {PerformerPictures::Animator, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pictures));
        const auto art = content::art::BuildThemeArt(bank, c.pictures);
        ASSERT_EQ(art->sounds.size(), all->sounds.size());
        ASSERT_TRUE(art->defaultCharacter);
        for (std::size_t i = 0; i < art->sounds.size(); ++i) {
            const SoundArt& s = art->sounds[i];
            const SoundArt& full = all->sounds[i];
            // Names and icons do not depend on the kind, so code that looks up an animation by
            // name can use the same names on any stage.
            EXPECT_EQ(s.animationNames, full.animationNames);
            EXPECT_EQ(s.icons.on.texture.GetImage().Hash(),
                      full.icons.on.texture.GetImage().Hash());
            EXPECT_EQ(static_cast<bool>(s.skeleton), c.skeleton);
            // The body stands in for the whole multi-part set.
            EXPECT_EQ(static_cast<bool>(s.multiPart.body), c.multiPart);
            EXPECT_EQ(static_cast<bool>(s.still.texture), c.still);
            EXPECT_EQ(!s.animator.states.empty(), c.animator);
            // Only a still that was drawn has pixels to compare.
            if (c.still) {
                EXPECT_EQ(s.still.texture.GetImage().Hash(), full.still.texture.GetImage().Hash());
            }
        }
    }
}
