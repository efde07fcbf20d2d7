/*
 * Draws random integers from the shared g_Random and builds ranges, per-mille picks, randomly
 * rounded division and weighted choice on Fun_Random. Some arguments need no draw, such as a zero
 * value or a single candidate, so moving these early returns changes how far the shared generator
 * advances.
 */
#include "common/FunRandom.h"

#include <cstdlib>
#include <limits>

#include "common/EngineGlobals.h"
#include "common/Random.h"
#include "engine/Log.h"

namespace {

int32_t ClampToInt32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t Fun_Random(uint32_t n)
{
    if (n == 0)
        return 0;
    // For n above 2^31 the result can turn negative; the range functions below read it back as
    // unsigned.
    return static_cast<int32_t>(g_Random.Rand() % n);
}

int32_t Fun_RandomRange(int32_t a, int32_t b)
{
    if (b < a) {
        KX_ERROR("Fun_RandomRange %d > %d", a, b);
        std::abort();
    }
    // Unsigned, so the full int range wraps instead of overflowing.
    uint32_t uSpan = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(Fun_Random(uSpan)));
}

int32_t Fun_RandomPermille(int32_t lStart, int32_t lEnd, int32_t lPermilleLow, int32_t lPermilleHigh)
{
    // 64-bit products: a wide range times 1000 would overflow 32 bits.
    int64_t llSpan = static_cast<int64_t>(lEnd) - lStart;
    // From 100 to 200 with 200 and 800 per mille, the offsets are 20 and 80, so one of 61 values
    // from 120 to 180 is picked.
    int64_t llLow = Fun_DivThousandRand(llSpan * lPermilleLow);
    int64_t llHigh = Fun_DivThousandRand(llSpan * lPermilleHigh);
    int64_t llCount = llHigh - llLow + 1;
    int64_t llPick = Fun_Random(static_cast<uint32_t>(llCount));
    if (llPick < 0)
        llPick += int64_t{1} << 32;
    return ClampToInt32(lStart + llLow + llPick);
}

int32_t Fun_DivThousandRand(int64_t v)
{
    if (v == 0)
        return 0;
    int64_t q = v / 1000;
    int64_t r = v % 1000;
    if (r < 0)
        r = -r;
    // The draw is 0..999, so a remainder of 250 exceeds it in 250 of 1000 cases: 1250 gives 2
    // then, else 1.
    int64_t d = Fun_Random(1000);
    if (r > d)
        q += v > 0 ? 1 : -1;
    return ClampToInt32(q);
}

int32_t Fun_RandomWeighted(std::span<const int32_t> vWeights, int32_t lScale)
{
    const auto n = static_cast<int32_t>(vWeights.size());
    if (n <= 1)
        return 0;

    // The candidates are counted, then found again by their rank: a pick makes no list.
    int32_t lPositive = 0;
    int32_t lZero = 0;
    for (const int32_t w : vWeights) {
        lPositive += w > 0;
        lZero += w == 0;
    }
    const bool bPositive = lPositive > 0;
    const int32_t m = bPositive ? lPositive : lZero;
    if (m == 0) {
        KX_ERROR("Fun_RandomWeighted: no weight of 0 or more in %d", n);
        std::abort();
    }
    const auto candidate = [&](int32_t lRank) {
        // The rank falls only at matching entries, because && skips the decrement for the others.
        for (int32_t i = 0; i < n; ++i)
            if ((bPositive ? vWeights[i] > 0 : vWeights[i] == 0) && lRank-- == 0)
                return i;
        return 0;
    };
    if (m == 1)
        return candidate(0);

    int32_t lStart = Fun_Random(static_cast<uint32_t>(m));
    for (int32_t i = 0; i < m; ++i) {
        int32_t k = candidate((lStart + i) % m);
        // The last candidate is taken without a draw. Zero weights are never above a draw, so
        // among them the random start decides.
        if (i == m - 1 || Fun_Random(static_cast<uint32_t>(lScale)) < vWeights[k])
            return k;
    }
    return candidate(0);
}
