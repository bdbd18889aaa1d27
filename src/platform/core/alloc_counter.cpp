// Counting replacement of the global allocation functions. Linked in only by programs that ask
// for the count (the game binary, benchmarks), because this file is pulled in by that call.
// Every form of operator new is replaced, nothrow ones too: a form left to the runtime would hand
// out blocks that ours then free, which the address sanitizer rightly reports as a mismatch.
// Where the C library is glibc and no sanitizer owns the heap, malloc, calloc, realloc and the
// aligned forms are replaced as well (over glibc's own entry points), so blocks that libraries
// and C code take count too; operator new then counts through malloc.
#include "platform/core/alloc_counter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KV_COUNT_C_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KV_COUNT_C_HEAP 0
#endif
#endif
#if !defined(KV_COUNT_C_HEAP)
#if defined(__GLIBC__)
#define KV_COUNT_C_HEAP 1
#else
#define KV_COUNT_C_HEAP 0
#endif
#endif

namespace {
// Per thread: the frame loop asks for its own thread's count, which the store's writer, the
// sound synthesis or a driver's threads do not disturb. Initial-exec TLS needs no allocation.
thread_local uint64_t allocations [[gnu::tls_model("initial-exec")]] = 0;

inline void counted() {
    ++allocations;
}
}  // namespace

#if KV_COUNT_C_HEAP
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void* __libc_memalign(std::size_t align, std::size_t size) noexcept;

void* malloc(std::size_t size) noexcept {
    counted();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    counted();
    return __libc_calloc(count, size);
}
// A realloc may move the block: it is an allocation as far as the frame is concerned.
void* realloc(void* p, std::size_t size) noexcept {
    counted();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
    counted();
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    counted();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return 22;  // EINVAL
    counted();
    void* p = __libc_memalign(align, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif

namespace {
// Through malloc when that counts already, so a block is counted once.
void* allocate(std::size_t size) {
    if (!KV_COUNT_C_HEAP) counted();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t align) {
    if (!KV_COUNT_C_HEAP) counted();
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
// The nothrow forms fail with nullptr where the others throw.
void* tryAllocate(std::size_t size) noexcept {
    if (!KV_COUNT_C_HEAP) counted();
    return std::malloc(size ? size : 1);
}
void* tryAllocateAligned(std::size_t size, std::align_val_t align) noexcept {
    if (!KV_COUNT_C_HEAP) counted();
    const std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

uint64_t kv::heapAllocations() {
    return allocations;
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return tryAllocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return tryAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return tryAllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return tryAllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
