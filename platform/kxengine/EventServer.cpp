// The event server: three channels of subscriptions, delivered synchronously in subscription
// order. Listeners subscribe, unsubscribe and die inside deliveries, so a delivery walks by
// index over entries that are only marked dead while any delivery runs, and swept afterwards.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/CallbackObj.h"
#include "platform/kxengine/EngineParts.h"

namespace kx {

namespace {

// A dead entry keeps its place and its uSerial, so the indexes and the merge of a running delivery
// stay right, but its pListener is null and must not be called.
struct SSubscription {
    int nSub;
    IEventResponse* pListener;
    void* pSender;
    // Subscription order across the whole channel, to merge the type 2 list with the raised type's.
    uint64_t uSerial;
    bool bLive;
};

using SubList = std::vector<SSubscription>;

// Lives on Deliver's stack and points at the raiser's data without copying it, so a listener must
// copy what it needs before OnResponse returns.
class CEvent : public IEvent {
public:
    CEvent(int nType, int nSub, void* pSender, const void* pData, int nSize)
        : m_uType(static_cast<uint8_t>(nType)), m_uSub(static_cast<uint16_t>(nSub)), m_pSender(pSender),
          m_pData(pData), m_nSize(nSize)
    {
    }
    uint16_t GetSub() override { return m_uSub; }
    uint8_t GetType() override { return m_uType; }
    void* GetSender() override { return m_pSender; }
    const void* GetData() override { return m_pData; }
    int GetSize() override { return m_nSize; }

private:
    uint8_t m_uType;
    uint16_t m_uSub;
    void* m_pSender;
    const void* m_pData;
    int m_nSize;
};

// Wildcards work on the subscription's side only: one made with nSub 0 takes any sub, but an event
// raised with nSub 0 reaches just the nSub 0 subscriptions. Likewise an event raised with a null
// sender misses the subscriptions that name one.
bool Matches(const SSubscription& s, int nSub, void* pSender)
{
    return s.bLive && (s.nSub == 0 || s.nSub == nSub) && (!s.pSender || s.pSender == pSender);
}

}  // namespace

class CEventServer : public CEngineObject, public IEventServer {
public:
    // True unless a listener answers 0, so a query nobody subscribed to passes. The first 0 ends
    // the delivery, and later listeners do not hear of it.
    bool QueryEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) override
    {
        return Deliver(m_channels[QUERY], nType, nSub, pSender, pData, nSize, true);
    }
    void SendEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) override
    {
        Deliver(m_channels[SEND], nType, nSub, pSender, pData, nSize, false);
    }
    void PostEvent(int nType, int nSub, void* pSender, const void* pData, int nSize) override
    {
        Deliver(m_channels[POST], nType, nSub, pSender, pData, nSize, false);
    }
    bool SubPostEvent(int nType, int nSub, IEventResponse* pListener, void* pSender, int) override
    {
        return Subscribe(m_channels[POST], nType, nSub, pListener, pSender);
    }
    bool SubSendEvent(int nType, int nSub, IEventResponse* pListener, void* pSender, int) override
    {
        return Subscribe(m_channels[SEND], nType, nSub, pListener, pSender);
    }
    bool SubQueryEvent(int nType, int nSub, IEventResponse* pListener, void* pSender, int) override
    {
        return Subscribe(m_channels[QUERY], nType, nSub, pListener, pSender);
    }
    void UnSubPostEvent(int nType, int nSub, IEventResponse* pListener, void* pSender) override
    {
        Unsubscribe(m_channels[POST], nType, nSub, pListener, pSender);
    }
    void UnSubSendEvent(int nType, int nSub, IEventResponse* pListener, void* pSender) override
    {
        Unsubscribe(m_channels[SEND], nType, nSub, pListener, pSender);
    }
    void UnSubQueryEvent(int nType, int nSub, IEventResponse* pListener, void* pSender) override
    {
        Unsubscribe(m_channels[QUERY], nType, nSub, pListener, pSender);
    }
    void UnSubAll(IEventResponse* pListener) override;
    size_t Count() const;

private:
    enum { QUERY, SEND, POST, CHANNELS };
    // Lists by subscribed type. Map nodes never move, and entries are reached by index, so a
    // delivery survives subscriptions made inside it.
    using Channel = std::unordered_map<int, SubList>;

    bool Subscribe(Channel& channel, int nType, int nSub, IEventResponse* pListener, void* pSender);
    void Unsubscribe(Channel& channel, int nType, int nSub, IEventResponse* pListener, void* pSender);
    bool Deliver(Channel& channel, int nType, int nSub, void* pSender, const void* pData, int nSize, bool bQuery);
    void MarkDead(SSubscription& s);
    void Sweep();

    Channel m_channels[CHANNELS];
    // Shared by the three channels. Entries are only ever appended, each with a higher serial, so
    // every list ascends, which the merge in Deliver relies on.
    uint64_t m_uNextSerial = 0;
    // Deliveries now running, nested ones included, over all channels together. Above zero no
    // entry may be erased, since an outer Deliver may still hold indexes into any list.
    int m_nDepth = 0;
    bool m_bDirty = false;
};

