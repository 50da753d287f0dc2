#pragma once

#include "engine/ui/Event.h"

namespace Kivo::Runtime {

// A button's event without arguments; authored content adds its handlers.
using UIButtonEvent = engine::Event<>;

}  // namespace Kivo::Runtime
