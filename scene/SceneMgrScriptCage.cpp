// The wave tables: cage rows open a cage, sub-cage rows (column 0 is 0) add its waves, rows of
// -1 are skipped. Whatever the battle stage would trust later is checked here, so a table it
// could not play (a monster it cannot make, an entry with no line, a burst that never ends, a
// repeat it cannot draw, a cost past 32 bits) stops start-up with the row that holds it.
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FunText.h"
#include "engine/Log.h"
#include "scene/SceneMgrScript.h"
#include "world/ConfigMgr.h"
#include "world/ScriptValue.h"

namespace {

constexpr int32_t CAGE_ROW_SKIPPED = -1;
constexpr int32_t CAGE_ROW_SUB = 0;

// A cage row: its id, then the start delay.
constexpr int COL_CAGE_ID = 0;
constexpr int COL_START_DELAY = 3;
// A sub-cage row.
constexpr int COL_SUB_ID = 2;
constexpr int COL_DURATION = 3;
constexpr int COL_SEND_LIMIT = 5;
constexpr int COL_INTERVAL = 6;
constexpr int COL_MARKER = 7;
constexpr int COL_RESET = 8;
constexpr int COL_PROP10 = 9;
constexpr int COL_END_FLAG = 10;
constexpr int COL_WAIT = 11;
constexpr int COL_MODE = 12;
constexpr int COL_RATE = 13;
constexpr int COL_RATE_INCREASE = 14;
constexpr int COL_SIMPLE = 15;
constexpr int COL_FIRST_ENTRY = 16;
// An entry's five columns: monster, (unread), delays, line mask, formation.
constexpr int ENTRY_COLUMNS = 5;
constexpr int ENTRY_DELAYS = 2;
constexpr int ENTRY_MASK = 3;
constexpr int ENTRY_FORMATION = 4;

constexpr int32_t DEFAULT_INTERVAL_MS = 1200;
constexpr int32_t DELAY_VALUES = 3;
constexpr float RATE_INCREASE_SCALE = 1000.0f;

bool FitsInt(int64_t v)
{
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The row a wave reader is on, for its lines.
struct CageRow {
    const char* szFile;
    int nRow;
    int32_t lCage;

    __attribute__((format(printf, 2, 3))) bool Fail(const char* szFormat, ...) const
    {
        char szWhat[256];
        va_list args;
        va_start(args, szFormat);
        std::vsnprintf(szWhat, sizeof(szWhat), szFormat, args);
        va_end(args);
        KX_ERROR("CSceneMgrScript::LoadCage, %s row %d (cage %d): %s", szFile, nRow, lCage, szWhat);
        return false;
    }
};

// Weight, count, cost and time cost of an entry whose lists are read, and its monster filed with
// the cage; the row's largest cost grows to it.
bool FinishEntry(CageMonsterInfo& entry, const SubCageInfo& sub, const CageRow& at, CageInfo& cage, int64_t& llMaxCost)
{
    const ST_MonsterInfo* pMonster = g_pConfigMgr->GetMonster(entry.m_lMonsterId);
    if (!pMonster)
        return at.Fail("sub-cage %d: monster %d is not in Monster.cse", sub.m_lId, entry.m_lMonsterId);
    entry.m_lWeight = pMonster->lReward > 1 ? pMonster->lReward : 1;
    int64_t llCount = 0;
    for (int32_t lRows : entry.m_vFormation)
        llCount += lRows;
    if (llCount < 1)
        llCount = 1;
    // A count past 32 bits would take the products past 64.
    const int64_t llCost = FitsInt(llCount) ? llCount * entry.m_lWeight : llCount;
    const int64_t llTimeCost = FitsInt(llCount) ? llCount * sub.m_lInterval : llCount;
    if (!FitsInt(llCost) || !FitsInt(llTimeCost))
        return at.Fail("sub-cage %d: monster %d costs %lld, %lld ms, beyond 32 bits", sub.m_lId, entry.m_lMonsterId,
                       static_cast<long long>(llCost), static_cast<long long>(llTimeCost));
    entry.m_lCount = static_cast<int32_t>(llCount);
    entry.m_lCost = static_cast<int32_t>(llCost);
    entry.m_lTimeCost = static_cast<int32_t>(llTimeCost);
    if (pMonster->lTough == 1)
        cage.m_lEndMonster = entry.m_lMonsterId;
    else
        cage.m_setMonsters.insert(entry.m_lMonsterId);
    if (llCost > llMaxCost)
        llMaxCost = llCost;
    return true;
}

// The five columns of one entry from nCol on.
bool ReadEntry(CScriptValue row, int nCol, const CageRow& at, SubCageInfo& sub, CageInfo& cage, int64_t& llMaxCost)
{
    CageMonsterInfo entry;
    entry.m_lMonsterId = row.GetAt(nCol).ToInt();
    int32_t lDelays[DELAY_VALUES] = {};
    ReadCellList(row.GetAt(nCol + ENTRY_DELAYS), lDelays, DELAY_VALUES);
    entry.m_lDelay = lDelays[0];
    entry.m_lRepeatMin = lDelays[1];
    entry.m_lRepeatMax = lDelays[2];
    // The stage draws a repeat from min..max whenever either is set.
    if ((entry.m_lRepeatMin > 0 || entry.m_lRepeatMax > 0) && entry.m_lRepeatMax < entry.m_lRepeatMin)
        return at.Fail("sub-cage %d: monster %d repeats after %d..%d s, the maximum below the minimum", sub.m_lId,
                       entry.m_lMonsterId, entry.m_lRepeatMin, entry.m_lRepeatMax);
    CScriptValue mask = row.GetAt(nCol + ENTRY_MASK);
    if (!mask.IsEmpty())
        ReadCellList(mask, entry.m_lLineMask, BATTLE_LINE_NUM);
    CScriptValue formation = row.GetAt(nCol + ENTRY_FORMATION);
    if (!formation.IsEmpty()) {
        Fun_GetArrayLong(formation.ToString(), entry.m_vFormation);
        int32_t lMaxRowNum = 0;
        for (int32_t lRows : entry.m_vFormation)
            lMaxRowNum = lRows > lMaxRowNum ? lRows : lMaxRowNum;
        if (lMaxRowNum > BATTLE_LINE_NUM) {
            KX_ERROR("[Line:%d] lMaxRowNum > BATTLE_LINE_NUM", at.nRow + 2);
            return false;
        }
        // Its widest formation must fit round the line it is sent on.
        for (int32_t i = 0; i < BATTLE_LINE_NUM; ++i) {
            if (FormationLines[lMaxRowNum][i] == 0)
                entry.m_lLineMask[i] = 0;
        }
    }
    bool bAnyLine = false;
    for (int32_t& lLine : entry.m_lLineMask) {
        if (lLine == 0)
            lLine = -1;
        bAnyLine = bAnyLine || lLine > 0;
    }
    // The stage would have no line to choose from.
    if (!bAnyLine)
        return at.Fail("sub-cage %d: monster %d may be sent on no line", sub.m_lId, entry.m_lMonsterId);
    if (!FinishEntry(entry, sub, at, cage, llMaxCost))
        return false;
    sub.m_vMonsters.push_back(std::move(entry));
    return true;
}

bool ReadSubCage(CScriptValue row, const CageRow& at, CageInfo& cage)
{
    SubCageInfo sub;
    sub.m_lId = row.GetAt(COL_SUB_ID).ToInt();
    sub.m_lDuration = row.GetAt(COL_DURATION).ToInt();
    sub.m_lSendLimit = row.GetAt(COL_SEND_LIMIT).ToInt();
    if (sub.m_lSendLimit == 0)
        sub.m_lSendLimit = sub.m_lDuration;
    sub.m_lInterval = row.GetAt(COL_INTERVAL).ToInt();
    // A burst adds the interval until it has filled its time: below 0 it never would.
    if (sub.m_lInterval < 0)
        return at.Fail("sub-cage %d: interval %d ms below 0", sub.m_lId, sub.m_lInterval);
    if (sub.m_lInterval == 0)
        sub.m_lInterval = DEFAULT_INTERVAL_MS;
    sub.m_lMarker = row.GetAt(COL_MARKER).ToInt();
    sub.m_bReset = row.GetAt(COL_RESET).ToInt();
    sub.m_lProp10 = row.GetAt(COL_PROP10).ToInt();
    sub.m_lEndFlag = row.GetAt(COL_END_FLAG).ToInt();
    sub.m_bWait = row.GetAt(COL_WAIT).ToInt();
    sub.m_lMode = row.GetAt(COL_MODE).ToInt();
    sub.m_lRate = row.GetAt(COL_RATE).ToInt();
    sub.m_fRateIncrease = static_cast<float>(row.GetAt(COL_RATE_INCREASE).ToInt()) / RATE_INCREASE_SCALE;

    int64_t llMaxCost = 0;
    std::vector<int32_t> vSimple;
    Fun_GetArrayLong(row.GetAt(COL_SIMPLE).ToString(), vSimple);
    for (int32_t lMonster : vSimple) {
        CageMonsterInfo entry;
        entry.m_lMonsterId = lMonster;
        if (!FinishEntry(entry, sub, at, cage, llMaxCost))
            return false;
        sub.m_vMonsters.push_back(std::move(entry));
    }
    for (int nCol = COL_FIRST_ENTRY; !row.GetAt(nCol).IsEmpty(); nCol += ENTRY_COLUMNS) {
        if (!ReadEntry(row, nCol, at, sub, cage, llMaxCost))
            return false;
    }
    // A group budget counts in the row's dearest entries.
    if (sub.m_lMode > 0) {
        const int64_t llBudget = llMaxCost * sub.m_lMode;
        if (!FitsInt(llBudget))
            return at.Fail("sub-cage %d: a group of %d times cost %lld is beyond 32 bits", sub.m_lId, sub.m_lMode,
                           static_cast<long long>(llMaxCost));
        sub.m_lMode = static_cast<int32_t>(llBudget);
    }
    cage.m_vSubCages.push_back(std::move(sub));
    return true;
}

// The one line MakeCageInfo's caller gives for a cage that will not complete.
bool FinishCage(CageInfo* pCage)
{
    if (CSceneMgrScript::MakeCageInfo(pCage))
        return true;
    KX_ERROR("cage %d MakeCageInfo error", pCage->m_lId);
    return false;
}

}  // namespace

bool CSceneMgrScript::LoadCage(CScriptValue& table, const char* szFileName)
{
    CageInfo* pLastCageInfo = nullptr;
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        const int32_t lFirst = row.GetAt(COL_CAGE_ID).ToInt();
        if (lFirst == CAGE_ROW_SKIPPED)
            continue;
        if (lFirst != CAGE_ROW_SUB) {
            if (!FinishCage(pLastCageInfo))
                return false;
            // A cage read before under the same id, in this file or an earlier one, starts over.
            CageInfo& cage = m_Cages[lFirst];
            cage = CageInfo{};
            cage.m_lId = lFirst;
            cage.m_lStartDelay = row.GetAt(COL_START_DELAY).ToInt();
            pLastCageInfo = &cage;
            continue;
        }
        if (!pLastCageInfo) {
            KX_ERROR("pLastCageInfo == NULL");
            return false;
        }
        if (!ReadSubCage(row, CageRow{szFileName, r, pLastCageInfo->m_lId}, *pLastCageInfo))
            return false;
    }
    return FinishCage(pLastCageInfo);
}

