// The counting allocator sees every form of operator new, and each block goes back through the
// delete that matches it (the address sanitizer reports a block freed by the wrong family).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

#include "platform/core/alloc_counter.h"

namespace kv {
namespace {

constexpr std::size_t kSize = 48;
constexpr std::align_val_t kAlign{64};

struct Form {
    const char* name;
    void* (*allocate)();
    void (*release)(void*);
    bool aligned;
};

// Called as functions, not new-expressions, so that no compiler may fold a pair away.
const Form kForms[] = {
    {"new", [] { return ::operator new(kSize); }, [](void* p) { ::operator delete(p); }, false},
    {"new[]", [] { return ::operator new[](kSize); }, [](void* p) { ::operator delete[](p); }, false},
    {"sized delete", [] { return ::operator new(kSize); }, [](void* p) { ::operator delete(p, kSize); },
     false},
    {"sized delete[]", [] { return ::operator new[](kSize); }, [](void* p) { ::operator delete[](p, kSize); },
     false},
    {"nothrow new", [] { return ::operator new(kSize, std::nothrow); },
     [](void* p) { ::operator delete(p, std::nothrow); }, false},
    {"nothrow new[]", [] { return ::operator new[](kSize, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::nothrow); }, false},
    // What a std::nothrow new-expression's own object is handed back with.
    {"nothrow new, plain delete", [] { return ::operator new(kSize, std::nothrow); },
     [](void* p) { ::operator delete(p); }, false},
    {"aligned new", [] { return ::operator new(kSize, kAlign); },
     [](void* p) { ::operator delete(p, kAlign); }, true},
    {"aligned new[]", [] { return ::operator new[](kSize, kAlign); },
     [](void* p) { ::operator delete[](p, kAlign); }, true},
    {"aligned sized delete", [] { return ::operator new(kSize, kAlign); },
     [](void* p) { ::operator delete(p, kSize, kAlign); }, true},
    {"aligned nothrow new", [] { return ::operator new(kSize, kAlign, std::nothrow); },
     [](void* p) { ::operator delete(p, kAlign, std::nothrow); }, true},
    {"aligned nothrow new[]", [] { return ::operator new[](kSize, kAlign, std::nothrow); },
     [](void* p) { ::operator delete[](p, kAlign, std::nothrow); }, true},
};

TEST(AllocCounter, EveryFormOfNewIsCountedAndGoesBackThroughItsDelete) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const uint64_t before = heapAllocations();
        void* volatile block = form.allocate();
        const uint64_t after = heapAllocations();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(after - before, 1u);
        if (form.aligned) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % static_cast<std::size_t>(kAlign), 0u);
        }
        form.release(block);
    }
}

// The C library's entry points count too where the counter owns them (glibc, no sanitizer), and
// only on the thread that allocates.
TEST(AllocCounter, TheCHeapCountsOnTheThreadThatAllocates) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C heap is not the counter's in this build";
#else
    using CForm = std::pair<const char*, void* (*)()>;
    const CForm forms[] = {
        {"malloc", [] { return std::malloc(kSize); }},
        {"calloc", [] { return std::calloc(4, kSize); }},
        {"realloc of nothing", [] { return std::realloc(nullptr, kSize); }},
        {"aligned_alloc", [] { return std::aligned_alloc(64, 64); }},
    };
    for (const auto& [name, allocate] : forms) {
        SCOPED_TRACE(name);
        const uint64_t before = heapAllocations();
        void* volatile block = allocate();
        EXPECT_EQ(heapAllocations() - before, 1u);
        std::free(block);
    }
    // Making the thread allocates here; only what it does once running is looked at.
    std::atomic<int> stage{0};
    std::thread other([&] {
        while (stage.load() == 0) std::this_thread::yield();
        std::free(std::malloc(kSize));
        stage.store(2);
    });
    const uint64_t before = heapAllocations();
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
    EXPECT_EQ(heapAllocations() - before, 0u) << "another thread's blocks are its own";
    other.join();
#endif
}

}  // namespace
}  // namespace kv
