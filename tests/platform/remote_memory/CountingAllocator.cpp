// Replaces the C allocator of this test program with glibc's own functions plus a count of the
// bytes in use and their peak, so that a test can see what a piece of code really allocates
// (Qt's containers and strings allocate through malloc, operator new does too).

#include "CountingAllocator.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);
}

namespace {

std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void added(void *pointer)
{
    if (!pointer)
        return;
    const long long now = inUse.fetch_add(static_cast<long long>(malloc_usable_size(pointer)))
                          + static_cast<long long>(malloc_usable_size(pointer));
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void removed(void *pointer)
{
    if (pointer)
        inUse.fetch_sub(static_cast<long long>(malloc_usable_size(pointer)));
}

} // namespace

extern "C" {

void *malloc(size_t size)
{
    void *pointer = __libc_malloc(size);
    added(pointer);
    return pointer;
}

void *calloc(size_t count, size_t size)
{
    void *pointer = __libc_calloc(count, size);
    added(pointer);
    return pointer;
}

void *realloc(void *old, size_t size)
{
    const long long oldSize = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void *pointer = __libc_realloc(old, size);
    if (!pointer)
        return nullptr; // the old block stays as it was
    inUse.fetch_sub(oldSize);
    added(pointer);
    return pointer;
}

void free(void *pointer)
{
    removed(pointer);
    __libc_free(pointer);
}

void *memalign(size_t alignment, size_t size)
{
    void *pointer = __libc_memalign(alignment, size);
    added(pointer);
    return pointer;
}

void *aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void **out, size_t alignment, size_t size)
{
    void *pointer = memalign(alignment, size);
    if (!pointer)
        return ENOMEM;
    *out = pointer;
    return 0;
}

} // extern "C"

namespace CountingAllocator {

long long bytesInUse()
{
    return inUse.load();
}

long long resetPeak()
{
    const long long now = inUse.load();
    peak.store(now);
    return now;
}

long long peakBytes()
{
    return peak.load();
}

} // namespace CountingAllocator
