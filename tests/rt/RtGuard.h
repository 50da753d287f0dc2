#pragma once

namespace kivo::test {

// The real-time guard of the audio tests: linked into a test program, it takes the place of
// malloc, calloc, realloc, free, operator new and delete, pthread_mutex_lock and the file calls
// (open, read, write, fopen, ...) and aborts with a message naming the call when a thread marked
// by engine::AudioThread makes one. Other threads pass straight through. Any thread.
class RtGuard {
  public:
    // True when the guard is in this program and has found the real calls it forwards to.
    [[nodiscard]] static bool IsLinked();
};

}  // namespace kivo::test
