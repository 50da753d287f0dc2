#pragma once

namespace content::art {

// Hands memory that is free but still held by the allocator back to the system: synthesis and
// art drawn on worker threads leave freed blocks in those threads' heaps, which nothing on the
// main thread would reuse. Costs a few milliseconds; call after building a stage's sounds and
// art, not per frame. Does nothing where the C library has no way to do it. Any thread.
void HandBackFreedMemory();

}  // namespace content::art
