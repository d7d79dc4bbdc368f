#include "app/ProcessMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sudsy::app {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace sudsy::app
