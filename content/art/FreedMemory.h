#pragma once

namespace content::art {

// Hands memory that is free but still held by the allocator back to the system: synthesis and
// art drawn on worker threads leave freed blocks in those threads' heaps, which nothing on the
// main thread would reuse. Costs a few milliseconds; call after building a stage's sounds and
// art, not per frame. Does nothing where the C library has no way to do it. Any thread.
void HandBackFreedMemory();

// Makes every large block (a clip, a picture, a synthesis buffer) a mapping of its own that
// goes back to the system the moment it is freed. Without it the C library raises that limit
// after the first large free, and the synthesis' scratch on the workers stays resident in
// their heaps until HandBackFreedMemory: some 40 MB above what a cold start needs. Call once,
// at the start of the program, before any worker runs. Does nothing where the C library has
// no such setting.
void ReturnLargeBlocksAtOnce();

}  // namespace content::art
