/*
 * Builds animated characters from ready-drawn pictures in two forms: skeletons with bones, slots
 * and skins, and a single picture that animator states move as a whole. The skeleton path adds
 * bones, then slots, then each skin's attachments, then animations; a PartMask passed through
 * these steps chooses what one skeleton draws, so one-piece and four-part performers share the
 * code. Dances are sampled into poses, split into one curve per bone property and thinned before
 * they become keys. The animator path keeps the dance and asks it for a pose during play. Bone,
 * slot and attachment names must match across the steps.
 */
#include "content/art/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/art/CharacterGeometry.h"
#include "engine/anim/SkeletonDataBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"

namespace content::art {

namespace {

using engine::BoneKey;
using engine::SkeletonDataBuilder;
using engine::Vector2;
namespace g = geometry;

using Keys = SkeletonDataBuilder::AnimationKeys;

constexpr float Pi = std::numbers::pi_v<float>;

// Which parts a skeleton draws. The multi-part character splits them over four skeletons.
struct PartMask {
    bool body = true;
    // The eyes and the accessory need this flag too: without the head they are left out, whatever
    // `eyes` says.
    bool head = true;
    bool mouth = true;
    // Covers both arms and the prop in the right hand.
    bool hands = true;
    bool headOnBody = true;  // false: the head hangs from the root and stays upright
    bool eyes = true;        // false: the eyes are a picture of their own
};

// Adds the full set of bones whatever the mask hides, because the dance keys address bones such as
// "body" and "mouth" even in a skeleton that draws nothing on them. The rest angles of the arms
// are mirrored, negative on the left and positive on the right.
void AddBones(SkeletonDataBuilder& b, const PartMask& mask) {
    b.Bone("root")
        .Bone("body", "root", 0.0f, 0.0f)
        .Bone("head", mask.headOnBody ? "body" : "root", g::Neck.x, g::Neck.y)
        .Bone("mouth", "head", g::MouthBone.x, g::MouthBone.y)
        .Bone("handL", "body", g::ShoulderL.x, g::ShoulderL.y, -g::ArmRestDegrees)
        .Bone("handR", "body", g::ShoulderR.x, g::ShoulderR.y, g::ArmRestDegrees);
}

// Slots in drawing order: arms behind the body, then body, scarf, head, face, accessory, prop.
void AddSlots(SkeletonDataBuilder& b, const CharacterSprites& s, const PartMask& mask,
              bool withAccessory) {
    if (mask.hands) {
        b.Slot("handL", "handL", "arm").Slot("handR", "handR", "arm");
    }
    if (mask.body) {
        b.Slot("body", "body", "body");
        // The scarf follows the body mask and not `withAccessory`, so the body of a multi-part
        // performer keeps it although that skeleton is built without the accessory.
        if (s.scarf) {
            b.Slot("scarf", "body", "scarf");
        }
    }
    if (mask.head) {
        b.Slot("head", "head", "head");
        if (mask.eyes) {
            b.Slot("eyes", "head", "eyes_open");
        }
    }
    if (mask.mouth) {
        b.Slot("mouth", "mouth", "mouth_closed");
    }
    // The conditions for optional slots are repeated in AttachSprites; change them in both places,
    // or a slot loses its picture or a picture its slot.
    if (mask.head && withAccessory && s.accessory) {
        b.Slot("accessory", "head", "accessory");
    }
    if (mask.hands && s.prop) {
        b.Slot("prop", "handR", "prop");
    }
}

// Fills the slots from AddSlots for one skin; an empty skin name means the default skin.
// Attachment names are the same in each skin, so keys that show "eyes_closed" or "mouth_open" work
// whichever skin is worn.
void AttachSprites(SkeletonDataBuilder& b, std::string_view skin, const CharacterSprites& s,
                   const PartMask& mask, bool withAccessory) {
    auto put = [&](std::string_view slot, std::string name, const engine::Sprite& sprite,
                   Vector2 size, Vector2 offset) {
        if (!sprite) {
            return;
        }
        auto attachment =
            SkeletonDataBuilder::SpriteAttachment(std::move(name), sprite, size, offset);
        if (skin.empty()) {
            b.Attach(slot, std::move(attachment));
        } else {
            b.Attach(skin, slot, std::move(attachment));
        }
    };
    if (mask.hands) {
        put("handL", "arm", s.arm, g::ArmSize, g::ArmOffset);
        put("handR", "arm", s.arm, g::ArmSize, g::ArmOffset);
        if (s.prop) {
            // The arm bone turns at the shoulder, with the hand ArmReach below it. The offset
            // therefore puts the prop 6 units beside the hand and 20 above it, in the arm's own
            // axes. BuildMultiPartCharacter uses the same 6 and 20 for its separate prop picture.
            put("prop", "prop", s.prop, g::PropSize, Vector2{6.0f, 20.0f - g::ArmReach});
        }
    }
    if (mask.body) {
        put("body", "body", s.body, g::BodySize, g::BodyOffset);
        if (s.scarf) {
            put("scarf", "scarf", s.scarf, g::ScarfSize, g::ScarfOffset);
        }
    }
    if (mask.head) {
        put("head", "head", s.head, g::HeadSize, g::HeadOffset);
        if (mask.eyes) {
            put("eyes", "eyes_open", s.eyesOpen, g::EyesSize, g::EyesOffset);
            // The eyes slot starts on "eyes_open"; this second picture waits in the skin until
            // Show keys of an idle animation name it.
            put("eyes", "eyes_closed", s.eyesClosed, g::EyesSize, g::EyesOffset);
        }
        if (withAccessory && s.accessory) {
            put("accessory", "accessory", s.accessory, g::AccessorySize, g::AccessoryOffset);
        }
    }
    if (mask.mouth) {
        put("mouth", "mouth_closed", s.mouthClosed, g::MouthSize, {});
        put("mouth", "mouth_open", s.mouthOpen, g::MouthSize, {});
    }
}

// Drops keys that the straight line between their neighbours already gives (within
// `tolerance`), so a dance keeps its peaks with a fraction of the samples.
std::vector<BoneKey> Reduce(const std::vector<double>& times, const std::vector<Vector2>& values,
                            float tolerance) {
    // Walks forward from the last kept key and stretches a line to one sample further each time,
    // keeping a key only when the line stops fitting. Values 0, 1, 2, 1, 0 at times 0 to 4 with
    // tolerance 0.1: the line to time 2 fits, the line to time 3 misses the sample at time 1, so
    // time 2 is kept; the rest fits, leaving keys at 0, 2 and 4.
    std::vector<BoneKey> keys;
    const std::size_t n = times.size();
    if (n == 0) {
        return keys;
    }
    auto key = [&](std::size_t i) {
        return BoneKey{static_cast<float>(times[i]), values[i].x, values[i].y};
    };
    keys.push_back(key(0));
    std::size_t anchor = 0;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // Would a line from the anchor to i + 1 pass every sample in between closely enough?
        const double t0 = times[anchor];
        const double t1 = times[i + 1];
        bool fits = true;
        for (std::size_t j = anchor + 1; j <= i && fits; ++j) {
            // Times must rise strictly, since two equal times could make this divide by zero.
            double f = (times[j] - t0) / (t1 - t0);
            float ex =
                values[anchor].x + static_cast<float>(f) * (values[i + 1].x - values[anchor].x);
            float ey =
                values[anchor].y + static_cast<float>(f) * (values[i + 1].y - values[anchor].y);
            fits = std::fabs(ex - values[j].x) <= tolerance &&
                   std::fabs(ey - values[j].y) <= tolerance;
        }
        // The key goes at i and not at i + 1: the step before already proved the line from the
        // anchor to i, so each dropped sample stays within tolerance of the kept line.
        if (!fits) {
            keys.push_back(key(i));
            anchor = i;
        }
    }
    // A lone sample is already stored as the first key and must not be added twice.
    if (n > 1) {
        keys.push_back(key(n - 1));
    }
    return keys;
}

// Samples the dance once at its key times, then cuts the poses into one curve per bone property.
// The dance must give at least one key time, because the first and last pose are read without a
// check.
void AddDanceKeys(Keys& a, const Dance& dance, const PartMask& mask) {
    const std::vector<double> times = dance.KeyTimes();
    std::vector<DancePose> poses;
    poses.reserve(times.size());
    for (double t : times) {
        poses.push_back(dance.PoseAt(t));
    }
    // The end of the loop is its start: key it from the start's pose so the loop is exact.
    poses.back() = poses.front();

    // Picks one pair of values from each pose, in step with `times`, as Reduce expects. Rotations
    // use only x and leave y at 0, so y never forces a key.
    auto channel = [&](auto pick) {
        std::vector<Vector2> v;
        v.reserve(poses.size());
        for (const auto& pose : poses) {
            v.push_back(pick(pose));
        }
        return v;
    };
    using P = DancePose;
    // The last argument of each Reduce call is the largest error allowed, in the unit of its
    // channel: skeleton units here, plain factors for scales and degrees for rotations.
    a.Translate("body", Reduce(times, channel([](const P& p) {
                                   return Vector2{0.0f, p.bodyLift};
                               }),
                               0.15f));
    a.Scale("body", Reduce(times, channel([](const P& p) {
                               return Vector2{p.bodyScaleX, p.bodyScaleY};
                           }),
                           0.002f));
    a.Rotate("body", Reduce(times, channel([](const P& p) {
                                return Vector2{p.bodyTilt, 0.0f};
                            }),
                            0.1f));
    if (mask.headOnBody) {
        a.Rotate("head", Reduce(times, channel([](const P& p) {
                                    return Vector2{p.headTilt, 0.0f};
                                }),
                                0.1f));
    } else {
        // An upright head only pulses with the body's squash.
        a.Scale("head", Reduce(times, channel([](const P& p) {
                                   // Half of the body's vertical stretch, the same on both axes: a
                                   // body scale of 1.06 gives a head scale of 1.03.
                                   float s = 1.0f + 0.5f * (p.bodyScaleY - 1.0f);
                                   return Vector2{s, s};
                               }),
                               0.002f));
    }
    a.Rotate("handL", Reduce(times, channel([](const P& p) {
                                 return Vector2{p.handL, 0.0f};
                             }),
                             0.2f));
    a.Rotate("handR", Reduce(times, channel([](const P& p) {
                                 return Vector2{p.handR, 0.0f};
                             }),
                             0.2f));
    // Only the height changes. An amount of exactly 0 keeps the mouth picture at full size, while
    // amounts above 0 run from just over 0.55 up to 1.2 at an amount of 1. The keys are added even
    // where the mask hides the mouth, since its bone is still there.
    a.Scale(
        "mouth",
        Reduce(times, channel([](const P& p) {
                   return Vector2{1.0f, p.mouthOpen > 0.0f ? 0.55f + 0.65f * p.mouthOpen : 1.0f};
               }),
               0.01f));
    if (mask.mouth) {
        // Open and closed mouth pictures with a little hysteresis, so it does not flicker.
        std::vector<engine::AttachmentKey> show{{0.0f, "mouth_closed"}};
        bool open = false;
        for (std::size_t i = 0; i < times.size(); ++i) {
            float amount = poses[i].mouthOpen;
            // A closed mouth opens above 0.28 and an open one closes at 0.12 or below. Amounts
            // 0.1, 0.3, 0.2, 0.1 give closed, open, open, closed: 0.2 keeps whichever picture is
            // showing.
            bool next = open ? amount > 0.12f : amount > 0.28f;
            if (next != open) {
                open = next;
                // The list already has a key at time 0, so a mouth that starts open changes that
                // key instead of adding a second one beside it.
                if (i == 0) {
                    show.front().attachmentName = open ? "mouth_open" : "mouth_closed";
                } else {
                    show.push_back(
                        {static_cast<float>(times[i]), open ? "mouth_open" : "mouth_closed"});
                }
            }
        }
        a.Show("mouth", std::move(show));
    }
}

// Assembles one performer skeleton: the whole character or a single part, depending on the mask.
// Each NamedDance must hold a dance, because the pointer is used directly.
std::shared_ptr<const engine::SkeletonData> BuildPart(const std::string& name,
                                                      const CharacterSprites& s,
                                                      const PartMask& mask, bool withAccessory,
                                                      const std::vector<NamedDance>& dances) {
    SkeletonDataBuilder b(name);
    AddBones(b, mask);
    AddSlots(b, s, mask, withAccessory);
    AttachSprites(b, {}, s, mask, withAccessory);
    // The same pictures again under the named skin, so the performer looks alike in the default
    // skin and in "color".
    AttachSprites(b, SkinPerformer, s, mask, withAccessory);
    for (const NamedDance& d : dances) {
        b.Animation(d.name, static_cast<float>(d.dance->Duration()),
                    [&](Keys& a) { AddDanceKeys(a, *d.dance, mask); });
    }
    return b.Build();
}

// Key values are offsets from the setup pose: 0 for turns and moves, 1 for scales. Each curve that
// turns, moves or scales a bone begins at time 0 and ends at the animation's length with these
// rest values, and each eye track ends on "eyes_open". Keep this when editing, or chained
// animations will jump.
void AddIdleAnimations(SkeletonDataBuilder& b) {
    using K = std::vector<BoneKey>;
    using S = std::vector<engine::AttachmentKey>;
    // Breath and a blink.
    b.Animation(IdleAnimation, 2.0f, [](Keys& a) {
        a.Scale("body", K{{0.0f, 1.0f, 1.0f}, {1.0f, 1.015f, 1.03f}, {2.0f, 1.0f, 1.0f}});
        a.Show("eyes", S{{0.0f, "eyes_open"}, {1.2f, "eyes_closed"}, {1.32f, "eyes_open"}});
    });
    // Wave.
    b.Animation("idle_1", 2.0f, [](Keys& a) {
        a.Rotate("handR", K{{0.0f, 0.0f},
                            {0.35f, 130.0f},
                            {0.6f, 100.0f},
                            {0.85f, 130.0f},
                            {1.1f, 100.0f},
                            {1.35f, 130.0f},
                            {2.0f, 0.0f}});
        a.Rotate("head", K{{0.0f, 0.0f}, {0.4f, -6.0f}, {1.5f, -6.0f}, {2.0f, 0.0f}});
    });
    // Look around.
    b.Animation("idle_2", 2.4f, [](Keys& a) {
        a.Rotate("head", K{{0.0f, 0.0f},
                           {0.3f, 10.0f},
                           {0.9f, 10.0f},
                           {1.3f, -10.0f},
                           {1.9f, -10.0f},
                           {2.4f, 0.0f}});
        // The blink lies inside the swing from 10 to -10 degrees, which runs from 0.9 to 1.3.
        a.Show("eyes", S{{0.0f, "eyes_open"}, {1.05f, "eyes_closed"}, {1.17f, "eyes_open"}});
    });
    // Hop.
    b.Animation("idle_3", 1.2f, [](Keys& a) {
        // The moves pair with the body scale below at the same times: a low, wide crouch at 0.2, a
        // narrow stretch at the top at 0.45, landing at 0.7 and a small dip at 0.85. Shift both
        // curves together.
        a.Translate("body", K{{0.0f, 0.0f, 0.0f},
                              {0.2f, 0.0f, -4.0f},
                              {0.45f, 0.0f, 30.0f},
                              {0.7f, 0.0f, 0.0f},
                              {0.85f, 0.0f, -3.0f},
                              {1.2f, 0.0f, 0.0f}});
        a.Scale("body", K{{0.0f, 1.0f, 1.0f},
                          {0.2f, 1.06f, 0.92f},
                          {0.45f, 0.96f, 1.05f},
                          {0.7f, 1.0f, 1.0f},
                          {0.85f, 1.04f, 0.95f},
                          {1.2f, 1.0f, 1.0f}});
        a.Rotate("handL", K{{0.0f, 0.0f}, {0.45f, -50.0f}, {0.9f, 0.0f}, {1.2f, 0.0f}});
        a.Rotate("handR", K{{0.0f, 0.0f}, {0.45f, 50.0f}, {0.9f, 0.0f}, {1.2f, 0.0f}});
    });
    // Nod.
    b.Animation("idle_4", 1.6f, [](Keys& a) {
        a.Rotate("head", K{{0.0f, 0.0f},
                           {0.3f, -9.0f},
                           {0.6f, 0.0f},
                           {0.9f, -9.0f},
                           {1.2f, 0.0f},
                           {1.6f, 0.0f}});
        a.Translate("head", K{{0.0f, 0.0f, 0.0f},
                              {0.3f, 0.0f, -4.0f},
                              {0.6f, 0.0f, 0.0f},
                              {0.9f, 0.0f, -4.0f},
                              {1.2f, 0.0f, 0.0f},
                              {1.6f, 0.0f, 0.0f}});
    });
    // Sway.
    b.Animation("idle_5", 2.4f, [](Keys& a) {
        a.Rotate("body", K{{0.0f, 0.0f}, {0.6f, 6.0f}, {1.8f, -6.0f}, {2.4f, 0.0f}});
        // The head hangs from the body and inherits its turn, so the opposite sign halves its
        // lean: 6 - 3 leaves 3 degrees.
        a.Rotate("head", K{{0.0f, 0.0f}, {0.6f, -3.0f}, {1.8f, 3.0f}, {2.4f, 0.0f}});
    });
    // Stretch.
    b.Animation("idle_6", 2.0f, [](Keys& a) {
        // The arms need opposite signs to rise on their own sides, as with their rest angles.
        a.Rotate("handL", K{{0.0f, 0.0f}, {0.5f, -150.0f}, {1.3f, -150.0f}, {2.0f, 0.0f}});
        a.Rotate("handR", K{{0.0f, 0.0f}, {0.5f, 150.0f}, {1.3f, 150.0f}, {2.0f, 0.0f}});
        a.Scale(
            "body",
            K{{0.0f, 1.0f, 1.0f}, {0.5f, 0.97f, 1.06f}, {1.3f, 0.97f, 1.06f}, {2.0f, 1.0f, 1.0f}});
        a.Show("eyes", S{{0.0f, "eyes_open"}, {0.5f, "eyes_closed"}, {1.3f, "eyes_open"}});
    });
}

// Turns the still picture into a shape MeshHeight tall, with its width following the picture's
// proportions: 400 by 600 pixels gives 2 by 3 units. The pivot at the bottom centre puts the feet
// at the origin, so scaling squashes towards the ground.
engine::Attachment MeshFromStill(const engine::Image& still, const std::string& name) {
    // The texture receives its own copy of the image, since the caller's is const and stays
    // untouched.
    engine::Sprite sprite(engine::Texture(engine::Image(still), name));
    sprite.pivot = {0.5f, 0.0f};
    // The lower limit of 1 avoids dividing by zero for an image without height.
    float aspect =
        static_cast<float>(still.Width()) / static_cast<float>(std::max(1, still.Height()));
    engine::Attachment mesh =
        SkeletonDataBuilder::SpriteAttachment(name, sprite, {MeshHeight * aspect, MeshHeight});
    return mesh;
}

// Overwrites the object's whole local transform instead of adding to it, so nothing remains from
// the state played before. Any placement set on this object itself is lost, too.
void Pose(engine::GameObject& target, float lift, float scaleX, float scaleY, float tilt) {
    engine::Transform& t = target.GetTransform();
    t.SetLocalPosition({0.0f, lift, 0.0f});
    t.SetLocalScale({scaleX, scaleY, 1.0f});
    t.SetLocalEulerAngles({0.0f, 0.0f, tilt});
}

}  // namespace

