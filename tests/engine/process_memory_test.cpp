#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ProcessMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SUDSY_OWN_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SUDSY_OWN_MALLOC 1
#endif
#endif

namespace {

#if defined(M_MMAP_THRESHOLD) && defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33) && !defined(SUDSY_OWN_MALLOC)
// Bytes of blocks the allocator has mapped from the system on their own.
size_t MappedBytes() { return mallinfo2().hblkhd; }

void* Touched(size_t bytes) {
    auto* p = static_cast<volatile char*>(std::malloc(bytes));
    if (p) {
        p[0] = 1;
        p[bytes - 1] = 1;
    }
    return const_cast<char*>(p);
}

// In a child process, so the allocator settings of this test program stay as they were. Without
// the setting, freeing the 8 MiB block raises glibc's own threshold to 8 MiB, and the 2 MiB block
// after it is carved from the heap, which keeps it once freed (the windowed game's memory crept
// up that way).
void LargeBlockAfterABiggerOneWasFreed() {
    sudsy::app::ReturnLargeBlocksToTheSystem();
    std::free(Touched(8u << 20));
    const size_t before = MappedBytes();
    void* block = Touched(2u << 20);
    const bool mapped = MappedBytes() >= before + (2u << 20);
    std::free(block);
    const bool returned = MappedBytes() == before;
    std::_Exit(mapped && returned ? 0 : 1);
}
#endif

}  // namespace

TEST(ProcessMemoryDeathTest, BlocksOfAMegabyteAndMoreGoBackToTheSystemEvenAfterABiggerOneWasFreed) {
#if defined(M_MMAP_THRESHOLD) && defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33) && !defined(SUDSY_OWN_MALLOC)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(LargeBlockAfterABiggerOneWasFreed(), testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "glibc's allocator is not the one in use";
#endif
}
