// A time axis: its own clock, running at a speed relative to the platform clock, with timers
// named by (number, handler). Over a thousand fire a frame on short periods, so the next second
// is a ring of millisecond buckets, each a list through the timer table: queuing, firing and
// removing a near timer costs the same however many run, and a bucket is put in add order only
// when it fires. Timers due later wait in a heap and join their bucket on their due time. The
// index of pairs is a flat table, so adding a timer allocates nothing once the axis has grown.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/CallbackObj.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/win/WinPlatform.h"

namespace kx {

namespace {

// Falling further behind than this is a stall: the backlog is dropped, not replayed.
constexpr uint64_t STALL_MS = 1000;
// Keeps elapsed × speed well inside 64 bits.
constexpr int MAX_SPEED = 1000000;

struct STimerKey {
    ITimerHandler* pHandler;
    int nId;
    bool operator==(const STimerKey&) const = default;
};

// Handlers are aligned and numbers small: both are spread over the high bits, folded down.
uint64_t HashKey(const STimerKey& key)
{
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key.pHandler)) * 0x9e3779b97f4a7c15ull +
                 static_cast<uint64_t>(static_cast<uint32_t>(key.nId)) * 0xc2b2ae3d27d4eb4full;
    return h ^ (h >> 32);
}

// (number, handler) to slot: open addressing with linear probing, removal by shifting the
// run after it back, so there are no tombstones and a full run never outgrows the table.
class CTimerIndex {
public:
    static constexpr uint32_t NONE = UINT32_MAX;

    uint32_t Find(const STimerKey& key) const
    {
        if (m_vCells.empty())
            return NONE;
        for (size_t i = Home(key);; i = Next(i)) {
            const SCell& cell = m_vCells[i];
            if (cell.uSlot == NONE)
                return NONE;
            if (cell.key == key)
                return cell.uSlot;
        }
    }
    // Room for nCount keys before the table grows.
    void Reserve(size_t nCount)
    {
        while (m_vCells.size() * 3 < nCount * 4)
            Grow();
    }
    // For a key not held.
    void Insert(const STimerKey& key, uint32_t uSlot)
    {
        if ((m_nCount + 1) * 4 > m_vCells.size() * 3)
            Grow();
        size_t i = Home(key);
        while (m_vCells[i].uSlot != NONE)
            i = Next(i);
        m_vCells[i] = SCell{key, uSlot};
        ++m_nCount;
    }
    // The slot it held, or NONE.
    uint32_t Erase(const STimerKey& key)
    {
        if (m_vCells.empty())
            return NONE;
        size_t i = Home(key);
        while (m_vCells[i].uSlot != NONE && !(m_vCells[i].key == key))
            i = Next(i);
        const uint32_t uSlot = m_vCells[i].uSlot;
        if (uSlot == NONE)
            return NONE;
        // Every later cell of the run whose home is not between the hole and it moves into the hole.
        size_t hole = i;
        for (size_t j = Next(i); m_vCells[j].uSlot != NONE; j = Next(j)) {
            const size_t home = Home(m_vCells[j].key);
            const bool bStays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (!bStays) {
                m_vCells[hole] = m_vCells[j];
                hole = j;
            }
        }
        m_vCells[hole].uSlot = NONE;
        --m_nCount;
        return uSlot;
    }
    size_t Size() const { return m_nCount; }

private:
    struct SCell {
        STimerKey key{};
        uint32_t uSlot = NONE;
    };

    size_t Home(const STimerKey& key) const { return static_cast<size_t>(HashKey(key)) & (m_vCells.size() - 1); }
    size_t Next(size_t i) const { return (i + 1) & (m_vCells.size() - 1); }
    void Grow()
    {
        std::vector<SCell> vOld;
        vOld.swap(m_vCells);
        m_vCells.assign(vOld.empty() ? 64 : vOld.size() * 2, SCell{});
        m_nCount = 0;
        for (const SCell& cell : vOld)
            if (cell.uSlot != NONE)
                Insert(cell.key, cell.uSlot);
    }

    std::vector<SCell> m_vCells;  // a power of two of them
    size_t m_nCount = 0;
};