std::shared_ptr<const engine::SkeletonData> BuildDefaultCharacter(const CharacterSprites& grey,
                                                                  const CharacterSprites& white) {
    PartMask mask;
    SkeletonDataBuilder b("default");
    AddBones(b, mask);
    // The slots come from the grey set alone and serve both skins, so the white set should have
    // the same parts.
    AddSlots(b, grey, mask, false);
    AttachSprites(b, {}, grey, mask, false);
    AttachSprites(b, SkinDefault, grey, mask, false);
    AttachSprites(b, SkinHighlight, white, mask, false);
    AddIdleAnimations(b);
    return b.Build();
}

std::shared_ptr<const engine::SkeletonData> BuildPerformerSkeleton(
    const std::string& name, const CharacterSprites& sprites,
    const std::vector<NamedDance>& dances) {
    return BuildPart(name, sprites, PartMask{}, true, dances);
}

MultiPartCharacter BuildMultiPartCharacter(const std::string& name, const CharacterSprites& sprites,
                                           const std::vector<NamedDance>& dances) {
    auto only = [](bool body, bool head, bool mouth, bool hands) {
        // The two fixed flags hang the head from the root and leave out the eyes, which are handed
        // over as a still picture.
        PartMask m{body, head, mouth, hands, false, false};
        return m;
    };
    MultiPartCharacter c;
    c.head = BuildPart(name + "_head", sprites, only(false, true, false, false), false, dances);
    c.body = BuildPart(name + "_body", sprites, only(true, false, false, false), false, dances);
    // The mouth skeleton has the head bone with the same pulse keys as the head skeleton, so the
    // mouth stays on the face while both play in step.
    c.mouth = BuildPart(name + "_mouth", sprites, only(false, false, true, false), false, dances);
    // The prop is a picture of its own here.
    CharacterSprites hands = sprites;
    hands.prop = {};
    c.hand = BuildPart(name + "_hand", hands, only(false, false, false, true), false, dances);

    c.eyes = sprites.eyesOpen;
    c.accessory = sprites.accessory;
    c.handProp = sprites.prop;
    // Offsets are measured from the head bone, which sits at the neck and hangs from the root
    // here, so a plain sum gives the position from the feet.
    c.eyesPosition = g::Neck + g::EyesOffset;
    c.accessoryPosition = g::Neck + g::AccessoryOffset;
    float a = g::ArmRestDegrees * Pi / 180.0f;
    // Turns the straight-down direction by the rest angle to find the resting hand: an angle of 30
    // degrees would give (0.5, -0.87) times ArmReach from the shoulder. The final 6 and 20 are
    // added upright, without the arm's turn.
    c.handPropPosition =
        g::ShoulderR + Vector2{std::sin(a), -std::cos(a)} * g::ArmReach + Vector2{6.0f, 20.0f};
    return c;
}

