#include "scene/SceneMgrThing.h"

#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "world/MapThing.h"

CSceneMgrThing::~CSceneMgrThing()
{
    StopSweep();
}

bool CSceneMgrThing::CreateThing(IMapThing* pThing)
{
    if (!pThing)
        return false;
    ++m_lLastUID;
    if (m_Things.count(m_lLastUID)) {
        KX_ERROR("CSceneMgrThing::CreateThing, UID\xd6\xd8\xb8\xb4" "1!");
        return false;
    }
    pThing->SetUID(m_lLastUID);
    m_Things[m_lLastUID] = pThing;
    return true;
}

bool CSceneMgrThing::RemoveThing(IMapThing* pThing)
{
    if (!pThing)
        return false;
    auto it = m_Things.find(pThing->GetUID());
    if (it != m_Things.end() && it->second == pThing)
        m_Things.erase(it);
    return true;
}

IMapThing* CSceneMgrThing::GetThing(int32_t lUID) const
{
    if (lUID == 0)
        return nullptr;
    auto it = m_Things.find(lUID);
    return it == m_Things.end() ? nullptr : it->second;
}

void CSceneMgrThing::StartSweep()
{
    // Always the world axis of the moment: an engine made again brings a new one, and the old
    // one is not to be reached.
    if (g_pTimeAxis)
        g_pTimeAxis->AddTimer(TIMER_SWEEP, this, SWEEP_MS, "CSceneMgrThing");
}

void CSceneMgrThing::StopSweep()
{
    if (g_pTimeAxis)
        g_pTimeAxis->RemoveTimer(TIMER_SWEEP, this);
}

void CSceneMgrThing::Sweep()
{
    // A deleted thing may take others with it (its listeners, its children), so the walk goes
    // over the UIDs and looks each thing up again before it asks.
    std::vector<int32_t> uids;
    uids.reserve(m_Things.size());
    for (const auto& entry : m_Things)
        uids.push_back(entry.first);
    for (int32_t lUID : uids)
        if (IMapThing* pThing = GetThing(lUID); pThing && !pThing->IsDestroying())
            pThing->DeleteIfHidden();
}

void CSceneMgrThing::DeleteSceneThings()
{
    // Each deletion may change the map, so the walk starts again after it.
    for (;;) {
        IMapThing* pFound = nullptr;
        for (const auto& entry : m_Things)
            if (!entry.second->IsDestroying() && entry.second->IsSceneOwned() != 0) {
                pFound = entry.second;
                break;
            }
        if (!pFound)
            return;
        const int32_t lUID = pFound->GetUID();
        IMapThing::Destroy(pFound);
        // A thing that failed to leave is not asked twice.
        auto it = m_Things.find(lUID);
        if (it != m_Things.end() && it->second == pFound)
            m_Things.erase(it);
    }
}

void CSceneMgrThing::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_SWEEP)
        Sweep();
}
