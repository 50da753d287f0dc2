#pragma once

#include <cstddef>

// Heap bytes of the whole benchmark program, counted by its replaced operator new and delete.
// A program that links this sees every allocation; call from any thread.
namespace kivo::bench {

// Bytes on the heap right now.
std::size_t HeapNow();
// The most bytes on the heap since the last ResetHeapPeak.
std::size_t HeapPeak();
// Starts a new peak from the bytes on the heap right now, and returns them.
std::size_t ResetHeapPeak();

}  // namespace kivo::bench
