/*
 * Flattens a posed skeleton into render-list geometry. Draw goes through the slots in list order,
 * joins each slot's bone transform and colour with the caller's, and hands every filled slot to
 * DrawAttachment. That applies the attachment's own placement, then emits one quad for a sprite or
 * rectangle, or a triangle fan for the other shapes. Points are projected here, so the list
 * receives output pixels.
 */
#include "engine/anim/SkeletonDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Affine2.h"
#include "engine/anim/Skeleton.h"

namespace engine {

namespace {

constexpr int EllipseSegments = 48;
constexpr int CornerSegments = 8;

// The 2x2 part goes into the upper left and the translation into the fourth column, so the result
// chains with other 4x4 matrices.
Matrix4x4 ToMatrix(const Affine2& t) {
    Matrix4x4 m;
    m.m[0][0] = t.a;
    m.m[0][1] = t.b;
    m.m[0][3] = t.tx;
    m.m[1][0] = t.c;
    m.m[1][1] = t.d;
    m.m[1][3] = t.ty;
    return m;
}

Vector2 Project(const Matrix4x4& toScreen, Vector2 p) {
    return toScreen.MultiplyPoint(Vector3{p.x, p.y, 0.0f}).XY();
}

// Outline of a centred shape, counter-clockwise in attachment space.
std::vector<Vector2> Outline(const Attachment& attachment) {
    std::vector<Vector2> points;
    Vector2 half = attachment.size * 0.5f;
    if (attachment.shape == AttachmentShape::Ellipse) {
        points.reserve(EllipseSegments);
        for (int i = 0; i < EllipseSegments; ++i) {
            float angle = 2.0f * Mathf::PI * static_cast<float>(i) / EllipseSegments;
            points.push_back({half.x * std::cos(angle), half.y * std::sin(angle)});
        }
        return points;
    }
    if (attachment.shape == AttachmentShape::RoundedRectangle) {
        // Capped at the shorter half side so the corner arcs cannot overlap: a 4 by 2 shape with
        // radius 3 gets radius 1, and its short sides become half circles.
        float radius = std::clamp(attachment.cornerRadius, 0.0f, std::min(half.x, half.y));
        const Vector2 centres[4] = {{half.x - radius, half.y - radius},
                                    {-half.x + radius, half.y - radius},
                                    {-half.x + radius, -half.y + radius},
                                    {half.x - radius, -half.y + radius}};
        for (int corner = 0; corner < 4; ++corner) {
            // Both ends of the quarter turn are included: 9 points per corner, 36 in all. Corner 1
            // starts at 90 degrees, where corner 0 ended, but around its own centre; the gap
            // between those two points is the straight edge.
            for (int i = 0; i <= CornerSegments; ++i) {
                float angle =
                    (static_cast<float>(corner) + static_cast<float>(i) / CornerSegments) * 0.5f *
                    Mathf::PI;
                points.push_back(centres[corner] +
                                 Vector2{radius * std::cos(angle), radius * std::sin(angle)});
            }
        }
        return points;
    }
    return attachment.points;
}

}  // namespace

void SkeletonDrawer::DrawAttachment(const Attachment& attachment, RenderList& list,
                                    const Matrix4x4& toScreen, Color tint) {
    Color color = attachment.color * tint;
    if (color.a <= 0.0f) {
        return;
    }
    Matrix4x4 placed =
        toScreen * ToMatrix(Affine2::FromTRS(attachment.x, attachment.y, attachment.rotation,
                                             attachment.scaleX, attachment.scaleY));
    if (attachment.shape == AttachmentShape::Sprite ||
        attachment.shape == AttachmentShape::Rectangle) {
        Vector2 pivot = attachment.shape == AttachmentShape::Sprite ? attachment.sprite.pivot
                                                                    : Vector2{0.5f, 0.5f};
        // The pivot is a fraction of the size and lands on the attachment's origin: pivot (0.5, 0)
        // with size (2, 4) spans x -1 to 1 and y 0 to 4.
        float left = -pivot.x * attachment.size.x;
        float right = left + attachment.size.x;
        float bottom = -pivot.y * attachment.size.y;
        float top = bottom + attachment.size.y;
        Quad quad;
        quad.corners = {Project(placed, {left, top}), Project(placed, {right, top}),
                        Project(placed, {right, bottom}), Project(placed, {left, bottom})};
        if (attachment.shape == AttachmentShape::Sprite) {
            list.AddSprite(attachment.sprite, quad, color);
        } else {
            list.AddQuad(quad, color);
        }
        return;
    }
    std::vector<Vector2> outline = Outline(attachment);
    // Fewer points enclose no area, and the unsigned size() - 2 below would wrap around for 0 or
    // 1.
    if (outline.size() < 3) {
        return;
    }
    Rgba8 rgba = Rgba8::FromColor(color);
    std::vector<Vertex> triangles;
    // A fan over n points has n - 2 triangles, so the 48-point ellipse gives 46 triangles and 138
    // vertices. It relies on a convex outline.
    triangles.reserve((outline.size() - 2) * 3);
    Vector2 first = Project(placed, outline[0]);
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        triangles.push_back({first, {0.0f, 0.0f}, rgba});
        triangles.push_back({Project(placed, outline[i]), {0.0f, 0.0f}, rgba});
        triangles.push_back({Project(placed, outline[i + 1]), {0.0f, 0.0f}, rgba});
    }
    list.AddTriangles(Texture{}, triangles);
}

void SkeletonDrawer::Draw(const Skeleton& skeleton, RenderList& list, const Matrix4x4& toScreen,
                          Color tint) {
    Color skeletonTint = skeleton.GetColor() * tint;
    const auto& bones = skeleton.Bones();
    for (const Slot& slot : skeleton.Slots()) {
        if (!slot.attachment) {
            continue;
        }
        const Bone& bone = bones[static_cast<std::size_t>(slot.data->boneIndex)];
        // The rightmost matrix acts first: bone space to skeleton space, then to pixels.
        DrawAttachment(*slot.attachment, list, toScreen * ToMatrix(bone.world),
                       slot.color * skeletonTint);
    }
}

}  // namespace engine
