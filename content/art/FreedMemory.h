#pragma once

namespace content::art {

// Hands memory that is free but still held by the allocator back to the system: synthesis and
// art drawn on worker threads leave freed blocks in those threads' heaps, which nothing on the
// main thread would reuse. Costs a few milliseconds; call after building a stage's sounds and
// art, not per frame. Does nothing where the C library has no way to do it. Any thread.
void HandBackFreedMemory();

// Keeps freed memory from piling up in the allocator while a stage is built: every large block
// (a clip, a picture, a synthesis buffer) is a mapping of its own that goes back to the system
// the moment it is freed (the C library otherwise raises that limit after the first large
// free), and the workers share two heaps instead of one each, so what one frees another reuses.
// Together some 60 MB off the peak of a cold start. Call once, at the start of the program,
// before any worker runs. Does nothing where the C library has no such settings.
void KeepFreedMemoryReturnable();

}  // namespace content::art
