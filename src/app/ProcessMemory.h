#pragma once
// How the game's process uses memory: set once at start-up, before any thread.

namespace sudsy::app {

// Decoding makes large short-lived buffers on the asset workers (pictures, sounds). glibc keeps
// freed memory in per-thread arenas and raises its mmap threshold as big blocks are freed, so
// the process would keep several decodes' worth after they are gone (an hour in a window held
// about 40 MiB more): from here on, blocks of 1 MiB and more come from the system and go back
// when freed.
void ReturnLargeBlocksToTheSystem();

}  // namespace sudsy::app
