/*
 * Files world things under rising UIDs in two maps: the ordered one is walked, the hashed one
 * answers lookups by UID, and both must hold the same entries. CreateThing adds to both and
 * RemoveThing takes from both; the scene-wide deletion goes over the ordered map and reports UIDs
 * to drop from the index. Queries that only read walk the ordered map directly. Work that can kill
 * or delete things first copies the UIDs and looks each one up again, since an entry may vanish in
 * between. Loading a scene clears its things and restarts the timer whose ticks drive the sweep.
 */
#include "scene/SceneMgrThing.h"

#include <limits>

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "scene/SceneMgr.h"
#include "world/Creature.h"
#include "world/MapThing.h"
#include "world/Monster.h"
#include "world/ThingWalks.h"

CSceneMgrThing* g_pSceneMgrThing = nullptr;

namespace {

// The kind is tested before the downcast, which would be undefined for a thing that is no monster.
// The pointer must not be null.
IMonster* AsEnemyMonster(IMapThing* pThing)
{
    if (pThing->GetKind() != ThingKind::Monster)
        return nullptr;
    auto* pMonster = static_cast<IMonster*>(pThing);
    return pMonster->GetCamp() == CrtCamp::Enemy ? pMonster : nullptr;
}

}  // namespace

bool CSceneMgrThing::OnLoadScene()
{
    DeleteSceneThings();
    StartSweep();
    return true;
}

bool CSceneMgrThing::OnCloseScene()
{
    DeleteSceneThings();
    StopSweep();
    return true;
}

bool CSceneMgrThing::CreateThing(IMapThing* pThing)
{
    if (!pThing)
        return false;
    // The counter is a signed int the whole run shares; past its end every UID would repeat.
    if (m_lLastUID == std::numeric_limits<int32_t>::max()) {
        KX_ERROR("CSceneMgrThing::CreateThing, no UID left!");
        return false;
    }
    // Counting up before use makes 1 the first UID, which leaves 0 free to mean no thing in
    // GetThing.
    ++m_lLastUID;
    // SetLastUID can set the counter back below UIDs still filed. With the counter at 41 and 42
    // taken, this call fails with the counter at 42, the thing's own UID untouched, and the next
    // call tries 43.
    if (m_Things.count(m_lLastUID)) {
        KX_ERROR("CSceneMgrThing::CreateThing, UID\xd6\xd8\xb8\xb4" "1!");
        return false;
    }
    pThing->SetUID(m_lLastUID);
    m_Things[m_lLastUID] = pThing;
    m_Index[m_lLastUID] = pThing;
    return true;
}

bool CSceneMgrThing::RemoveThing(IMapThing* pThing)
{
    if (!pThing)
        return false;
    auto it = m_Things.find(pThing->GetUID());
    // The pointer is compared too, so a thing that was never filed cannot take out another thing's
    // entry through an equal UID.
    if (it != m_Things.end() && it->second == pThing) {
        // The index goes first, because erasing from m_Things invalidates the iterator the key is
        // read from.
        m_Index.erase(it->first);
        m_Things.erase(it);
    }
    return true;
}

IMapThing* CSceneMgrThing::GetThing(int32_t lUID) const
{
    if (lUID == 0)
        return nullptr;
    auto it = m_Index.find(lUID);
    return it == m_Index.end() ? nullptr : it->second;
}

void CSceneMgrThing::StartSweep()
{
    // Always the world axis of the moment: an engine made again brings a new one, and the old
    // one is not to be reached.
    m_SweepTimer.Stop();
    m_SweepTimer.Start(SWEEP_MS, "CSkillPartActor::Create");
}

void CSceneMgrThing::StopSweep()
{
    m_SweepTimer.Stop();
}

TFreeListVector<int32_t> CSceneMgrThing::CollectUIDs() const
{
    TFreeListVector<int32_t> uids;
    uids.reserve(m_Things.size());
    for (const auto& entry : m_Things)
        uids.push_back(entry.first);
    return uids;
}

void CSceneMgrThing::Sweep()
{
    SweepHidden(CollectUIDs(), [this](int32_t lUID) { return GetThing(lUID); });
}

void CSceneMgrThing::DeleteSceneThings()
{
    // The callback keeps the index in step with the ordered map; a UID left there would let
    // GetThing return a deleted thing.
    DeleteSceneOwned(m_Things, [this](int32_t lUID) { m_Index.erase(lUID); });
}

