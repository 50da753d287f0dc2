#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content::layouts {

// Registers "Panels/PanelRatings" (the rating panel with its popup) and "Rate/RatePopup" (the
// popup alone, for KVRate) with the current Engine's Resources. The popup is a dark sheet that
// slides up from the bottom with five stars; one to four stars open a feedback field, the fifth
// asks for the review. Objects are named after the fields that refer to them (starsOn[i],
// container, feedbackObj, ...); the star buttons are starButtons[i]. Main thread only.
void RegisterRatingLayout();

// The popup under `parent`, for layouts that host it.
engine::GameObject& BuildRatePopup(engine::Transform* parent);

}  // namespace content::layouts
