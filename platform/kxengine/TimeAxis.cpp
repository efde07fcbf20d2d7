// A time axis: its own clock, running at a speed relative to the platform clock, with timers
// named by (number, handler). Hundreds of timers run at once, so due timers come from a heap,
// a fired timer taking its next due time at the top in one sift; removal only marks a timer,
// and the heap drops stale entries as they surface. The index of
// pairs is a flat table, so adding a timer allocates nothing once the axis has grown.
#include <algorithm>
#include <cstdint>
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
constexpr size_t HEAP_ARITY = 2;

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

struct STimer {
    STimerKey key{};
    int nPeriod = 0;
    uint64_t uDue = 0;
    // Add order, so timers due at the same time fire in the order they were added.
    uint64_t uOrder = 0;
    // The first check allowed to fire it: a timer added during a check waits for the next.
    uint64_t uFirstCheck = 0;
    // Bumped whenever the slot's timer is removed or replaced; queued entries carry it.
    uint32_t uGen = 0;
    bool bLive = false;
    const char* szLabel = nullptr;
};

struct SQueued {
    uint64_t uDue;
    uint64_t uOrder;
    uint32_t uSlot;
    uint32_t uGen;
};

// The earliest due is on top; "later" orders the heap. Worked out without a jump: which of
// two entries is later is a coin toss the branch predictor loses half the time.
struct SLater {
    bool operator()(const SQueued& a, const SQueued& b) const
    {
        return (a.uDue > b.uDue) | ((a.uDue == b.uDue) & (a.uOrder > b.uOrder));
    }
};

}  // namespace

class CTimeAxis : public CEngineObject, public ITimeAxis {
public:
    void OnCheck() override;
    uint32_t GetTime() override { return static_cast<uint32_t>(m_uTimeMs); }
    bool AddTimer(int nId, ITimerHandler* pHandler, int nPeriodMs, const char* szLabel) override;
    void RemoveTimer(int nId, ITimerHandler* pHandler) override;
    void SetSpeed(int nSpeed) override { m_nSpeed = std::clamp(nSpeed, 0, MAX_SPEED); }
    int GetSpeed() override { return m_nSpeed; }
    size_t Count() const { return m_index.Size(); }

private:
    void Advance();
    void Push(uint32_t uSlot);
    void PushQueued(const SQueued& queued);
    // Puts queued at node i, or below it where the order asks.
    void SiftDown(size_t i, SQueued queued);
    void ReplaceTop(const SQueued& queued);
    void PopTop();
    void FreeSlot(uint32_t uSlot);
    void Compact();

    std::vector<STimer> m_timers;
    std::vector<uint32_t> m_freeSlots;
    CTimerIndex m_index;
    std::vector<SQueued> m_heap;
    std::vector<SQueued> m_deferred;
    size_t m_nStale = 0;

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
    m_deferred.clear();

