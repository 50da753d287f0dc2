#pragma once

namespace engine {

// How a looping tween repeats. Restart: every loop runs start -> end. Yoyo: loops alternate
// start -> end and end -> start. Incremental: every loop continues from where the last one
// ended, adding (end - start) each time (sequences treat it as Restart).
enum class LoopType { Restart, Yoyo, Incremental };

// A loop count that never runs out. Counts of 2147483647 behave the same in practice.
inline constexpr int InfiniteLoops = -1;

}  // namespace engine
