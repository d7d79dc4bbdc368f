#include "app/ProcessMemory.h"

// Asked of the header itself, not of __GLIBC__: that macro comes with the C library's headers,
// and before one is included it is not defined yet (this function compiled to nothing that way).
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace sudsy::app {

void ReturnLargeBlocksToTheSystem() {
#if defined(M_MMAP_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace sudsy::app
