/*
 * Synthesizes short stereo clips with known hit and note times, runs them through the loudness
 * analysis and the dance made from it, and checks that the motion follows the sound. Most tests go
 * the whole way: samples become a Dance, the Dance becomes the "dance_0" animation of a performer
 * skeleton, and PoseAt puts that skeleton at one time so its bones or slots can be read. Two tests
 * stop at the envelope and check its onsets, levels and handling of bad input. The clips are
 * treated as loops, so several cases put sound on the seam between end and start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "content/art/CharacterPainter.h"
#include "content/art/CharacterRig.h"
#include "content/art/Dance.h"
#include "content/art/LoudnessEnvelope.h"
#include "engine/anim/Skeleton.h"

namespace {

using content::art::AnalyseLoudness;
using content::art::CharacterLook;
using content::art::CharacterSprites;
using content::art::Dance;
using content::art::LoudnessEnvelope;
using content::synth::Family;

constexpr int Rate = 48000;
// Both clip makers use this length: 96000 frames, or 192000 interleaved floats.
constexpr double Seconds = 2.0;

// Stereo clip of Seconds with a short decaying drum-like burst at each time.
std::vector<float> Hits(const std::vector<double>& times) {
    std::vector<float> s(static_cast<std::size_t>(Seconds * Rate) * 2, 0.0f);
    for (double t : times) {
        auto start = static_cast<std::size_t>(t * Rate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.08 * Rate); ++i) {
            // Wraps past the end of the clip, as a loop would: a burst at 1.99 s has 10 ms left
            // before the end, and its other 70 ms land at the start.
            std::size_t f = (start + i) % (s.size() / 2);
            double x = static_cast<double>(i) / Rate;
            // Time runs from the hit itself, so each burst has the same shape; after 80 ms the
            // decay is down to about 7 percent.
            auto v = static_cast<float>(0.25 * std::exp(-x / 0.03) *
                                        std::sin(2 * std::numbers::pi * 180 * x));
            // Added, not assigned, so bursts that overlap sum up.
            s[2 * f] += v;
            s[2 * f + 1] += v;
        }
    }
    return s;
}

// Sine tone in the given spans (seconds), with 10 ms ramps.
std::vector<float> Tones(const std::vector<std::pair<double, double>>& spans, double hz = 220.0) {
    std::vector<float> s(static_cast<std::size_t>(Seconds * Rate) * 2, 0.0f);
    for (auto [from, to] : spans) {
        for (auto f = static_cast<std::size_t>(from * Rate);
             f < static_cast<std::size_t>(to * Rate); ++f) {
            // Measured from the start of the clip, not of the span, so the sine keeps one phase
            // across all spans.
            double t = static_cast<double>(f) / Rate;
            // The smallest of full level, rise and fall: 5 ms after the start of a long span the
            // factor is 0.5. A span under 20 ms never reaches 1.
            double ramp = std::min({1.0, (t - from) / 0.01, (to - t) / 0.01});
            auto v = static_cast<float>(0.2 * ramp * std::sin(2 * std::numbers::pi * hz * t));
            s[2 * f] = v;
            s[2 * f + 1] = v;
        }
    }
    return s;
}

std::shared_ptr<const Dance> MakeDance(const std::vector<float>& samples, Family family) {
    // The samples must be interleaved stereo at Rate, as Hits and Tones make them.
    return std::make_shared<const Dance>(AnalyseLoudness(samples, 2, Rate), family, 0.5);
}

// A performer skeleton with one animation "dance_0" for the dance.
std::unique_ptr<engine::Skeleton> Perform(std::shared_ptr<const Dance> dance, Family family) {
    // Sprites are drawn once per family and kept for the run, while the skeleton data is built
    // anew for each dance. The family's value is the index, so it must stay below 4.
    static CharacterSprites sprites[4];
    auto& s = sprites[static_cast<int>(family)];
    // A missing body sprite marks a family that has not been drawn yet.
    if (!s.body) {
        s = content::art::DrawCharacterSprites(
            CharacterLook::Performer(engine::Color::Red(), family, false), "test_");
    }
    auto data = content::art::BuildPerformerSkeleton("test", s, {{"dance_0", std::move(dance)}});
    return std::make_unique<engine::Skeleton>(data);
}

void PoseAt(engine::Skeleton& skeleton, float t) {
    // Back to setup first, so the pose depends on t alone and times can be visited in any order.
    skeleton.SetToSetupPose();
    skeleton.Data().FindAnimation("dance_0")->Apply(skeleton, t, true, 1.0f);
}

TEST(LoudnessEnvelope, FindsEachHitWithinAFewMilliseconds) {
    const std::vector<double> hits = {0.0, 0.25, 0.75, 1.1, 1.6, 1.74};
    LoudnessEnvelope env = AnalyseLoudness(Hits(hits), 2, Rate);
    // Checked before the loop, which pairs onsets with hits by index and so needs them equal in
    // number and in time order.
    ASSERT_EQ(env.onsets.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // 6 ms is 288 frames at this rate.
        EXPECT_NEAR(env.onsets[i].seconds, hits[i], 0.006) << "hit " << i;
        EXPECT_GT(env.onsets[i].strength, 0.8f);
    }
    EXPECT_NEAR(env.durationSeconds, Seconds, 1e-9);
    EXPECT_FLOAT_EQ(*std::max_element(env.level.begin(), env.level.end()), 1.0f);
}

TEST(LoudnessEnvelope, SilenceAndBadArguments) {
    // 9600 floats are 4800 stereo frames, a tenth of a second.
    LoudnessEnvelope silent = AnalyseLoudness(std::vector<float>(9600, 0.0f), 2, Rate);
    EXPECT_TRUE(silent.onsets.empty());
    EXPECT_EQ(silent.peakRms, 0.0f);
    for (float v : silent.level) {
        // A level divided by a zero peak would be NaN, which fails this comparison too.
        EXPECT_EQ(v, 0.0f);
    }
    // An empty clip is accepted by the analysis and gives an empty envelope; it is the Dance that
    // refuses it.
    LoudnessEnvelope empty = AnalyseLoudness({}, 2, Rate);
    EXPECT_TRUE(empty.level.empty());
    EXPECT_THROW(Dance(empty, Family::Beats, 0.5), std::invalid_argument);
    std::vector<float> one(100, 0.1f);
    EXPECT_THROW((void)AnalyseLoudness(one, 0, Rate), std::invalid_argument);
    EXPECT_THROW((void)AnalyseLoudness(one, 2, 0), std::invalid_argument);
}

// The drummer's body is highest exactly on its hits: sample the built animation finely and
// match its peaks with the clip's hits, including one on the loop seam.
TEST(Dance, DrummerBouncesOnItsHits) {
    const std::vector<double> hits = {0.0, 0.5, 0.875, 1.25, 1.5};
    auto dance = MakeDance(Hits(hits), Family::Beats);
    auto skeleton = Perform(dance, Family::Beats);
    const auto* animation = skeleton->Data().FindAnimation("dance_0");
    ASSERT_NE(animation, nullptr);
    EXPECT_NEAR(animation->Duration(), Seconds, 1e-6);

    const float step = 0.002f;
    std::vector<float> lift;
    for (float t = 0.0f; t < Seconds; t += step) {
        PoseAt(*skeleton, t);
        lift.push_back(skeleton->FindBone("body")->y);
    }
    const float top = *std::max_element(lift.begin(), lift.end());
    // Makes sure there is a real bounce before top is used as the scale for the checks below.
    ASSERT_GT(top, 10.0f);
    std::vector<double> peaks;
    for (std::size_t i = 0; i < lift.size(); ++i) {
        // Neighbours wrap around the loop, so the first sample can be a peak for the hit at 0.0.
        // Adding the size before subtracting 1 keeps the unsigned index from going below zero.
        float before = lift[(i + lift.size() - 1) % lift.size()];
        float after = lift[(i + 1) % lift.size()];
        // With >= on one side and > on the other, a flat top counts once, at its last sample. The
        // half-height limit leaves out small wobbles.
        if (lift[i] > 0.5f * top && lift[i] >= before && lift[i] > after) {
            peaks.push_back(i * step);
        }
    }
    ASSERT_EQ(peaks.size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // 10 ms is five sampling steps.
        EXPECT_NEAR(peaks[i], hits[i], 0.01) << "hit " << i;
    }
    // Between hits the body comes back down.
    PoseAt(*skeleton, 1.9f);
    EXPECT_LT(skeleton->FindBone("body")->y, 0.1f * top);
}

TEST(Dance, LoopsWithoutAJump) {
    struct Case {
        const char* what;
        std::vector<float> clip;
        Family family;
    };
    const Case cases[] = {
        {"hit on the seam", Hits({0.0, 1.0, 1.99}), Family::Beats},
        {"voice across the seam", Tones({{0.0, 0.6}, {1.5, 2.0}}), Family::Voices},
        {"pad", Tones({{0.0, 2.0}}), Family::Melodies},
    };
    for (const Case& c : cases) {
        auto skeleton = Perform(MakeDance(c.clip, c.family), c.family);
        PoseAt(*skeleton, 0.0f);
        // A copy, because the next PoseAt overwrites the skeleton's own bones.
        std::vector<engine::Bone> start = skeleton->Bones();
        // Just short of the end: a looped time equal to the duration could fold back to 0 and
        // compare the start with itself.
        PoseAt(*skeleton, static_cast<float>(Seconds) - 1e-4f);
        for (std::size_t i = 0; i < start.size(); ++i) {
            const auto& end = skeleton->Bones()[i];
            EXPECT_NEAR(end.y, start[i].y, 0.3f) << c.what << " bone " << start[i].data->name;
            EXPECT_NEAR(end.rotation, start[i].rotation, 0.5f)
                << c.what << " bone " << start[i].data->name;
            EXPECT_NEAR(end.scaleY, start[i].scaleY, 0.01f)
                << c.what << " bone " << start[i].data->name;
        }
    }
}

TEST(Dance, SingerOpensItsMouthOnItsNotes) {
    auto dance = MakeDance(Tones({{0.2, 0.6}, {1.0, 1.5}}), Family::Voices);
    auto skeleton = Perform(dance, Family::Voices);
    int mouth = skeleton->Data().FindSlotIndex("mouth");
    // Checked before the index is cast to an unsigned type below.
    ASSERT_GE(mouth, 0);
    struct Moment {
        float t;
        const char* shown;
    };
    // The open moments lie inside the two notes, the closed ones before, between and after them,
    // at least 0.1 s from a note's edge.
    for (Moment m :
         {Moment{0.1f, "mouth_closed"}, Moment{0.4f, "mouth_open"}, Moment{0.8f, "mouth_closed"},
          Moment{1.2f, "mouth_open"}, Moment{1.8f, "mouth_closed"}}) {
        PoseAt(*skeleton, m.t);
        const auto* shown = skeleton->Slots()[static_cast<std::size_t>(mouth)].attachment;
        ASSERT_NE(shown, nullptr) << m.t;
        EXPECT_EQ(shown->name, m.shown) << "at " << m.t << " s";
    }
}

TEST(Dance, PadSwaysInsteadOfBouncing) {
    auto pad = MakeDance(Tones({{0.0, 2.0}}), Family::Melodies);
    EXPECT_TRUE(pad->IsSustained());
    auto drum = MakeDance(Hits({0.0, 0.5, 1.0, 1.5}), Family::Beats);
    EXPECT_FALSE(drum->IsSustained());

    auto skeleton = Perform(pad, Family::Melodies);
    float minTilt = 1e9f;
    float maxTilt = -1e9f;
    int turns = 0;
    float last = 0.0f;
    for (float t = 0.0f; t < Seconds; t += 0.01f) {
        PoseAt(*skeleton, t);
        float tilt = skeleton->FindBone("body")->rotation;
        minTilt = std::min(minTilt, tilt);
        maxTilt = std::max(maxTilt, tilt);
        // Counts sign changes of the tilt, with zero taken as not positive. The first sample has
        // no predecessor and is skipped.
        if (t > 0.0f && (tilt > 0.0f) != (last > 0.0f)) {
            ++turns;
        }
        last = tilt;
    }
    // Needed beside the limit on turns, which a pad that never moves would also meet.
    EXPECT_GT(maxTilt - minTilt, 4.0f);
    // Slowly: one sway over the two-second clip crosses the middle about twice, not per beat.
    EXPECT_LE(turns, 3);
}

}  // namespace
