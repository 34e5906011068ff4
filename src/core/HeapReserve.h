#pragma once

#include <QtGlobal>

// Reading a large file whose contents stay in memory as many pieces (the
// frames of an animation) makes the heap grow page by page, and every first
// touch of a 4 KiB page is a page fault: on virtual machines that costs more
// than the copying itself. prepareHeap() grows the program's main heap
// (where the main thread allocates) once by about `bytes` and asks the system to back that
// stretch with transparent huge pages where it offers them on request
// (madvise). Nothing is touched, so nothing is resident until used, and the
// memory goes back as usual once freed. Returns false (and changes nothing
// that matters) where the platform has no such request or the size is out of
// range; callers read the file either way.
//
// largeBlocks: blocks the allocator would otherwise map one by one (from
// 128 KiB up: the tables of a job that grow by doubling) come from the heap
// too, and the heap keeps its free top instead of giving it back, for the
// rest of the process; for jobs that end with their process.
namespace HeapReserve {

bool prepareHeap(qint64 bytes, bool largeBlocks = false);

} // namespace HeapReserve