// Timers due within the ring's span sit in its millisecond buckets; later ones wait in the heap.
constexpr uint64_t RING_MS = 1024;
constexpr uint64_t RING_MASK = RING_MS - 1;
constexpr size_t RING_WORDS = RING_MS / 64;
// Where a timer is queued: a bucket number below RING_MS, or one of these.
constexpr uint32_t IN_DEFERRED = RING_MS;
constexpr uint32_t IN_HEAP = RING_MS + 1;
// Taken from its bucket to fire in this pass.
constexpr uint32_t IN_FIRING = RING_MS + 2;
constexpr uint32_t IN_NONE = RING_MS + 3;
constexpr uint32_t NO_SLOT = UINT32_MAX;

struct STimer {
    STimerKey key{};
    int nPeriod = 0;
    uint64_t uDue = 0;
    // The first check allowed to fire it: a timer added during a check waits for the next.
    uint64_t uFirstCheck = 0;
    // Bumped whenever the timer leaves the heap; heap entries carry it.
    uint32_t uGen = 0;
    bool bLive = false;
    const char* szLabel = nullptr;
};

// A timer's place in the queue, kept apart from the timer so that walking a bucket reads a
// small table only.
struct SLink {
    // Add order, so timers due at the same time fire in the order they were added.
    uint64_t uOrder = 0;
    // Its list (bucket or deferred) and neighbours there, by slot.
    uint32_t uList = IN_NONE;
    uint32_t uPrev = NO_SLOT;
    uint32_t uNext = NO_SLOT;
};

struct SList {
    uint32_t uHead = NO_SLOT;
    uint32_t uTail = NO_SLOT;
};

struct SQueued {
    uint64_t uDue;
    uint64_t uOrder;
    uint32_t uSlot;
    uint32_t uGen;
};

// The earliest due is on top; "later" orders the heap.
struct SLater {
    bool operator()(const SQueued& a, const SQueued& b) const
    {
        return a.uDue > b.uDue || (a.uDue == b.uDue && a.uOrder > b.uOrder);
    }
};

// Every cache line of the table asked for from memory, none waited on.
template <class T>
void PrefetchAll(const std::vector<T>& v)
{
    const char* p = reinterpret_cast<const char*>(v.data());
    const char* pEnd = p + v.size() * sizeof(T);
    for (; p < pEnd; p += 64)
        __builtin_prefetch(p);
}

}  // namespace

// A battle's axis holds some eight hundred timers: room for them is made with the axis, so
// that no frame of a battle grows the tables.
constexpr size_t RESERVED_TIMERS = 1024;

class CTimeAxis : public CEngineObject, public ITimeAxis {
public:
    CTimeAxis()
    {
        m_timers.reserve(RESERVED_TIMERS);
        m_links.reserve(RESERVED_TIMERS);
        m_freeSlots.reserve(RESERVED_TIMERS);
        m_index.Reserve(RESERVED_TIMERS);
        m_heap.reserve(RESERVED_TIMERS);
        m_firing.reserve(RESERVED_TIMERS);
        m_merged.reserve(RESERVED_TIMERS);
        m_runs.reserve(RESERVED_TIMERS + 1);
    }

    void OnCheck() override;
    uint32_t GetTime() override { return static_cast<uint32_t>(m_uTimeMs); }
    bool AddTimer(int nId, ITimerHandler* pHandler, int nPeriodMs, const char* szLabel) override;
    void RemoveTimer(int nId, ITimerHandler* pHandler) override;
    void SetSpeed(int nSpeed) override { m_nSpeed = std::clamp(nSpeed, 0, MAX_SPEED); }
    int GetSpeed() override { return m_nSpeed; }
    size_t Count() const { return m_index.Size(); }

private:
    void Advance();
    // The earliest due time with a bucket or heap entry, from m_uRingStart on; UINT64_MAX if none.
    uint64_t NextDue() const;
    void Place(uint32_t uSlot);
    void AddToBucket(uint32_t uBucket, uint32_t uSlot);
    void Append(SList& list, uint32_t uList, uint32_t uSlot);
    void Unlink(uint32_t uSlot);
    SList& ListOf(uint32_t uList) { return uList == IN_DEFERRED ? m_deferred : m_ring[uList]; }
    void FireBucket(uint64_t uDue, uint64_t uNow, bool bStall);
    void SortFiring();
    void FreeSlot(uint32_t uSlot);
    void CompactHeap();

