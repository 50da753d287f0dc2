#pragma once

#include "engine/anim/Affine2.h"
#include "engine/anim/BoneData.h"

namespace engine {

// A bone of one skeleton instance: its current local pose (units as in BoneData) and the world
// transform computed from it by Skeleton::UpdateWorldTransform. Skeleton space: x right, y up.
struct Bone {
    const BoneData* data = nullptr;
    int parentIndex = -1;
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Affine2 world;

    void SetToSetupPose() {
        x = data->x;
        y = data->y;
        rotation = data->rotation;
        scaleX = data->scaleX;
        scaleY = data->scaleY;
    }
    [[nodiscard]] Affine2 LocalTransform() const {
        return Affine2::FromTRS(x, y, rotation, scaleX, scaleY);
    }
};

}  // namespace engine