bool CSceneMgrScript::MakeCageInfo(CageInfo* pCage)
{
    if (!pCage)
        return true;
    pCage->m_vMonsters.assign(pCage->m_setMonsters.begin(), pCage->m_setMonsters.end());
    if (pCage->m_vSubCages.empty()) {
        KX_ERROR("lSubCageNum <= 0");
        return false;
    }
    int64_t llSum = 0;
    for (SubCageInfo& sub : pCage->m_vSubCages) {
        sub.m_lStartSecond = static_cast<int32_t>(llSum);
        llSum += sub.m_lDuration;
        if (!FitsInt(llSum)) {
            KX_ERROR("cage %d: sub-cage %d ends at second %lld, beyond 32 bits", pCage->m_lId, sub.m_lId,
                     static_cast<long long>(llSum));
            return false;
        }
        if (sub.m_lEndFlag != 0) {
            if (pCage->m_lTotalTime > 0) {
                // 结束格 重复
                KX_ERROR("\xbd\xe1\xca\xf8\xb8\xf1 \xd6\xd8\xb8\xb4");
                return false;
            }
            pCage->m_lTotalTime = static_cast<int32_t>(llSum);
        }
    }
    if (pCage->m_lTotalTime <= 0) {
        KX_ERROR("pCageInfo->lTotalTime <= 0");
        return false;
    }
    return true;
}
