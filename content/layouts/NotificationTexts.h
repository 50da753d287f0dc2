#pragma once

namespace content::layouts {

// Adds the reminder planner to the scene being built, on its own object "NotificationManager",
// with the game's notification texts as its configuration. Main thread only.
void AddNotificationManager();

}  // namespace content::layouts