void AnimatorCharacter::AddStatesTo(engine::Animator& animator) const {
    for (const auto& [name, clip] : states) {
        animator.AddState(name, clip);
    }
}

// Searches in order and returns the first match, or null when there is none. The pointer refers
// into `states`, so it is valid only while that list lives and is not changed.
const engine::AnimatorClip* AnimatorCharacter::FindState(std::string_view name) const {
    for (const auto& [stateName, clip] : states) {
        if (stateName == name) {
            return &clip;
        }
    }
    return nullptr;
}

AnimatorCharacter BuildAnimatorPerformer(const engine::Image& still, const std::string& name,
                                         const std::vector<NamedDance>& dances) {
    AnimatorCharacter c;
    c.mesh = MeshFromStill(still, name);
    // Dances give lift in skeleton units, while the mesh is measured in world units. If
    // StillHeight were 600, the factor would be 0.005 and a lift of 30 would become 0.15.
    const float unitsPerSkeletonUnit = MeshHeight / static_cast<float>(g::StillHeight);
    for (const NamedDance& d : dances) {
        engine::AnimatorClip clip;
        clip.length = static_cast<float>(d.dance->Duration());
        clip.loop = true;
        std::shared_ptr<const Dance> dance = d.dance;
        float length = clip.length;
        // The capture holds a share of the dance, so the clip works after the caller's list is
        // gone.
        clip.sample = [dance, length, unitsPerSkeletonUnit](engine::GameObject& target, float t) {
            // `t` is a fraction of the clip and PoseAt takes seconds: 0.5 in a clip of 4 seconds
            // asks for second 2.
            DancePose p = dance->PoseAt(static_cast<double>(t) * length);
            // One picture has no head to turn, so part of the head's tilt goes into the whole
            // figure: a body tilt of 5 and a head tilt of 10 give 9 degrees.
            Pose(target, p.bodyLift * unitsPerSkeletonUnit, p.bodyScaleX, p.bodyScaleY,
                 p.bodyTilt + 0.4f * p.headTilt);
        };
        c.states.emplace_back(d.name, std::move(clip));
    }
    return c;
}

