#include "scene/SceneMgrCage.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <span>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "scene/SceneMgr.h"
#include "scene/SubCage.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/ResCreateMgr.h"

CSceneMgrCage* g_pSceneMgrCage = nullptr;

namespace {

// A scene without a story lets every wave begin.
class CNoCageStory : public ICageStoryHost {};
CNoCageStory g_NoCageStory;

constexpr int32_t LOAD_LOW = 95;  // per cent of its weight a spawn loads its line with
constexpr int32_t LOAD_HIGH = 105;

int32_t ClampInt(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

CSceneMgrCage::CSceneMgrCage() : m_pStory(&g_NoCageStory) {}

CSceneMgrCage::~CSceneMgrCage()
{
    DeleteRunning();
}

void CSceneMgrCage::SetStoryHost(ICageStoryHost* pStory)
{
    m_pStory = pStory ? pStory : &g_NoCageStory;
}

void CSceneMgrCage::StopTimers()
{
    m_SecondTimer.Stop();
    m_SpawnTimer.Stop();
}

void CSceneMgrCage::DeleteRunning()
{
    delete m_pRunning;
    m_pRunning = nullptr;
}

bool CSceneMgrCage::OnCloseScene()
{
    // The rest stays as the battle left it, for the time shown until the next one; the cage
    // is the scene table's, which a new start reads anew, so its total was kept apart.
    DeleteRunning();
    StopTimers();
    m_pCage = nullptr;
    return true;
}

void CSceneMgrCage::OnChangeSceneModule(int32_t lPhase)
{
    const auto ePhase = static_cast<ScenePhase>(lPhase);
    if (ePhase == ScenePhase::Battle)
        StartBattle();
    else if (ePhase == ScenePhase::BattleWon || ePhase == ScenePhase::BattleLost)
        StopTimers();
}

void CSceneMgrCage::StartBattle()
{
    m_pCage = g_pSceneMgr->GetSceneInfo().m_pCage;
    m_lTotalTime = NO_CLOCK;
    // A level without waves never ends from here.
    if (!m_pCage)
        return;
    DeleteRunning();
    m_lTotalTime = m_pCage->m_lTotalTime;
    m_lCountdown = m_pCage->m_lStartDelay;
    m_lElapsed = 0;
    m_lNextSubCage = 0;
    m_lSpawnClock = 0;
    m_lLastSpawnTime = 0;
    m_bHeld = false;
    m_bWaitForClear = false;
    m_bFinal = false;
    m_vSpawns.clear();
    ResetLineLoads();
    m_uLastTick = g_pTimeAxis->GetTime();
    m_SecondTimer.Start(SECOND_MS, "CSceneMgrCage::StartBattle");
    m_SpawnTimer.Start(SPAWN_MS, "CSceneMgrCage::StartBattle");
}

void CSceneMgrCage::OnTimer(int nTimerId)
{
    if (nTimerId == TIMER_SECOND)
        OnSecond();
    else
        SpawnDue();
}

void CSceneMgrCage::OnSecond()
{
    if (!m_pCage)
        return;
    m_uLastTick = g_pTimeAxis->GetTime();
    if (m_bHeld)
        return;
    if (m_lCountdown > 0)
        --m_lCountdown;
    if (m_lCountdown >= 1)
        return;

    if (m_bWaitForClear) {
        if (m_vSpawns.empty() && !g_pSceneMgr->HasEnemy(false, true)) {
            ResetLineLoads();
            // Cleared first: the story told of the beginning may start a sub-cage that waits.
            m_bWaitForClear = false;
            if (m_pRunning)
                m_pRunning->Begin();
        }
        return;
    }

    if (m_bFinal && m_lElapsed >= m_lTotalTime) {
        if (!g_pSceneMgr->HasEnemy(false, false)) {
            g_pSceneMgr->WinBattle();
            return;
        }
        // The last wave's own monsters are gone: nothing more is sent while the rest are fought.
        if (!g_pSceneMgr->HasEnemy(true, false)) {
            m_vSpawns.clear();
            return;
        }
    }

    ++m_lElapsed;
    NextSecond();
}

void CSceneMgrCage::NextSecond()
{
    const std::vector<SubCageInfo>& vSubs = m_pCage->m_vSubCages;
    if (m_lNextSubCage < static_cast<int32_t>(vSubs.size()) &&
        vSubs[static_cast<size_t>(m_lNextSubCage)].m_lStartSecond <= m_lElapsed) {
        NextSubCage();
        return;
    }
    if (m_pRunning)
        m_pRunning->OnSecond();
}

bool CSceneMgrCage::NextSubCage()
{
    if (!m_pCage || m_lNextSubCage >= static_cast<int32_t>(m_pCage->m_vSubCages.size()))
        return false;
    const SubCageInfo& info = m_pCage->m_vSubCages[static_cast<size_t>(m_lNextSubCage)];
    if (m_lElapsed < info.m_lStartSecond)
        m_lElapsed = info.m_lStartSecond;
    DeleteRunning();
    m_pRunning = new CSubCage(*this, info);
    m_pRunning->Start();
    ++m_lNextSubCage;
    if (!m_bWaitForClear)
        m_pRunning->Begin();
    return true;
}

void CSceneMgrCage::SpawnDue()
{
    m_lSpawnClock += SPAWN_MS;
    // By index, each record out of the list before its monster is made: what hears of a new
    // monster may queue, empty the list or end the battle.
    for (size_t i = 0; i < m_vSpawns.size();) {
        if (m_vSpawns[i].lTime > m_lSpawnClock) {
            ++i;
            continue;
        }
        const CageSpawnInfo rec = m_vSpawns[i];
        m_vSpawns.erase(m_vSpawns.begin() + static_cast<std::ptrdiff_t>(i));
        // The last wave has begun whether or not its first monster could be made.
        if (rec.lEndFlag > 0)
            m_bFinal = true;
        CMonsterCreateInfo info;
        info.lMonsterId = rec.lMonsterId;
        g_pSceneMgr->GetLineTile(rec.lLine, info.ptTile);
        ICreature* pMonster = g_pResCreateMgr->CreateMonster(info);
        if (!pMonster) {
            KX_ERROR("CSceneMgrCage::OnTimer, CreateMonster %d false, line %d, sub-cage %d!", rec.lMonsterId, rec.lLine,
                     rec.lSubCageId);
            continue;
        }
        pMonster->SetCrtPropNum(CrtProp::WaveMark, rec.lEndFlag);
        pMonster->SetCrtPropNum(CrtProp::NoReward, rec.lProp10);
        pMonster->SetCrtPropNum(CrtProp::DeathReport, rec.lSubCageId);
    }
}

int32_t CSceneMgrCage::BattleTime() const
{
    if (m_lTotalTime == NO_CLOCK)
        return 0;
    if (m_lCountdown > 0)
        return -m_lCountdown;
    const int64_t llTotal = static_cast<int64_t>(m_lTotalTime) * SECOND_MS;
    int64_t llTime = static_cast<int64_t>(m_lElapsed) * SECOND_MS;
    if (!IsBattleStop() && m_pCage && m_lElapsed < m_lTotalTime)
        llTime += static_cast<uint32_t>(g_pTimeAxis->GetTime() - m_uLastTick);
    return ClampInt(std::min(llTime, llTotal));
}

bool CSceneMgrCage::IsBattleStop() const
{
    return m_bHeld || m_bWaitForClear || g_GlobalSetting.GetScenePhase() != ScenePhase::Battle;
}

void CSceneMgrCage::SetHold(bool bHold)
{
    m_bHeld = bHold;
    if (!bHold && m_pRunning && !m_pRunning->IsStarted())
        m_pRunning->Begin();
}

void CSceneMgrCage::JumpToSubCage(int32_t lSubCageId)
{
    if (lSubCageId == 0 || !m_pCage)
        return;
    if (lSubCageId == -1) {
        m_bFinal = true;
        m_lElapsed = m_lTotalTime;
        return;
    }
    // Looked at again each time: beginning a sub-cage tells the story, which may jump too.
    while (m_pRunning && m_pRunning->GetId() != lSubCageId && NextSubCage()) {
    }
}

void CSceneMgrCage::ResetLineLoads()
{
    for (int32_t& lLoad : m_lLineLoad)
        lLoad = 0;
}

int32_t CSceneMgrCage::GetMaxLineLoad() const
{
    int32_t lMax = 0;
    for (int32_t lLoad : m_lLineLoad)
        lMax = std::max(lMax, lLoad);
    return lMax;
}

void CSceneMgrCage::SendMonster(const CSubCage& sub, int32_t lEntry)
{
    const SubCageInfo& info = sub.Info();
    const CageMonsterInfo& entry = info.m_vMonsters.at(static_cast<size_t>(lEntry));

    // The less a line carries, the likelier it is; lines carrying the most compete only
    // among themselves.
    const int32_t lMax = GetMaxLineLoad();
    std::array<int32_t, BATTLE_LINE_NUM> aLines{};
    std::array<int32_t, BATTLE_LINE_NUM> aWeights{};
    size_t nLines = 0;
    for (int32_t lLine = 0; lLine < BATTLE_LINE_NUM; ++lLine) {
        if (entry.m_lLineMask[lLine] > 0) {
            aLines[nLines] = lLine;
            aWeights[nLines++] = lMax - m_lLineLoad[lLine];
        }
    }
    if (nLines == 0) {
        KX_ERROR("CSceneMgrCage::SendMonster, monster %d of sub-cage %d has no line!", entry.m_lMonsterId, info.m_lId);
        return;
    }
    const int32_t lLine = aLines[static_cast<size_t>(Fun_RandomWeighted(std::span(aWeights.data(), nLines), lMax))];

    CageSpawnInfo rec;
    rec.lMonsterId = entry.m_lMonsterId;
    rec.lWeight = entry.m_lWeight;
    rec.lLine = lLine;
    rec.lEndFlag = info.m_lEndFlag;
    rec.lProp10 = info.m_lProp10;
    rec.lSubCageId = info.m_lId;
    if (entry.m_vFormation.empty()) {
        AddSpawn(rec, -1, info.m_lInterval);
        return;
    }
    // The rows of one formation appear together, each formation one interval after the one
    // before; the first row goes after whatever was queued last. Formations count from the
    // first that has rows.
    int32_t lT0 = -1;
    size_t nFirst = 0;
    for (size_t j = 0; j < entry.m_vFormation.size(); ++j) {
        const int32_t lRows = std::min(entry.m_vFormation[j], BATTLE_LINE_NUM);
        for (int32_t k = 0; k < lRows; ++k) {
            rec.lLine = lLine + FormationOffsets[lRows][k];
            if (lT0 < 0) {
                lT0 = AddSpawn(rec, -1, info.m_lInterval);
                nFirst = j;
            } else {
                const int64_t llAt = lT0 + static_cast<int64_t>(j - nFirst) * info.m_lInterval;
                AddSpawn(rec, ClampInt(llAt), info.m_lInterval);
            }
        }
    }
}

int32_t CSceneMgrCage::AddSpawn(const CageSpawnInfo& rec, int32_t lTime, int32_t lInterval)
{
    if (rec.lLine < 0 || rec.lLine >= BATTLE_LINE_NUM) {
        KX_ERROR("CSceneMgrCage::AddSpawn, line %d of monster %d!", rec.lLine, rec.lMonsterId);
        std::abort();
    }
    const int64_t llLoad = static_cast<int64_t>(Fun_RandomRange(LOAD_LOW, LOAD_HIGH)) * rec.lWeight / 100;
    int32_t& lLoad = m_lLineLoad[rec.lLine];
    lLoad = ClampInt(lLoad + llLoad);
    if (lTime < 0)
        lTime = std::max(m_lSpawnClock, ClampInt(static_cast<int64_t>(m_lLastSpawnTime) + lInterval));
    m_lLastSpawnTime = lTime;
    CageSpawnInfo queued = rec;
    queued.lTime = lTime;
    m_vSpawns.push_back(queued);
    return lTime;
}
