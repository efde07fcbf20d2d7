// Free lists of small blocks by size, for what a battle makes and drops every few frames
// (skill objects, flights, magics, souls, statuses) and the small containers those hold: a
// block given back waits for the next one of its size, so a battle that has run a while asks
// the system for nothing. Blocks are never handed back to the system: a list that runs dry
// takes as many again as it has made in one piece, so what stays is at most twice the most a
// battle ever held at once. The game runs on one thread: nothing here locks.
#pragma once
#include <cstddef>
#include <limits>
#include <new>
#include <vector>

// Under AddressSanitizer the game's blocks bypass the lists and go straight to new and delete:
// a kept block goes out again as the next one of its size and whole, so the sanitizer would
// miss a use after delete and a write past the size asked.
#if defined(__SANITIZE_ADDRESS__)
#define FREE_LIST_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FREE_LIST_BYPASS 1
#endif
#endif

namespace FreeList {

#if defined(FREE_LIST_BYPASS)
constexpr bool BYPASSED = true;
#else
constexpr bool BYPASSED = false;
#endif

// Small sizes are rounded up to steps of this, which is also the alignment new gives; past
// SMALL_BLOCK to steps of LARGE_STEP.
constexpr std::size_t STEP = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t SMALL_BLOCK = 1024;
constexpr std::size_t LARGE_STEP = 256;
// Larger blocks come from new and go back to delete each time; a creature's view is the
// largest kept.
constexpr std::size_t MAX_BLOCK = 65536;

// At least n bytes, aligned as new aligns.
void* Take(std::size_t n);
// n as it was given to Take.
void Give(void* p, std::size_t n) noexcept;

// The lists themselves, which Take and Give use unless bypassed; the tests reach them either way.
void* TakeKept(std::size_t n);
void GiveKept(void* p, std::size_t n) noexcept;
// The blocks waiting of all sizes, for the tests.
std::size_t GetKeptCount();

}  // namespace FreeList

// A base whose classes are made from the free lists; deleting through a virtual destructor
// hands the whole object's size back.
struct CFreeListNew {
    static void* operator new(std::size_t n) { return FreeList::Take(n); }
    static void operator delete(void* p, std::size_t n) noexcept { FreeList::Give(p, n); }
};

// The containers' side of the same lists.
template <class T>
struct TFreeListAlloc {
    using value_type = T;
    static_assert(alignof(T) <= FreeList::STEP, "the lists align as new does");

    TFreeListAlloc() = default;
    template <class U>
    TFreeListAlloc(const TFreeListAlloc<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(FreeList::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeList::Give(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const TFreeListAlloc<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using TFreeListVector = std::vector<T, TFreeListAlloc<T>>;