    while (!m_heap.empty() && m_heap.front().uDue <= uNow) {
        const SQueued top = m_heap.front();
        STimer& timer = m_timers[top.uSlot];
        const bool bStale = !timer.bLive || timer.uGen != top.uGen;
        if (bStale || timer.uFirstCheck > m_uCheck) {
            PopTop();
            if (bStale)
                --m_nStale;
            else
                m_deferred.push_back(top);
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
        // The fired entry's place at the top goes to its next due time: one sift, not a pop
        // and a push.
        ReplaceTop(SQueued{timer.uDue, timer.uOrder, top.uSlot, timer.uGen});
        ITimerHandler* pHandler = timer.key.pHandler;
        int nId = timer.key.nId;
        // The handler may add, remove or delete anything from here on; nothing of it is
        // touched after this call except through the slot table.
        pHandler->OnTimer(nId);
    }

    for (const SQueued& queued : m_deferred) {
        PushQueued(queued);
    }
    m_deferred.clear();
    m_bInCheck = false;
    if (m_nStale > 64 && m_nStale > 2 * m_index.Size())
        Compact();
}

bool CTimeAxis::AddTimer(int nId, ITimerHandler* pHandler, int nPeriodMs, const char* szLabel)
{
    if (!pHandler)
        return false;
    STimerKey key{pHandler, nId};
    uint32_t uSlot = m_index.Find(key);
    if (uSlot != CTimerIndex::NONE) {
        // Replacing: the old queued entry goes stale.
        ++m_timers[uSlot].uGen;
        ++m_nStale;
    } else {
        if (!m_freeSlots.empty()) {
            uSlot = m_freeSlots.back();
            m_freeSlots.pop_back();
        } else {
            uSlot = static_cast<uint32_t>(m_timers.size());
            m_timers.emplace_back();
        }
        m_index.Insert(key, uSlot);
    }
    STimer& timer = m_timers[uSlot];
    timer.key = key;
    timer.nPeriod = nPeriodMs;
    timer.uDue = m_uTimeMs + static_cast<uint64_t>(std::max(nPeriodMs, 0));
    timer.uOrder = m_uNextOrder++;
    timer.uFirstCheck = m_uCheck + 1;
    timer.bLive = true;
    timer.szLabel = szLabel;
    Push(uSlot);
    return true;
}

void CTimeAxis::RemoveTimer(int nId, ITimerHandler* pHandler)
{
    const uint32_t uSlot = m_index.Erase(STimerKey{pHandler, nId});
    if (uSlot == CTimerIndex::NONE)
        return;
    FreeSlot(uSlot);
    if (!m_bInCheck && m_nStale > 64 && m_nStale > 2 * m_index.Size())
        Compact();
}

void CTimeAxis::Push(uint32_t uSlot)
{
    const STimer& timer = m_timers[uSlot];
    PushQueued(SQueued{timer.uDue, timer.uOrder, uSlot, timer.uGen});
}

void CTimeAxis::PushQueued(const SQueued& queued)
{
    const SLater later;
    size_t i = m_heap.size();
    m_heap.push_back(queued);
    while (i > 0) {
        const size_t parent = (i - 1) / HEAP_ARITY;
        if (!later(m_heap[parent], queued))
            break;
        m_heap[i] = m_heap[parent];
        i = parent;
    }
    m_heap[i] = queued;
}

void CTimeAxis::SiftDown(size_t i, SQueued queued)
{
    const SLater later;
    const size_t n = m_heap.size();
    for (;;) {
        const size_t first = HEAP_ARITY * i + 1;
        if (first >= n)
            break;
        size_t c = first;
        const size_t last = std::min(first + HEAP_ARITY, n);
        for (size_t k = first + 1; k < last; ++k)
            c += (k - c) * static_cast<size_t>(later(m_heap[c], m_heap[k]));
        if (!later(queued, m_heap[c]))
            break;
        m_heap[i] = m_heap[c];
        i = c;
    }
    m_heap[i] = queued;
}

void CTimeAxis::ReplaceTop(const SQueued& queued)
{
    SiftDown(0, queued);
}

void CTimeAxis::PopTop()
{
    const SQueued last = m_heap.back();
    m_heap.pop_back();
    if (!m_heap.empty())
        SiftDown(0, last);
}

void CTimeAxis::FreeSlot(uint32_t uSlot)
{
    STimer& timer = m_timers[uSlot];
    timer.bLive = false;
    timer.szLabel = nullptr;
    ++timer.uGen;
    ++m_nStale;
    m_freeSlots.push_back(uSlot);
}

// Rebuilds the heap from the live timers once stale entries outnumber them.
void CTimeAxis::Compact()
{
    m_heap.clear();
    for (uint32_t uSlot = 0; uSlot < m_timers.size(); ++uSlot) {
        if (m_timers[uSlot].bLive)
            m_heap.push_back(SQueued{m_timers[uSlot].uDue, m_timers[uSlot].uOrder, uSlot, m_timers[uSlot].uGen});
    }
    for (size_t i = m_heap.size() / HEAP_ARITY + 1; i-- > 0;)
        if (i < m_heap.size())
            SiftDown(i, m_heap[i]);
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
