// Counts every allocation of a benchmark program, so a frame can say how many it asks of the
// system. It replaces the global operator new and delete: include it in one file of a program.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

// Each replaced operator new adds one to a single shared atomic counter before it asks the C heap
// for memory, and each operator delete only gives the block back to std::free. The count therefore
// never falls: it tells requests made, failed ones included, not blocks alive or bytes. To get the
// cost of a frame, read GetAllocCount before and after it and subtract.
inline std::atomic<int64_t> g_llAllocs{0};

inline int64_t GetAllocCount() { return g_llAllocs.load(std::memory_order_relaxed); }

inline void* CountedAlloc(std::size_t n)
{
    g_llAllocs.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would turn a legal zero-size new into bad_alloc, so one
    // byte is asked for instead.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

inline void* CountedAlignedAlloc(std::size_t n, std::align_val_t al)
{
    g_llAllocs.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(al);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at 64 become 163 / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}

}  // namespace bench

void* operator new(std::size_t n) { return bench::CountedAlloc(n); }
void* operator new[](std::size_t n) { return bench::CountedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    // Counted here and not through CountedAlloc, whose throw would end the program inside a
    // noexcept function; the caller gets null.
    bench::g_llAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    bench::g_llAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t al) { return bench::CountedAlignedAlloc(n, al); }
void* operator new[](std::size_t n, std::align_val_t al) { return bench::CountedAlignedAlloc(n, al); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
