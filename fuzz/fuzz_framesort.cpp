// FrameSort.Dat from arbitrary bytes: parse, then ask every entry for every order it can give.
#include <cstddef>
#include <cstdint>
#include <span>

#include "display/FrameSort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFrameSort sort;
    if (!sort.Parse(std::span<const uint8_t>(data, size)))
        return 0;
    uint8_t order[FRAMESORT_MAX_PARTS];
    for (int nType = -1; nType <= sort.GetCount(); ++nType) {
        const SFrameSortEntry* pEntry = sort.GetEntry(nType);
        // One past each bound as well, so the refusals are exercised too.
        const int nActions = pEntry ? pEntry->byActions + 1 : 1;
        const int nDirs = pEntry ? pEntry->byDirections + 1 : 1;
        const int nFrames = pEntry ? pEntry->byFrames + 1 : 1;
        for (int a = -1; a < nActions && a < 40; ++a)
            for (int d = -1; d < nDirs && d < 12; ++d)
                for (int f = -1; f < nFrames && f < 40; ++f) {
                    const int n = sort.GetOrder(order, nType, f, a, d);
                    if (n > FRAMESORT_MAX_PARTS)
                        __builtin_trap();
                    for (int i = 0; i < n; ++i)
                        if (order[i] >= FRAMESORT_MAX_PARTS)
                            __builtin_trap();
                }
    }
    return 0;
}
