#include "common/FreeList.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(FREE_LIST_BYPASS)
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

// A class runs dry: as many blocks again as it has made so far come in one piece, up to
// REFILL_BYTES, so a battle whose crowd of a kind grows a little past its best asks the system
// once, not at every new one. The list makes room then for every block of its class, so a
// block given back never grows it.
constexpr std::size_t REFILL_BYTES = 65536;
constexpr std::size_t FIRST_REFILL = 4;
#if defined(FREE_LIST_BYPASS)
// Blocks of one piece keep a poisoned gap between them, so a write past a block is caught.
constexpr std::size_t GAP = STEP;
#else
constexpr std::size_t GAP = 0;
#endif

std::array<std::size_t, CLASSES>& GetMade()
{
    static auto* s_pMade = new std::array<std::size_t, CLASSES>{};
    return *s_pMade;
}

void Refill(std::size_t uClass, std::vector<void*>& list)
{
    const std::size_t uSize = BlockSize(uClass);
    const std::size_t uStride = uSize + GAP;
    std::size_t& uMade = GetMade()[uClass];
    const std::size_t uCount = std::max<std::size_t>(1, std::min(std::max(uMade, FIRST_REFILL), REFILL_BYTES / uStride));
    list.reserve(uMade + uCount);
    auto* pPiece = static_cast<unsigned char*>(::operator new(uCount * uStride));
    uMade += uCount;
    // The first block at the back, so blocks go out in the piece's order.
    for (std::size_t i = uCount; i-- > 0;) {
        unsigned char* p = pPiece + i * uStride;
        list.push_back(p);
        FREE_LIST_POISON(p, uStride);
    }
}

}  // namespace

void* Take(std::size_t n)
{
    if (BYPASSED)
        return ::operator new(n);
    return TakeKept(n);
}

void Give(void* p, std::size_t n) noexcept
{
    if (!BYPASSED) {
        GiveKept(p, n);
        return;
    }
#if defined(__cpp_sized_deallocation)
    // Sized, so the sanitizer also sees a block given back under another size than it was taken.
    ::operator delete(p, n);
#else
    ::operator delete(p);
#endif
}

void* TakeKept(std::size_t n)
{
    if (n > MAX_BLOCK)
        return ::operator new(n);
    const std::size_t uClass = ClassOf(n);
    std::vector<void*>& list = GetLists()[uClass];
    if (list.empty())
        Refill(uClass, list);
    void* p = list.back();
    list.pop_back();
    FREE_LIST_UNPOISON(p, BlockSize(uClass));
    return p;
}

void GiveKept(void* p, std::size_t n) noexcept
{
    if (!p)
        return;
    if (n > MAX_BLOCK) {
        ::operator delete(p);
        return;
    }
    const std::size_t uClass = ClassOf(n);
    // Within the room its refills made: this never grows the list.
    GetLists()[uClass].push_back(p);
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