    std::vector<STimer> m_timers;
    std::vector<SLink> m_links;  // by slot, as m_timers
    std::vector<uint32_t> m_freeSlots;
    CTimerIndex m_index;
    // Bucket i holds the timers due at the one time ≡ i (mod RING_MS) in
    // [m_uRingStart, m_uRingStart + RING_MS); a bit per bucket that holds any.
    SList m_ring[RING_MS];
    uint64_t m_occupied[RING_WORDS] = {};
    uint64_t m_uRingStart = 0;
    // Timers due beyond the ring, moved into it on their due time.
    std::vector<SQueued> m_heap;
    size_t m_nStale = 0;
    // Timers met in a check that may not fire before the next.
    SList m_deferred;
    // The bucket firing now, as (add order, slot), and room to sort it.
    std::vector<std::pair<uint64_t, uint32_t>> m_firing;
    std::vector<std::pair<uint64_t, uint32_t>> m_merged;
    std::vector<uint32_t> m_runs;

    int m_nSpeed = 1000;
    bool m_bStarted = false;
    bool m_bInCheck = false;
    uint64_t m_uLastClockUs = 0;
    // Axis time in µs and the sub-µs remainder (µs × per mille) that slow speeds would lose.
    uint64_t m_uAxisUs = 0;
    uint64_t m_uRemainder = 0;
    uint64_t m_uTimeMs = 0;
    uint64_t m_uCheck = 0;
    uint64_t m_uNextOrder = 0;
};

void CTimeAxis::Advance()
{
    uint64_t uNow = Platform::NowMicroseconds();
    // A clock set back (a test restarting its manual clock) counts as no time passing.
    uint64_t uElapsed = uNow > m_uLastClockUs ? uNow - m_uLastClockUs : 0;
    m_uLastClockUs = uNow;
    if (!m_bStarted) {
        m_bStarted = true;
        return;
    }
    // Clamp so a huge jump cannot overflow; anything this large is a stall anyway.
    uElapsed = std::min<uint64_t>(uElapsed, uint64_t(1) << 40);
    uint64_t uScaled = uElapsed * static_cast<uint64_t>(m_nSpeed) + m_uRemainder;
    m_uAxisUs += uScaled / 1000;
    m_uRemainder = uScaled % 1000;
    m_uTimeMs = m_uAxisUs / 1000;
}

uint64_t CTimeAxis::NextDue() const
{
    uint64_t uNext = m_heap.empty() ? UINT64_MAX : m_heap.front().uDue;
    // Buckets from the ring's start round to it again, a word of bits at a time.
    const uint64_t uFirst = m_uRingStart & RING_MASK;
    size_t w = static_cast<size_t>(uFirst / 64);
    uint64_t uBits = m_occupied[w] & (~uint64_t(0) << (uFirst % 64));
    for (size_t n = 0; n <= RING_WORDS; ++n) {
        if (uBits) {
            const uint64_t uBucket = w * 64 + static_cast<uint64_t>(__builtin_ctzll(uBits));
            return std::min(uNext, m_uRingStart + ((uBucket - uFirst) & RING_MASK));
        }
        w = (w + 1) % RING_WORDS;
        uBits = m_occupied[w];
    }
    return uNext;
}

void CTimeAxis::Place(uint32_t uSlot)
{
    STimer& timer = m_timers[uSlot];
    // Nothing is due before the ring's start; were it, it would take the start's bucket.
    const uint64_t uDue = std::max(timer.uDue, m_uRingStart);
    if (uDue - m_uRingStart < RING_MS) {
        AddToBucket(static_cast<uint32_t>(uDue & RING_MASK), uSlot);
        return;
    }
    m_links[uSlot].uList = IN_HEAP;
    m_heap.push_back(SQueued{timer.uDue, m_links[uSlot].uOrder, uSlot, timer.uGen});
    std::push_heap(m_heap.begin(), m_heap.end(), SLater{});
}

void CTimeAxis::AddToBucket(uint32_t uBucket, uint32_t uSlot)
{
    Append(m_ring[uBucket], uBucket, uSlot);
    m_occupied[uBucket / 64] |= uint64_t(1) << (uBucket % 64);
}

void CTimeAxis::Append(SList& list, uint32_t uList, uint32_t uSlot)
{
    SLink& link = m_links[uSlot];
    link.uList = uList;
    link.uPrev = list.uTail;
    link.uNext = NO_SLOT;
    (list.uTail == NO_SLOT ? list.uHead : m_links[list.uTail].uNext) = uSlot;
    list.uTail = uSlot;
}

