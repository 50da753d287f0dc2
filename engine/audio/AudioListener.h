#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks the object that hears the final mix; final-mix filters (AudioFilter) go on it.
class AudioListener : public Component {};

}  // namespace engine
