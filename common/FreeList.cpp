#include "common/FreeList.h"

#include <array>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is poisoned whole, so a use after its delete is still caught; the lists hold
// their blocks beside them, never inside.
#define FREE_LIST_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define FREE_LIST_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define FREE_LIST_POISON(p, n) ((void)(p), (void)(n))
#define FREE_LIST_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace FreeList {

namespace {

constexpr std::size_t SMALL_CLASSES = SMALL_BLOCK / STEP;
constexpr std::size_t CLASSES = SMALL_CLASSES + (MAX_BLOCK - SMALL_BLOCK) / LARGE_STEP;
static_assert(SMALL_BLOCK % STEP == 0 && (MAX_BLOCK - SMALL_BLOCK) % LARGE_STEP == 0 && LARGE_STEP % STEP == 0);

// Size 0 shares the first class.
std::size_t ClassOf(std::size_t n)
{
    if (n <= SMALL_BLOCK)
        return n ? (n - 1) / STEP : 0;
    return SMALL_CLASSES + (n - SMALL_BLOCK - 1) / LARGE_STEP;
}

std::size_t BlockSize(std::size_t uClass)
{
    if (uClass < SMALL_CLASSES)
        return (uClass + 1) * STEP;
    return SMALL_BLOCK + (uClass - SMALL_CLASSES + 1) * LARGE_STEP;
}

using Lists = std::array<std::vector<void*>, CLASSES>;

// Made on first use and never destroyed: objects deleted while the program ends still find it.
Lists& GetLists()
{
    static Lists* s_pLists = new Lists;
    return *s_pLists;
}

}  // namespace

void* Take(std::size_t n)
{
    if (n > MAX_BLOCK)
        return ::operator new(n);
    const std::size_t uClass = ClassOf(n);
    std::vector<void*>& list = GetLists()[uClass];
    if (list.empty())
        return ::operator new(BlockSize(uClass));
    void* p = list.back();
    list.pop_back();
    FREE_LIST_UNPOISON(p, BlockSize(uClass));
    return p;
}

void Give(void* p, std::size_t n) noexcept
{
    if (!p)
        return;
    if (n > MAX_BLOCK) {
        ::operator delete(p);
        return;
    }
    const std::size_t uClass = ClassOf(n);
    try {
        GetLists()[uClass].push_back(p);
    } catch (...) {
        // No room to keep it: it goes back instead.
        ::operator delete(p);
        return;
    }
    FREE_LIST_POISON(p, BlockSize(uClass));
}

std::size_t GetKeptCount()
{
    std::size_t n = 0;
    for (const std::vector<void*>& list : GetLists())
        n += list.size();
    return n;
}

}  // namespace FreeList
