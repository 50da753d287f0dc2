#include "content/art/FreedMemory.h"

// Any C library header defines __GLIBC__ where it is glibc; without one the checks below were
// always false and nothing was ever handed back.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace content::art {

void HandBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void KeepFreedMemoryReturnable() {
#if defined(__GLIBC__)
    // 256 KiB: a tenth of a second of a stereo clip; smaller blocks stay in the heap, where
    // they are cheap to reuse.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace content::art
