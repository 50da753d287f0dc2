#include "content/art/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace content::art {

void HandBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace content::art
