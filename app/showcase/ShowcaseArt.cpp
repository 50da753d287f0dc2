/*
 * Builds the showcase's art in memory: a sprite painted into an image, and a skeleton assembled
 * step by step. Bones carry the pose, slots hang on bones and attachments give the slots their
 * shapes, so the animations only have to move bones. Each call makes new objects, and nothing is
 * shared between calls.
 */
#include "app/showcase/ShowcaseArt.h"

#include "engine/anim/SkeletonDataBuilder.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"

namespace app::showcase {

namespace {
constexpr int SpriteSize = 96;
constexpr float CornerRadius = 36.0f;
}  // namespace

engine::Sprite RoundedSprite() {
    engine::Image image(SpriteSize, SpriteSize);
    engine::Painter painter(image);
    painter.FillRoundedRect({0.0f, 0.0f, SpriteSize, SpriteSize}, CornerRadius,
                            engine::Color::White());
    // The border covers the whole corner plus 4 pixels: 40 on each side, which leaves 96 - 80 = 16
    // pixels in the middle to stretch. A border under 36 would stretch part of the curve.
    const float border = CornerRadius + 4.0f;
    return engine::Sprite(engine::Texture(std::move(image), "showcase-rounded"),
                          {0.0f, 0.0f, SpriteSize, SpriteSize}, {0.5f, 0.5f},
                          {border, border, border, border}, 100.0f);
}

std::shared_ptr<const engine::SkeletonData> SingerSkeleton() {
    using B = engine::SkeletonDataBuilder;
    const engine::Color skin{1.0f, 0.78f, 0.55f};
    const engine::Color shirt{0.35f, 0.75f, 0.95f};
    const engine::Color dark{0.15f, 0.1f, 0.2f};
    return B("singer")
        .Bone("root")
        .Bone("body", "root", 0.0f, -60.0f)
        .Bone("head", "body", 0.0f, 190.0f)
        .Bone("armL", "body", -110.0f, 90.0f)
        .Bone("armR", "body", 110.0f, 90.0f)
        .Bone("mouth", "head", 0.0f, -40.0f)
        .Slot("armL", "armL", "armL")
        .Slot("armR", "armR", "armR")
        .Slot("body", "body", "body")
        .Slot("head", "head", "head")
        .Slot("eyeL", "head", "eyeL")
        .Slot("eyeR", "head", "eyeR")
        .Slot("mouth", "mouth", "mouth")
        .Attach("armL", B::RoundedRectangle("armL", {50, 170}, 24, skin, {0, -70}))
        .Attach("armR", B::RoundedRectangle("armR", {50, 170}, 24, skin, {0, -70}))
        .Attach("body", B::RoundedRectangle("body", {220, 260}, 60, shirt, {0, 40}))
        .Attach("head", B::Ellipse("head", {190, 190}, skin))
        .Attach("eyeL", B::Ellipse("eyeL", {26, 34}, dark, {-40, 20}))
        .Attach("eyeR", B::Ellipse("eyeR", {26, 34}, dark, {40, 20}))
        .Attach("mouth", B::Ellipse("mouth", {60, 40}, dark))
        .Animation("idle", 1.2f,
                   [](auto& a) {
                       // In each track the first and last keys are equal, so the loop closes
                       // without a jump. Moving the body also carries the head, the arms and,
                       // through the head, the mouth.
                       a.Translate("body", {{0.0f, 0, 0}, {0.6f, 0, 12}, {1.2f, 0, 0}});
                       a.Rotate("head", {{0.0f, -4}, {0.6f, 4}, {1.2f, -4}});
                       a.Scale("mouth", {{0.0f, 1, 1}, {0.6f, 1, 0.6f}, {1.2f, 1, 1}});
                   })
        .Animation(
            "dance", 0.6f,
            [](auto& a) {
                a.Rotate("body", {{0.0f, -10}, {0.3f, 10}, {0.6f, -10}});
                // Both arms swing through 90 degrees in step, so one is raised (150) while the
                // other is low (60).
                a.Rotate("armL", {{0.0f, -150}, {0.3f, -60}, {0.6f, -150}});
                a.Rotate("armR", {{0.0f, 60}, {0.3f, 150}, {0.6f, 60}});
                // The head bobs twice per loop, at 0.15 and 0.45 seconds, while the body sways
                // once.
                a.Translate(
                    "head",
                    {{0.0f, 0, 0}, {0.15f, 0, 18}, {0.3f, 0, 0}, {0.45f, 0, 18}, {0.6f, 0, 0}});
                a.Scale("mouth", {{0.0f, 1, 1.6f}, {0.3f, 1, 0.8f}, {0.6f, 1, 1.6f}});
            })
        .Build();
}

}  // namespace app::showcase
