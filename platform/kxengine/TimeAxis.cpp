// A time axis: its own clock, running at a speed relative to the platform clock, with timers
// named by (number, handler). Hundreds of timers run at once, so due timers come from a heap;
// removal only marks a timer, and the heap drops stale entries as they surface.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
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

struct STimerKeyHash {
    size_t operator()(const STimerKey& key) const
    {
        return std::hash<const void*>()(key.pHandler) ^ (std::hash<int>()(key.nId) * 0x9e3779b97f4a7c15ull);
    }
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

// std::*_heap keeps the largest on top; "largest" here is the earliest due.
struct SLater {
    bool operator()(const SQueued& a, const SQueued& b) const
    {
        return a.uDue != b.uDue ? a.uDue > b.uDue : a.uOrder > b.uOrder;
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
    size_t Count() const { return m_index.size(); }

private:
    void Advance();
    void Push(uint32_t uSlot);
    void FreeSlot(uint32_t uSlot);
    void Compact();

    std::vector<STimer> m_timers;
    std::vector<uint32_t> m_freeSlots;
    std::unordered_map<STimerKey, uint32_t, STimerKeyHash> m_index;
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
        SQueued top = m_heap.front();
        std::pop_heap(m_heap.begin(), m_heap.end(), SLater());
        m_heap.pop_back();
        STimer& timer = m_timers[top.uSlot];
        if (!timer.bLive || timer.uGen != top.uGen) {
            --m_nStale;
            continue;
        }
        if (timer.uFirstCheck > m_uCheck) {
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
        Push(top.uSlot);
        ITimerHandler* pHandler = timer.key.pHandler;
        int nId = timer.key.nId;
        // The handler may add, remove or delete anything from here on; nothing of it is
        // touched after this call except through the slot table.
        pHandler->OnTimer(nId);
    }

    for (const SQueued& queued : m_deferred) {
        m_heap.push_back(queued);
        std::push_heap(m_heap.begin(), m_heap.end(), SLater());
    }
    m_deferred.clear();
    m_bInCheck = false;
    if (m_nStale > 64 && m_nStale > 2 * m_index.size())
        Compact();
}

bool CTimeAxis::AddTimer(int nId, ITimerHandler* pHandler, int nPeriodMs, const char* szLabel)
{
    if (!pHandler)
        return false;
    STimerKey key{pHandler, nId};
    uint32_t uSlot;
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        // Replacing: the old queued entry goes stale.
        uSlot = it->second;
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
        m_index.emplace(key, uSlot);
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
    auto it = m_index.find(STimerKey{pHandler, nId});
    if (it == m_index.end())
        return;
    uint32_t uSlot = it->second;
    m_index.erase(it);
    FreeSlot(uSlot);
    if (!m_bInCheck && m_nStale > 64 && m_nStale > 2 * m_index.size())
        Compact();
}

void CTimeAxis::Push(uint32_t uSlot)
{
    const STimer& timer = m_timers[uSlot];
    m_heap.push_back(SQueued{timer.uDue, timer.uOrder, uSlot, timer.uGen});
    std::push_heap(m_heap.begin(), m_heap.end(), SLater());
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
    std::make_heap(m_heap.begin(), m_heap.end(), SLater());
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
