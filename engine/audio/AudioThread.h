#pragma once

namespace engine {

// Marks the thread that is doing audio-thread work right now (a Render pass of the mixer, which
// the filters and the capture run inside), so the real-time guard of the test build can refuse
// locks, allocations and file calls there. Passes may nest; the mark lasts until the outermost
// one ends. Lock-free and allocation-free; any thread, each sees only its own mark.
class AudioThread {
  public:
    static void Enter() noexcept { ++Depth(); }
    static void Leave() noexcept { --Depth(); }
    [[nodiscard]] static bool IsCurrent() noexcept { return Depth() > 0; }

  private:
    // Constant-initialised, so touching it never allocates (not even on a new thread).
    static int& Depth() noexcept {
        static thread_local int depth = 0;
        return depth;
    }
};

}  // namespace engine
