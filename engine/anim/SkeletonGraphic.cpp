/*
 * Plays a skeleton inside a UI canvas: Update advances the rig by scaled frame time, and
 * PopulateRenderList builds the local-to-pixel matrix that AppendDrawCommands draws with.
 */
#include "engine/anim/SkeletonGraphic.h"

#include "engine/anim/SkeletonDrawer.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

void SkeletonGraphic::Update() {
    _rig.Advance(Time::DeltaTime() * _timeScale);
}

void SkeletonGraphic::PopulateRenderList(UiDrawContext& context) {
    const RectTransform* rect = GetRectTransform();
    if (!rect || !_rig.IsValid()) {
        return;
    }
    // Canvas space to pixels, read off the context: x scaled, y scaled and flipped.
    Matrix4x4 canvasToScreen;
    canvasToScreen.m[0][0] = context.ScaleFactor();
    canvasToScreen.m[1][1] = -context.ScaleFactor();
    // The pixel row of canvas y 0. With scale 2 and that row at 1080, canvas y 10 lands on row
    // 1060.
    canvasToScreen.m[1][3] = context.ToScreen(Vector3{0.0f, 0.0f, 0.0f}).y;
    AppendDrawCommands(context.List(), canvasToScreen * rect->CanvasMatrix(), DrawColor(context));
}

void SkeletonGraphic::AppendDrawCommands(RenderList& list, const Matrix4x4& localToScreen,
                                         Color tint) const {
    Skeleton* skeleton = _rig.GetSkeleton();
    if (!skeleton) {
        return;
    }
    // Picks up bone changes made since the last Advance, because the drawer does not recompute
    // world transforms.
    skeleton->UpdateWorldTransform();
    SkeletonDrawer::Draw(*skeleton, list, localToScreen, tint);
}

}  // namespace engine