// The filters add up: with both set, a monster counts only if its WaveMark is not 0 and its
// IgnoreMark is not 1.
bool CSceneMgrThing::HasEnemy(bool bEndOnly, bool bSkipIgnored) const
{
    for (const auto& [lUID, pThing] : m_Things) {
        const IMonster* pMonster = AsEnemyMonster(pThing);
        if (!pMonster)
            continue;
        if (bEndOnly && pMonster->GetCrtPropNum(CrtProp::WaveMark) == 0)
            continue;
        if (bSkipIgnored && pMonster->GetCrtPropNum(CrtProp::IgnoreMark) == 1)
            continue;
        return true;
    }
    return false;
}

bool CSceneMgrThing::IsEnemyPastBase() const
{
    if (!g_pSceneMgr->IsSceneLoaded())
        return false;
    const int32_t lBaseColumn = g_pSceneMgr->GetSceneInfo().m_lBaseColumn;
    for (const auto& [lUID, pThing] : m_Things) {
        // A monster without a view has no tile to be past anything with.
        if (!pThing->GetView() || !AsEnemyMonster(pThing))
            continue;
        // Strictly past: with base column 8, a monster on column 8 does not count and one on 9
        // does.
        if (TileOf(pThing).x > lBaseColumn)
            return true;
    }
    return false;
}

void CSceneMgrThing::KillAllEnemies()
{
    // The list is fixed before the first death, so enemies that a death brings in are not killed
    // by this call.
    std::vector<int32_t> vecEnemies;
    for (const auto& [lUID, pThing] : m_Things)
        if (AsEnemyMonster(pThing))
            vecEnemies.push_back(lUID);
    // By UID: a death may take others with it (a split, a shield's zone).
    for (int32_t lUID : vecEnemies)
        if (IMapThing* pThing = GetThing(lUID))
            static_cast<ICreature*>(pThing)->Die();
}

void CSceneMgrThing::StopBattleThings()
{
    // A creature may refuse to die, so a pass only repeats after one that removed something;
    // a death or deletion may make or take others, hence the passes at all.
    for (bool bRemoved = true; bRemoved;) {
        bRemoved = false;
        for (int32_t lUID : CollectUIDs()) {
            IMapThing* pThing = GetThing(lUID);
            if (!pThing || pThing->IsDestroying())
                continue;
            if (pThing->IsCreature()) {
                auto* pCreature = static_cast<ICreature*>(pThing);
                if (pCreature->GetCamp() == CrtCamp::Enemy)
                    continue;
                pCreature->Die();
            } else {
                const ThingKind eKind = pThing->GetKind();
                if (eKind != ThingKind::MagicEle && eKind != ThingKind::Box && eKind != ThingKind::SoulExp &&
                    eKind != ThingKind::MgcEleMakeTh)
                    continue;
                IMapThing::Destroy(pThing);
            }
            // Only the pointer's value is compared, as the thing may already be deleted. A
            // creature still filed after Die does not count as removed, so it cannot keep the loop
            // running.
            if (GetThing(lUID) != pThing)
                bRemoved = true;
        }
    }
}

void CSceneMgrThing::FreezeEnemies()
{
    for (int32_t lUID : CollectUIDs())
        if (IMapThing* pThing = GetThing(lUID))
            if (IMonster* pMonster = AsEnemyMonster(pThing))
                pMonster->PauseAI(true);
}

// Camp is not tested, so a monster of either side matches; the walk by ascending UID returns the
// one filed first.
IMapThing* CSceneMgrThing::FindMonster(int32_t lMonsterId) const
{
    for (const auto& [lUID, pThing] : m_Things)
        if (pThing->GetKind() == ThingKind::Monster && static_cast<IMonster*>(pThing)->GetMonsterId() == lMonsterId)
            return pThing;
    return nullptr;
}

int32_t CSceneMgrThing::CountMonster(int32_t lMonsterId) const
{
    int32_t lCount = 0;
    for (const auto& [lUID, pThing] : m_Things)
        if (pThing->GetKind() == ThingKind::Monster && static_cast<IMonster*>(pThing)->GetMonsterId() == lMonsterId)
            ++lCount;
    return lCount;
}

ICreature* CSceneMgrThing::GetWeakestHero() const
{
    return FindWeakestHero(m_Things);
}

bool CSceneMgrThing::HasSoulExp() const
{
    for (const auto& [lUID, pThing] : m_Things)
        if (pThing->GetKind() == ThingKind::SoulExp)
            return true;
    return false;
}

void CSceneMgrThing::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_SWEEP)
        Sweep();
}