void CTimeAxis::Unlink(uint32_t uSlot)
{
    SLink& link = m_links[uSlot];
    if (link.uList == IN_NONE || link.uList == IN_FIRING) {
        link.uList = IN_NONE;
        return;
    }
    if (link.uList == IN_HEAP) {
        // Its heap entry goes stale; the heap drops it when it surfaces.
        ++m_timers[uSlot].uGen;
        ++m_nStale;
    } else {
        SList& list = ListOf(link.uList);
        (link.uPrev == NO_SLOT ? list.uHead : m_links[link.uPrev].uNext) = link.uNext;
        (link.uNext == NO_SLOT ? list.uTail : m_links[link.uNext].uPrev) = link.uPrev;
        if (list.uHead == NO_SLOT && link.uList < RING_MS)
            m_occupied[link.uList / 64] &= ~(uint64_t(1) << (link.uList % 64));
    }
    link.uList = IN_NONE;
    link.uPrev = link.uNext = NO_SLOT;
}

void CTimeAxis::OnCheck()
{
    // A handler checking its own axis would fire timers out of order; ignore it.
    if (m_bInCheck)
        return;
    bool bFirst = !m_bStarted;
    uint64_t uBefore = m_uTimeMs;
    Advance();
    if (bFirst || m_nSpeed == 0)
        return;

    const uint64_t uNow = m_uTimeMs;
    const bool bStall = uNow - uBefore > STALL_MS;
    ++m_uCheck;
    m_bInCheck = true;
    // A frame's drawing pushes the tables out of the near caches, and walking a bucket's list
    // waits on each link in turn: they are asked for all at once before the walk.
    uint64_t uDue = NextDue();
    if (uDue <= uNow) {
        PrefetchAll(m_links);
        PrefetchAll(m_timers);
    }

    for (; uDue <= uNow; uDue = NextDue()) {
        m_uRingStart = uDue;
        // Far timers due now join the bucket.
        while (!m_heap.empty() && m_heap.front().uDue <= uDue) {
            const SQueued top = m_heap.front();
            std::pop_heap(m_heap.begin(), m_heap.end(), SLater{});
            m_heap.pop_back();
            STimer& timer = m_timers[top.uSlot];
            if (!timer.bLive || timer.uGen != top.uGen || m_links[top.uSlot].uList != IN_HEAP) {
                --m_nStale;
                continue;
            }
            AddToBucket(static_cast<uint32_t>(uDue & RING_MASK), top.uSlot);
        }
        FireBucket(uDue, uNow, bStall);
    }

    m_uRingStart = uNow;
    // All that was deferred is due now (added or re-armed at this time) and goes back.
    while (m_deferred.uHead != NO_SLOT) {
        const uint32_t uSlot = m_deferred.uHead;
        Unlink(uSlot);
        Place(uSlot);
    }
    m_bInCheck = false;
    if (m_nStale > 64 && 2 * m_nStale > m_heap.size())
        CompactHeap();
}

void CTimeAxis::FireBucket(uint64_t uDue, uint64_t uNow, bool bStall)
{
    const auto uBucket = static_cast<uint32_t>(uDue & RING_MASK);
    SList& bucket = m_ring[uBucket];
    // Whatever joins the bucket while it fires (only timers that must wait for the next check)
    // is taken in another pass.
    while (bucket.uHead != NO_SLOT) {
        m_firing.clear();
        for (uint32_t uSlot = bucket.uHead; uSlot != NO_SLOT; uSlot = m_links[uSlot].uNext) {
            m_firing.emplace_back(m_links[uSlot].uOrder, uSlot);
            m_links[uSlot].uList = IN_FIRING;
        }
        bucket = SList{};
        m_occupied[uBucket / 64] &= ~(uint64_t(1) << (uBucket % 64));
        SortFiring();
        for (const auto& [uOrder, uSlot] : m_firing) {
            // Removed or added again by a handler before its turn.
            if (m_links[uSlot].uList != IN_FIRING)
                continue;
            m_links[uSlot].uList = IN_NONE;
            STimer& timer = m_timers[uSlot];
            if (timer.uFirstCheck > m_uCheck) {
                Append(m_deferred, IN_DEFERRED, uSlot);
                continue;
            }
            // Re-queue before firing, so whatever the handler does to its timers applies cleanly.
            if (timer.nPeriod <= 0) {
                timer.uDue = uNow;
                timer.uFirstCheck = m_uCheck + 1;
            } else if (bStall) {
                timer.uDue = uNow + static_cast<uint64_t>(timer.nPeriod);
            } else {
                timer.uDue += static_cast<uint64_t>(timer.nPeriod);
            }
            Place(uSlot);
            ITimerHandler* pHandler = timer.key.pHandler;
            int nId = timer.key.nId;
            // The handler may add, remove or delete anything from here on; nothing of it is
            // touched after this call except through the slot table.
            pHandler->OnTimer(nId);
        }
    }
}

