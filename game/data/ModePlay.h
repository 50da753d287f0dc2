#pragma once

// The play mode chosen on the mode screen; the values are the ones stored in slot keys.
enum class ModePlay { Normal = 0, Dj = 1 };
