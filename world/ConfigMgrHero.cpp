// The hero class and level tables, traps, tips and techs of the configuration manager.
#include <cstring>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/BasicMgr.h"
#include "engine/Log.h"
#include "world/ConfigMgr.h"
#include "world/ScriptValue.h"

ST_FifthSummonInfo g_FifthSummonInfo = {};

namespace {

// Four hero classes, then the fifth summon.
constexpr int ACTOR_ROWS = HERO_CLASSES + 1;

const ST_ActorLvInfo s_NoActorLv = {};

}  // namespace

bool CConfigMgr::LoadActor(CScriptValue& table)
{
    std::memset(m_Actors, 0, sizeof(m_Actors));
    std::memset(&g_FifthSummonInfo, 0, sizeof(g_FifthSummonInfo));
    const int nCount = table.GetCount();
    if (nCount > ACTOR_ROWS) {
        KX_ERROR("CConfigMgr::LoadActor, %d rows: four hero classes and the fifth summon at most", nCount);
        return false;
    }
    for (int r = 0; r < nCount && r < HERO_CLASSES; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_ActorInfo& actor = m_Actors[r];
        ReadCellTextByLanguage(row, 0, 1, actor.szName, false);
        actor.lViewRes = row.GetAt(2).ToInt();
        const int32_t lLook = row.GetAt(3).ToInt();
        g_pBasicMgr->GetBodyPartIDs(lLook, actor.lDefaultLooks);
        ReadCellList(row.GetAt(4), actor.lHeadPic, 2);
        actor.lCost = row.GetAt(5).ToInt();
        actor.lCooldown = row.GetAt(6).ToInt();
        actor.lFirstSkill = row.GetAt(7).ToInt();
        ReadCellList(row.GetAt(8), actor.lSkills, HERO_SKILLS);
        ReadCellTextByLanguage(row, 9, 10, actor.szDesc, true);
    }
    if (nCount == ACTOR_ROWS) {
        CScriptValue row = table.GetAt(HERO_CLASSES);
        ST_FifthSummonInfo& summon = g_FifthSummonInfo;
        ReadCellTextByLanguage(row, 0, 1, summon.szName, false);
        ReadCellList(row.GetAt(4), summon.lHeadPic, 2);
        summon.lCost = row.GetAt(5).ToInt();
        summon.lCooldown = row.GetAt(6).ToInt();
        ReadCellTextByLanguage(row, 9, 10, summon.szDesc, true);
    }
    return true;
}

bool CConfigMgr::LoadActorLv(CScriptValue& table)
{
    std::memset(m_ActorLv, 0, sizeof(m_ActorLv));
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount && r < HERO_LEVELS; ++r) {
        CScriptValue row = table.GetAt(r);
        const int32_t lLevel = row.GetAt(0).ToInt();
        if (lLevel != r + 1) {
            KX_ERROR("CConfigMgr::LoadActorLv, row %d: level %d, must be %d", r, lLevel, r + 1);
            return false;
        }
        const int32_t lExp = row.GetAt(1).ToInt();
        for (int j = 0; j < HERO_CLASSES; ++j) {
            ST_ActorLvInfo& cell = m_ActorLv[j][lLevel];
            cell.lExp = lExp;
            cell.lBaseHP = row.GetAt(2 + 2 * j).ToInt();
            cell.lBaseAttack = row.GetAt(3 + 2 * j).ToInt();
        }
    }
    return true;
}

bool CConfigMgr::LoadTrapInfo(CScriptValue& table)
{
    m_Traps.clear();
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_TrapInfo trap{};
        trap.lId = row.GetAt(1).ToInt();
        trap.lAppearMagic = row.GetAt(2).ToInt();
        trap.lCloseMagic = row.GetAt(3).ToInt();
        trap.lLastMagic = row.GetAt(4).ToInt();
        trap.lLife = row.GetAt(5).ToInt();
        trap.lPeriod = row.GetAt(6).ToInt();
        trap.lTileCount = ReadCellList(row.GetAt(7), trap.lTiles, TRAP_TILES_READ);
        trap.lCamp = row.GetAt(8).ToInt();
        CScriptValue damage = row.GetAt(9);
        trap.lDamage = damage.IsEmpty() ? -1 : damage.ToInt();
        trap.lDamageCoeff = row.GetAt(10).ToInt();
        trap.lBadStatusCount = ReadCellList(row.GetAt(11), trap.lBadStatus, TRAP_STATUSES);
        trap.lHelpStatusCount = ReadCellList(row.GetAt(12), trap.lHelpStatus, TRAP_STATUSES);
        m_Traps[trap.lId] = trap;
    }
    return true;
}

