/*
 * Fits the object's mesh to the main camera's view, each axis by its own factor, so the picture's
 * proportions can change. Without a renderer, a main camera or a mesh size it logs an error and
 * leaves the scale alone.
 */
#include "game/screens/ScaleToFitScreen.h"

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Screen.h"

namespace Kivo::Runtime {

void ScaleToFitScreen::Start() {
    sr = GetComponent<engine::MeshRenderer>();
    const engine::MeshRenderer* renderer = sr.Get();
    const engine::Camera* camera = engine::Camera::Main();
    if (renderer == nullptr || camera == nullptr) {
        engine::Debug::LogError(
            "ScaleToFitScreen on \"" + GetGameObject().GetName() + "\" needs " +
            (renderer == nullptr ? "a MeshRenderer on its object" : "a main camera") +
            "; its scale is left as it is");
        return;
    }
    const engine::Attachment& mesh = renderer->GetMesh();
    const float spriteWidth = mesh.size.x * mesh.scaleX;
    const float spriteHeight = mesh.size.y * mesh.scaleY;
    // Both sizes are divisors in the scale below.
    if (spriteWidth == 0.0f || spriteHeight == 0.0f) {
        engine::Debug::LogError("ScaleToFitScreen on \"" + GetGameObject().GetName() +
                                "\": the sprite has no size; its scale is left as it is");
        return;
    }
    // OrthographicSize is half the view's height: size 5 on a 1080x1920 screen gives a view 10
    // high and 5.625 wide, so a 2 x 4 sprite gets the scale (2.8125, 2.5, 1).
    const float viewHeight = 2.0f * camera->OrthographicSize();
    const float viewWidth = viewHeight * static_cast<float>(engine::Screen::Width()) /
                            static_cast<float>(engine::Screen::Height());
    GetTransform().SetLocalScale({viewWidth / spriteWidth, viewHeight / spriteHeight, 1.0f});
}

}  // namespace Kivo::Runtime
