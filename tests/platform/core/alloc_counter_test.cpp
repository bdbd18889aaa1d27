// The counting allocator sees every form of operator new, and each block goes back through the
// delete that matches it (the address sanitizer reports a block freed by the wrong family).
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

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

}  // namespace
}  // namespace kv