AnimatorCharacter BuildAnimatorDefault(const engine::Image& still, const std::string& name) {
    AnimatorCharacter c;
    c.mesh = MeshFromStill(still, name);
    // Wraps a pose function of u, running from 0 to 1, into a clip. The function is copied into
    // the sampler, so it outlives this call.
    auto add = [&](std::string state, float length, bool loop, auto pose) {
        engine::AnimatorClip clip;
        clip.length = length;
        clip.loop = loop;
        clip.sample = [pose](engine::GameObject& target, float t) {
            float u = std::clamp(t - std::floor(t), 0.0f, 1.0f);
            // Taking the fraction alone would turn exactly 1 into 0 and 1.3 into 0.3, replaying
            // the start of a finished state.
            if (t >= 1.0f) {
                u = 1.0f;  // a held state rests at its end
            }
            pose(target, u);
        };
        c.states.emplace_back(std::move(state), std::move(clip));
    };
    // Every variation starts and ends at rest: sin(pi u) and sin(2 pi u) vanish at both ends.
    add("0", 2.0f, true, [](engine::GameObject& o, float u) {
        float s = 0.015f * std::sin(2.0f * Pi * u);
        Pose(o, 0.0f, 1.0f + s * 0.5f, 1.0f + s, 0.0f);
    });
    // Squaring the sine lets the lift start and end gently; the top is 0.35 world units at u =
    // 0.5.
    add("1", 1.2f, false, [](engine::GameObject& o, float u) {
        float hop = std::sin(Pi * u);
        Pose(o, 0.35f * hop * hop, 1.0f - 0.04f * hop, 1.0f + 0.05f * hop, 0.0f);
    });
    add("2", 2.4f, false, [](engine::GameObject& o, float u) {
        Pose(o, 0.0f, 1.0f, 1.0f, 7.0f * std::sin(2.0f * Pi * u));
    });
    // The squared sine peaks at u = 0.25 and 0.75, giving two equal squashes, each down to 0.92 of
    // the height and out to 1.06 of the width.
    add("3", 1.6f, false, [](engine::GameObject& o, float u) {
        float squash = std::sin(2.0f * Pi * u);
        squash *= squash;
        Pose(o, 0.0f, 1.0f + 0.06f * squash, 1.0f - 0.08f * squash, 0.0f);
    });
    add("4", 2.0f, false, [](engine::GameObject& o, float u) {
        Pose(o, 0.0f, 1.0f, 1.0f, -9.0f * std::sin(Pi * u));
    });
    // The cosine is 1 at both ends, which is rest for a scale. It passes 0 at u = 0.25 and 0.75
    // and reaches -1 halfway, where the picture is mirrored.
    add("5", 1.6f, false, [](engine::GameObject& o, float u) {
        // A turn on the spot: the picture narrows to its edge and comes back.
        Pose(o, 0.0f, std::cos(2.0f * Pi * u), 1.0f, 0.0f);
    });
    // The absolute value makes two hops of 0.25 units, with the feet back on the ground at u =
    // 0.5.
    add("6", 1.6f, false, [](engine::GameObject& o, float u) {
        float hop = std::fabs(std::sin(2.0f * Pi * u));
        Pose(o, 0.25f * hop, 1.0f, 1.0f + 0.04f * hop, 0.0f);
    });
    return c;
}

}  // namespace content::art
