#pragma once

// Registers the prefab builders "Panels/<TypeName>" of the game's screens with the current
// Engine's Resources, each object named after the field that refers to it. Call once per
// Engine, before the first GetPanel. Main thread only.
void RegisterScreenTemplates();

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The game screen's stand-in layout registered above, for layouts that add to it.
engine::GameObject& BuildGamePanelTemplate(engine::Transform* parent);