bool CConfigMgr::LoadTipInfo(CScriptValue& table)
{
    m_Tips.clear();
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_TipInfo tip;
        tip.lId = row.GetAt(0).ToInt();
        ReadCellTextByLanguage(row, 1, 2, tip.szText, true);
        m_Tips[tip.lId] = tip;
    }
    return true;
}

bool CConfigMgr::LoadTechInfo(CScriptValue& table)
{
    m_Techs.clear();
    m_TechIndex.clear();
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_TechInfo tech;
        tech.lId = row.GetAt(0).ToInt();
        tech.lUsed = 0;
        ReadCellTextByLanguage(row, 1, 2, tech.szText, true);
        tech.lMinLevel = row.GetAt(3).ToInt();
        // A repeated id replaces the earlier row where it stood.
        auto it = m_TechIndex.find(tech.lId);
        if (it != m_TechIndex.end()) {
            m_Techs[it->second] = tech;
        } else {
            m_TechIndex.emplace(tech.lId, m_Techs.size());
            m_Techs.push_back(tech);
        }
    }
    return true;
}

const ST_ActorInfo* CConfigMgr::GetActor(int32_t lClass) const
{
    if (lClass < 0 || lClass >= HERO_CLASSES)
        return nullptr;
    return &m_Actors[lClass];
}

const ST_ActorLvInfo& CConfigMgr::GetActorLv(int32_t lClass, int32_t lLevel) const
{
    if (lClass < 0 || lClass >= HERO_CLASSES || lLevel < 1 || lLevel > HERO_LEVELS)
        return s_NoActorLv;
    return m_ActorLv[lClass][lLevel];
}

int32_t CConfigMgr::GetActorClassOf(int32_t lSkillId) const
{
    if (lSkillId == 0)
        return -1;
    for (int32_t c = 0; c < HERO_CLASSES; ++c) {
        for (int32_t lSkill : m_Actors[c].lSkills) {
            if (lSkill == lSkillId)
                return c;
        }
    }
    return -1;
}

const ST_TrapInfo* CConfigMgr::GetTrap(int32_t lId) const
{
    auto it = m_Traps.find(lId);
    return it == m_Traps.end() ? nullptr : &it->second;
}

const char* CConfigMgr::GetTip(int32_t lId) const
{
    auto it = m_Tips.find(lId);
    return it == m_Tips.end() ? "" : it->second.szText;
}

const char* CConfigMgr::GetTech(int32_t lId)
{
    auto it = m_TechIndex.find(lId);
    if (it == m_TechIndex.end())
        return "";
    ST_TechInfo& tech = m_Techs[it->second];
    tech.lUsed = 1;
    return tech.szText;
}

const char* CConfigMgr::GetRandomTech(int32_t lSceneId)
{
    std::vector<size_t> candidates;
    for (size_t i = 0; i < m_Techs.size(); ++i) {
        if (m_Techs[i].lMinLevel <= 0 || m_Techs[i].lMinLevel <= lSceneId)
            candidates.push_back(i);
    }
    if (candidates.empty())
        return "";
    std::vector<size_t> unused;
    for (size_t i : candidates) {
        if (m_Techs[i].lUsed == 0)
            unused.push_back(i);
    }
    // All shown: a new round over every candidate.
    if (unused.empty()) {
        for (size_t i : candidates)
            m_Techs[i].lUsed = 0;
        unused = candidates;
    }
    ST_TechInfo& tech = m_Techs[unused[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(unused.size())))]];
    tech.lUsed = 1;
    return tech.szText;
}