// Repeating a live subscription succeeds without adding an entry, so one Unsubscribe ends it
// however often it was made. Dead entries do not count as repeats: a listener that leaves and
// comes back inside a delivery gets a new entry, last in order.
bool CEventServer::Subscribe(Channel& channel, int nType, int nSub, IEventResponse* pListener, void* pSender)
{
    if (!pListener)
        return false;
    SubList& list = channel[nType];
    for (const SSubscription& s : list) {
        if (s.bLive && s.nSub == nSub && s.pListener == pListener && s.pSender == pSender)
            return true;
    }
    list.push_back(SSubscription{nSub, pListener, pSender, m_uNextSerial++, true});
    return true;
}

// Type, sub, listener and sender must equal those subscribed; 0 and null are no wildcards here, so
// nSub 0 leaves a subscription to sub 5 in place. Subscribe admits no live duplicate, so the first
// match is the only one.
void CEventServer::Unsubscribe(Channel& channel, int nType, int nSub, IEventResponse* pListener, void* pSender)
{
    auto it = channel.find(nType);
    if (it == channel.end())
        return;
    SubList& list = it->second;
    for (size_t i = 0; i < list.size(); ++i) {
        SSubscription& s = list[i];
        if (s.bLive && s.nSub == nSub && s.pListener == pListener && s.pSender == pSender) {
            // Outside deliveries the entry goes at once; inside, it is only marked.
            if (m_nDepth == 0)
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            else
                MarkDead(s);
            break;
        }
    }
}

// Entries are marked first and swept together, since erasing inside the loops would upset the walk
// over the list. Called from within a delivery, the Sweep does nothing and the outermost Deliver
// does it on its way out.
void CEventServer::UnSubAll(IEventResponse* pListener)
{
    for (Channel& channel : m_channels) {
        for (auto& [nType, list] : channel) {
            for (SSubscription& s : list) {
                if (s.bLive && s.pListener == pListener)
                    MarkDead(s);
            }
        }
    }
    Sweep();
}

// Leaves the entry in its list, so a Sweep must follow: UnSubAll calls it itself, and Unsubscribe
// marks only inside a delivery, which ends with one.
void CEventServer::MarkDead(SSubscription& s)
{
    s.bLive = false;
    s.pListener = nullptr;
    m_bDirty = true;
}

// Drops dead entries once no delivery is walking the lists.
void CEventServer::Sweep()
{
    if (m_nDepth > 0 || !m_bDirty)
        return;
    for (Channel& channel : m_channels) {
        for (auto& [nType, list] : channel)
            std::erase_if(list, [](const SSubscription& s) { return !s.bLive; });
    }
    m_bDirty = false;
}

// Merges the two lists by uSerial, so listeners are called in the order they subscribed whichever
// type they named. With serials 2 and 7 in the raised type's list and 4 and 5 in the type 2 list,
// the calls go 2, 4, 5, 7.
bool CEventServer::Deliver(Channel& channel, int nType, int nSub, void* pSender, const void* pData, int nSize,
                           bool bQuery)
{
    // Type 3 (heroes) and 4 (monsters) also reach the "any creature" subscriptions of type 2.
    SubList* pOwn = nullptr;
    SubList* pAny = nullptr;
    if (auto it = channel.find(nType); it != channel.end())
        pOwn = &it->second;
    if (nType == EVENT_TYPE_HERO || nType == EVENT_TYPE_MONSTER) {
        if (auto it = channel.find(EVENT_TYPE_ANY_CREATURE); it != channel.end())
            pAny = &it->second;
    }
    // Subscriptions made during the delivery lie past these ends and wait for the next one.
    const size_t nOwnEnd = pOwn ? pOwn->size() : 0;
    const size_t nAnyEnd = pAny ? pAny->size() : 0;
    if (nOwnEnd == 0 && nAnyEnd == 0)
        return true;

    CEvent event(nType, nSub, pSender, pData, nSize);
    bool bResult = true;
    ++m_nDepth;
    size_t i = 0;
    size_t j = 0;
    while (i < nOwnEnd || j < nAnyEnd) {
        SSubscription* pNext;
        // A list that is absent or used up has its index at its end, so the other one is taken
        // without a comparison and a null pOwn or pAny is never touched.
        if (j >= nAnyEnd || (i < nOwnEnd && (*pOwn)[i].uSerial < (*pAny)[j].uSerial))
            pNext = &(*pOwn)[i++];
        else
            pNext = &(*pAny)[j++];
        // Tested at the entry's turn and not before the loop, so a listener removed by an earlier
        // one in the same delivery is not called.
        if (!Matches(*pNext, nSub, pSender))
            continue;
        // The entry may move while the listener runs; read nothing of it afterwards.
        int nAnswer = pNext->pListener->OnResponse(&event);
        if (bQuery && nAnswer == 0) {
            bResult = false;
            // Leaves the loop rather than the method, since the depth must still be lowered and
            // the dead entries swept.
            break;
        }
    }
    --m_nDepth;
    Sweep();
    return bResult;
}

// Leaves out entries marked dead but not yet swept, so the count is also right inside a delivery.
size_t CEventServer::Count() const
{
    size_t n = 0;
    for (const Channel& channel : m_channels)
        for (const auto& [nType, list] : channel)
            for (const SSubscription& s : list)
                n += s.bLive ? 1 : 0;
    return n;
}

CEngineObject* NewEventServer(IEventServer** ppOut)
{
    if (!ppOut)
        return nullptr;
    auto* pServer = new CEventServer();
    *ppOut = pServer;
    return pServer;
}

size_t CountSubscriptions(IEventServer* pServer)
{
    const auto* p = dynamic_cast<CEventServer*>(pServer);
    return p ? p->Count() : 0;
}

}  // namespace kx
