#include "core/HeapReserve.h"

#include <algorithm>
#include <climits>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define PEXORA_HEAP_RESERVE 1
#endif

namespace HeapReserve {

bool prepareHeap(qint64 bytes, bool largeBlocks)
{
#if defined(PEXORA_HEAP_RESERVE) && defined(MADV_HUGEPAGE)
    constexpr qint64 Huge = qint64(2) << 20;
    // Small amounts gain nothing; past 1 GiB the file is read as it is.
    if (bytes < 4 * Huge || bytes > (qint64(1) << 30))
        return false;
    if (largeBlocks) {
        mallopt(M_MMAP_THRESHOLD, int(std::min<qint64>(bytes, 32 << 20)));
        // Nor does the heap give its top back while the job runs: grown
        // again, that stretch would not be in huge pages.
        mallopt(M_TRIM_THRESHOLD, int(std::min<qint64>(4 * bytes, INT_MAX)));
    }

    char *const start = static_cast<char *>(sbrk(0));
    if (start == reinterpret_cast<char *>(-1))
        return false;
    // The next growth of the heap takes the whole amount at once.
    mallopt(M_TOP_PAD, int(std::min<qint64>(bytes + 2 * Huge, INT_MAX)));
    // Allocations below the mapping threshold come from the heap: take a few
    // until it has grown, then give them back (they join its free top).
    constexpr size_t Step = 96 * 1024;
    void *taken[64] = {};
    int n = 0;
    while (n < 64 && static_cast<char *>(sbrk(0)) == start) {
        taken[n] = malloc(Step);
        if (!taken[n])
            break;
        ++n;
    }
    char *const end = static_cast<char *>(sbrk(0));
    for (int i = 0; i < n; ++i)
        free(taken[i]);
    mallopt(M_TOP_PAD, 128 * 1024); // the allocator's default again
    if (end <= start)
        return false;

    const auto up = [Huge](quintptr p) { return (p + quintptr(Huge) - 1) & ~(quintptr(Huge) - 1); };
    const quintptr from = up(quintptr(start));
    const quintptr to = quintptr(end) & ~(quintptr(Huge) - 1);
    if (to <= from)
        return false;
    return madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE) == 0;
#else
    Q_UNUSED(bytes);
    Q_UNUSED(largeBlocks);
    return false;
#endif
}

} // namespace HeapReserve
