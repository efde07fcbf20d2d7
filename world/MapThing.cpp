/*
 * Gives a thing its lifetime, its events and the access to its view. Each event call counts itself
 * while it runs, and Destroy reads that count to choose between deleting at once and leaving the
 * deletion to the outermost event still running. The location and view calls forward to the map
 * item in m_pView and have a fixed answer when there is none. The registry entry made by Register
 * ends in the destructor.
 */
#include "world/MapThing.h"

#include <cstring>

#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "common/FunText.h"
#include "display/MapItem.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "world/GameEvt.h"
#include "world/ThingLogText.h"
#include "world/ThingSceneHost.h"

IMapThing::~IMapThing()
{
    if (m_lUID != 0)
        g_pThingSceneHost->RemoveThing(this);
}

// Events nest: a listener told of one event may cause another on the same thing, raising the count
// to 2, and only the fall back to 0 deletes. After an event call returns the thing may therefore
// be gone, and its caller must not touch it without looking it up again.
class IMapThing::CTelling {
public:
    explicit CTelling(IMapThing* pThing) : m_pThing(pThing) { ++m_pThing->m_nTelling; }
    ~CTelling()
    {
        if (--m_pThing->m_nTelling == 0 && m_pThing->m_bDeletePending)
            delete m_pThing;
    }
    CTelling(const CTelling&) = delete;
    CTelling& operator=(const CTelling&) = delete;

private:
    IMapThing* m_pThing;
};

void IMapThing::Destroy(IMapThing* pThing)
{
    if (!pThing || pThing->m_bDestroying)
        return;
    pThing->m_bDestroying = true;
    pThing->OnRelease();
    // The Released events of OnRelease have already taken their own counts back, so a count above
    // 0 here means an event further up the stack.
    if (pThing->m_nTelling > 0)
        pThing->m_bDeletePending = true;
    else
        delete pThing;
}

void IMapThing::OnRelease()
{
    SendEvent(ThingEvt::Released);
    PostEvent(ThingEvt::Released);
}

bool IMapThing::Register()
{
    return g_pThingSceneHost->CreateThing(this);
}

bool IMapThing::QueryEvent(ThingEvt eSub, const void* pData, int32_t lSize)
{
    CTelling telling(this);
    // The answer is worked out before the counter's destructor runs, so it survives even if that
    // destructor deletes the thing.
    return QueryEvt(GetEventClass(), eSub, this, pData, lSize);
}

void IMapThing::SendEvent(ThingEvt eSub, const void* pData, int32_t lSize)
{
    CTelling telling(this);
    SendEvt(GetEventClass(), eSub, this, pData, lSize);
}

void IMapThing::PostEvent(ThingEvt eSub, const void* pData, int32_t lSize)
{
    CTelling telling(this);
    PostEvt(GetEventClass(), eSub, this, pData, lSize);
}

void IMapThing::SetName(const char* szName)
{
    std::memset(m_szName, 0, sizeof(m_szName));
    if (!szName)
        return;
    int32_t lLen = static_cast<int32_t>(strnlen(szName, sizeof(m_szName)));
    // A length of 32 means no terminator was found in the first 32 bytes. A 40-byte name keeps
    // bytes 0 to 30, or 0 to 29 if byte 30 is the first half of a character; the cleared buffer
    // supplies the terminator.
    if (lLen == static_cast<int32_t>(sizeof(m_szName))) {
        // Too long: cut before a double-byte character that would lose its second byte.
        lLen = static_cast<int32_t>(sizeof(m_szName)) - 1;
        if (Fun_IsDBCSCut(szName, lLen - 1))
            --lLen;
    }
    std::memcpy(m_szName, szName, static_cast<size_t>(lLen));
}

POINT& IMapThing::GetLoc(POINT& ptOut)
{
    if (!m_pView) {
        KX_ERROR("IMapThing::GetLoc, %s!", ThingLog::NO_VIEW);
        ptOut = g_ptUnset;
        return ptOut;
    }
    return m_pView->GetLoc(ptOut);
}

POINT& IMapThing::GetRealWorld(POINT& ptOut)
{
    if (!m_pView) {
        KX_ERROR("IMapThing::GetRealWorld, %s!", ThingLog::NO_VIEW);
        ptOut = g_ptUnset;
        return ptOut;
    }
    return m_pView->GetRealWorld(ptOut);
}

POINT& IMapThing::GetTileOffset(POINT& ptOut)
{
    if (!m_pView) {
        KX_ERROR("IMapThing::GetTileOffset, %s!", ThingLog::NO_VIEW);
        ptOut = g_ptUnset;
        return ptOut;
    }
    return m_pView->GetTileOffset(ptOut);
}

DWORD IMapThing::AddViewFlag(DWORD dwBits)
{
    if (!m_pView)
        return 0;
    m_pView->SetFlag(dwBits);
    // 1 says that a view took the call, not that a bit changed.
    return 1;
}

DWORD IMapThing::RemoveViewFlag(DWORD dwBits)
{
    if (!m_pView)
        return 0;
    m_pView->ClearFlag(dwBits);
    return 1;
}

DWORD IMapThing::TestViewFlag(DWORD dwBits)
{
    return m_pView ? m_pView->TestFlag(dwBits) : 0;
}

int32_t IMapThing::GetViewValue(ViewItemPropId eProp)
{
    return m_pView ? m_pView->GetItemPropNum(eProp) : 0;
}

int32_t IMapThing::SetViewValue(ViewItemPropId eProp, int32_t lValue)
{
    if (!m_pView)
        return 0;
    m_pView->SetItemPropNum(eProp, lValue);
    return 1;
}

int32_t IMapThing::MoveToTile(int32_t lX, int32_t lY)
{
    if (!m_pView)
        return 0;
    m_pView->MoveTo(POINT{lX, lY});
    return 1;
}

int32_t IMapThing::MoveToWorld(int32_t lX, int32_t lY)
{
    if (!m_pView)
        return 0;
    m_pView->MoveToWorld(POINT{lX, lY});
    return 1;
}
