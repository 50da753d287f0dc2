#pragma once

#include "engine/anim/Attachment.h"
#include "engine/core/Math.h"
#include "engine/render/RenderList.h"

namespace engine {

class Skeleton;

// Turns a posed skeleton (or one loose attachment) into render-list commands. `toScreen` maps
// skeleton space (x right, y up) to output pixels (y down); every colour is multiplied by
// `tint`. Uses the bones' world transforms as they are: call Skeleton::UpdateWorldTransform
// first. Main thread.
class SkeletonDrawer {
  public:
    SkeletonDrawer() = delete;

    // Slots in draw order; slots without an attachment or fully transparent are skipped.
    static void Draw(const Skeleton& skeleton, RenderList& list, const Matrix4x4& toScreen,
                     Color tint = Color::White());
    // One attachment placed by `toScreen` (its own offset, rotation and scale on top).
    static void DrawAttachment(const Attachment& attachment, RenderList& list,
                               const Matrix4x4& toScreen, Color tint = Color::White());
};

}  // namespace engine
