/*
 * Passes each subscription to its channel's call on whichever server g_pEventServer points at just
 * then, always for the holder's one listener.
 */
#include "common/EventSubs.h"

#include "common/EngineGlobals.h"
#include "engine/EventServer.h"

bool CEventSubs::Sub(Channel eChannel, int nType, int nSub, void* pSender)
{
    // Set before the answer is known, so even a refused subscription leads Clear to call UnSubAll.
    m_bHeld = true;
    switch (eChannel) {
    case Channel::Post: return g_pEventServer->SubPostEvent(nType, nSub, m_pListener, pSender, 0);
    case Channel::Send: return g_pEventServer->SubSendEvent(nType, nSub, m_pListener, pSender, 0);
    case Channel::Query: return g_pEventServer->SubQueryEvent(nType, nSub, m_pListener, pSender, 0);
    }
    return false;
}

// Leaves m_bHeld set, since other subscriptions may remain.
void CEventSubs::UnSub(Channel eChannel, int nType, int nSub, void* pSender)
{
    switch (eChannel) {
    case Channel::Post: g_pEventServer->UnSubPostEvent(nType, nSub, m_pListener, pSender); break;
    case Channel::Send: g_pEventServer->UnSubSendEvent(nType, nSub, m_pListener, pSender); break;
    case Channel::Query: g_pEventServer->UnSubQueryEvent(nType, nSub, m_pListener, pSender); break;
    }
}

void CEventSubs::Clear()
{
    // After an early Clear, the destructor's call stops here unless something was subscribed
    // since.
    if (!m_bHeld)
        return;
    m_bHeld = false;
    g_pEventServer->UnSubAll(m_pListener);
}
