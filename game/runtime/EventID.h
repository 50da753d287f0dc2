#pragma once

namespace Kivo::Runtime {

// Topics of the EventDispatcher.
enum class EventID {
    GroundEnter = 0,
    GroundExit = 1,
    CompleteLevel = 2,
    DieTrigger = 3,
    CoinChange = 4,
    SkinChange = 5,
    PlayerJump = 6,
};

}  // namespace Kivo::Runtime