// A bucket is a few runs in add order, one from each bucket that fed it (a bucket fires in order
// and its timers keep their periods), so the runs are merged pairwise, not sorted afresh.
void CTimeAxis::SortFiring()
{
    const auto uSize = static_cast<uint32_t>(m_firing.size());
    m_runs.clear();
    m_runs.push_back(0);
    for (uint32_t i = 1; i < uSize; ++i)
        if (m_firing[i].first < m_firing[i - 1].first)
            m_runs.push_back(i);
    m_runs.push_back(uSize);
    while (m_runs.size() > 2) {
        m_merged.resize(uSize);
        auto run = [this](size_t r) { return m_firing.begin() + m_runs[r]; };
        size_t nRuns = 0;
        size_t r = 0;
        for (; r + 2 < m_runs.size(); r += 2) {
            std::merge(run(r), run(r + 1), run(r + 1), run(r + 2), m_merged.begin() + m_runs[r]);
            m_runs[nRuns++] = m_runs[r];
        }
        if (r + 1 < m_runs.size()) {
            std::copy(run(r), run(r + 1), m_merged.begin() + m_runs[r]);
            m_runs[nRuns++] = m_runs[r];
        }
        m_runs[nRuns++] = uSize;
        m_runs.resize(nRuns);
        m_firing.swap(m_merged);
    }
}

bool CTimeAxis::AddTimer(int nId, ITimerHandler* pHandler, int nPeriodMs, const char* szLabel)
{
    if (!pHandler)
        return false;
    STimerKey key{pHandler, nId};
    uint32_t uSlot = m_index.Find(key);
    if (uSlot != CTimerIndex::NONE) {
        Unlink(uSlot);
    } else {
        if (!m_freeSlots.empty()) {
            uSlot = m_freeSlots.back();
            m_freeSlots.pop_back();
        } else {
            uSlot = static_cast<uint32_t>(m_timers.size());
            m_timers.emplace_back();
            m_links.emplace_back();
        }
        m_index.Insert(key, uSlot);
    }
    STimer& timer = m_timers[uSlot];
    timer.key = key;
    timer.nPeriod = nPeriodMs;
    timer.uDue = m_uTimeMs + static_cast<uint64_t>(std::max(nPeriodMs, 0));
    m_links[uSlot].uOrder = m_uNextOrder++;
    timer.uFirstCheck = m_uCheck + 1;
    timer.bLive = true;
    timer.szLabel = szLabel;
    Place(uSlot);
    return true;
}

void CTimeAxis::RemoveTimer(int nId, ITimerHandler* pHandler)
{
    const uint32_t uSlot = m_index.Erase(STimerKey{pHandler, nId});
    if (uSlot == CTimerIndex::NONE)
        return;
    FreeSlot(uSlot);
    if (!m_bInCheck && m_nStale > 64 && 2 * m_nStale > m_heap.size())
        CompactHeap();
}

void CTimeAxis::FreeSlot(uint32_t uSlot)
{
    Unlink(uSlot);
    STimer& timer = m_timers[uSlot];
    timer.bLive = false;
    timer.szLabel = nullptr;
    m_freeSlots.push_back(uSlot);
}

// Drops the heap's stale entries once they are most of it.
void CTimeAxis::CompactHeap()
{
    std::erase_if(m_heap, [this](const SQueued& queued) {
        const STimer& timer = m_timers[queued.uSlot];
        return !timer.bLive || timer.uGen != queued.uGen || m_links[queued.uSlot].uList != IN_HEAP;
    });
    std::make_heap(m_heap.begin(), m_heap.end(), SLater{});
    m_nStale = 0;
}

CEngineObject* NewTimeAxis(ITimeAxis** ppOut)
{
    if (!ppOut)
        return nullptr;
    auto* pAxis = new CTimeAxis();
    *ppOut = pAxis;
    return pAxis;
}

size_t CountTimers(ITimeAxis* pAxis)
{
    const auto* p = dynamic_cast<CTimeAxis*>(pAxis);
    return p ? p->Count() : 0;
}

}  // namespace kx
