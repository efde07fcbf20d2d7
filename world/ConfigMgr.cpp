// The manager and its monster and goods tables; the hero, trap, tip and tech tables are in
// ConfigMgrHero.cpp.
#include "world/ConfigMgr.h"

#include <cstring>
#include <limits>
#include <utility>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/BasicMgr.h"
#include "display/ResLoader.h"
#include "engine/Log.h"
#include "world/ScriptValue.h"

CConfigMgr* g_pConfigMgr = new CConfigMgr;

namespace {

// Load order, which is also the order the dispatch tests the names in: goods need their type
// and grade rows, so those come first.
constexpr const char* TABLE_NAMES[] = {
    "MonsterLv.cse", "Monster.cse", "GoodsType.cse", "GoodsLv.cse", "Goods.cse",
    "Actor.cse",     "ActorLv.cse", "TrapInfo.cse",  "TipInfo.cse", "TechInfo.cse",
};
constexpr int TABLE_COUNT = static_cast<int>(sizeof(TABLE_NAMES) / sizeof(TABLE_NAMES[0]));

// MonsterLv.cse columns.
constexpr int COL_MONSTER_LV_INDEX = 0;
constexpr int COL_MONSTER_LV_HP_BASE = 1;
constexpr int COL_MONSTER_LV_ATTACK_BASE = 2;
constexpr int COL_MONSTER_LV_SOUL_BASE = 3;
constexpr int COL_MONSTER_LV_DROP_BASE = 4;

// Monster.cse columns.
constexpr int COL_MONSTER_NAME = 0;
constexpr int COL_MONSTER_ID = 1;
constexpr int COL_MONSTER_VIEW_RES = 2;
constexpr int COL_MONSTER_BAR_PIC = 3;
constexpr int COL_MONSTER_BAR_FLAG = 4;
constexpr int COL_MONSTER_RANDOM = 5;
constexpr int COL_MONSTER_CAMP = 6;
constexpr int COL_MONSTER_REWARD = 7;
constexpr int COL_MONSTER_BOXES = 8;
constexpr int COL_MONSTER_QUALITY = 9;
constexpr int COL_MONSTER_HP_FACTOR = 10;
constexpr int COL_MONSTER_ATTACK_FACTOR = 11;
constexpr int COL_MONSTER_MOVE_SPEED = 12;
constexpr int COL_MONSTER_FLYING = 13;
constexpr int COL_MONSTER_POSTURE = 14;
constexpr int COL_MONSTER_TOUGH = 15;
constexpr int COL_MONSTER_STATUS_RESIST = 16;
constexpr int COL_MONSTER_SPLIT = 17;
constexpr int COL_MONSTER_COLUMN18 = 18;
constexpr int COL_MONSTER_STATUSES = 19;
constexpr int COL_MONSTER_SKILLS = 20;
constexpr int COL_MONSTER_AI_OBJECT = 21;
constexpr int COL_MONSTER_AI_MODE = 22;

// GoodsType.cse columns: the type (not read), then two names for each class slot, the Chinese
// first.
constexpr int COL_GOODS_TYPE_FIRST_SLOT = 1;
constexpr int SLOT_COLUMNS = 2;
constexpr int SLOT_CHINESE = 0;
constexpr int SLOT_ENGLISH = 1;

// GoodsLv.cse columns: the grade, then the row's values in the order ST_GoodsLvInfo keeps them.
constexpr int COL_GOODS_LV_GRADE = 0;
constexpr int COL_GOODS_LV_FIRST_VALUE = 1;

// Goods.cse columns (0, the label, is not read).
constexpr int COL_GOODS_ID = 1;
constexpr int COL_GOODS_TYPE = 2;
constexpr int COL_GOODS_GRADE = 3;
constexpr int COL_GOODS_CLASS = 4;

constexpr int32_t NO_GOODS_TYPE = -1;
// The goods type that dresses each body part.
constexpr int32_t BODY_PART_GOODS_TYPE[BODY_PART_COUNT] = {
    0, 1, 3, 1, 1, 1, 2, 2, 4, NO_GOODS_TYPE, 1,
    NO_GOODS_TYPE, NO_GOODS_TYPE, NO_GOODS_TYPE, NO_GOODS_TYPE, NO_GOODS_TYPE, NO_GOODS_TYPE, NO_GOODS_TYPE,
    1, 1, NO_GOODS_TYPE, NO_GOODS_TYPE,
};

static_assert(BODY_PART_COUNT == MAX_BODY_PARTS);

constexpr int32_t QUALITY_MAX = 1000;

const CConfigMgr::GoodsLooks s_NoLooks;

// The key of row r of a table read over fixed rows, in column nKeyCol: the row must exist and
// its key lie in lMin..lMax and come once, or a row would stay zero. szReader and szKey name the
// table's reader and key in the line.
bool ReadFixedRowKey(CScriptValue& table, int r, int nRows, const char* szReader, int nKeyCol, const char* szKey,
                     int32_t lMin, int32_t lMax, bool* pSeen, int32_t& lKey)
{
    if (r >= table.GetCount()) {
        KX_ERROR("CConfigMgr::%s, row %d missing: the table needs %d rows", szReader, r, nRows);
        return false;
    }
    lKey = table.GetAt(r).GetAt(nKeyCol).ToInt();
    if (lKey < lMin || lKey > lMax) {
        KX_ERROR("CConfigMgr::%s, row %d: %s %d outside %d..%d", szReader, r, szKey, lKey, lMin, lMax);
        return false;
    }
    if (pSeen[lKey]) {
        KX_ERROR("CConfigMgr::%s, row %d: %s %d given twice", szReader, r, szKey, lKey);
        return false;
    }
    pSeen[lKey] = true;
    return true;
}

void Order(int32_t& a, int32_t& b)
{
    if (a > b)
        std::swap(a, b);
}

int32_t Clamp(int32_t v, int32_t lLow, int32_t lHigh)
{
    return v < lLow ? lLow : (v > lHigh ? lHigh : v);
}

// v * lNum / lDen (truncated) into an int, or false when it does not fit.
bool ScaleRange(int64_t v, int64_t lNum, int64_t lDen, int32_t* pOut)
{
    // A product of two ints reaches 2^62, where v * 3 would wrap; past 2^32 not even two
    // thirds of it fits an int, and below that v * 3 stays well inside 64 bits.
    constexpr int64_t LIMIT = int64_t{1} << 32;
    if (v > LIMIT || v < -LIMIT)
        return false;
    const int64_t r = v * lNum / lDen;
    if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min())
        return false;
    *pOut = static_cast<int32_t>(r);
    return true;
}

}  // namespace

ST_MonsterInfo::ST_MonsterInfo()
{
    std::memset(this, 0, sizeof(*this));
    lGoodsQuality[1] = QUALITY_MAX;
}

CConfigMgr::CConfigMgr() : m_MonsterLv{}, m_GoodsLv{}, m_GoodsType{}, m_Actors{}, m_ActorLv{} {}

bool CConfigMgr::Init()
{
    KX_LOG("[CConfigMgr] Create...");
    for (const char* szName : TABLE_NAMES) {
        if (!g_pScriptUpdate->LoadScript(szName, this, 0)) {
            KX_ERROR("CConfigMgr::Init, LoadScript [%s] false!", szName);
            return false;
        }
    }
    KX_LOG("[CConfigMgr] Over");
    return true;
}

bool CConfigMgr::OnLoadScript(IScriptTable* pTable, IResScript*, const char* szFileName)
{
    if (!pTable || !szFileName)
        return false;
    using Reader = bool (CConfigMgr::*)(CScriptValue&);
    static constexpr Reader READERS[] = {
        &CConfigMgr::LoadMonsterLv, &CConfigMgr::LoadMonster, &CConfigMgr::LoadGoodsType,
        &CConfigMgr::LoadGoodsLv,   &CConfigMgr::LoadGoods,   &CConfigMgr::LoadActor,
        &CConfigMgr::LoadActorLv,   &CConfigMgr::LoadTrapInfo, &CConfigMgr::LoadTipInfo,
        &CConfigMgr::LoadTechInfo,
    };
    static_assert(sizeof(READERS) / sizeof(READERS[0]) == TABLE_COUNT);
    // "MonsterLv.cse" holds no "Monster.cse", nor "GoodsLv.cse" a "Goods.cse": the first
    // name contained picks the reader.
    for (int i = 0; i < TABLE_COUNT; ++i) {
        if (std::strstr(szFileName, TABLE_NAMES[i])) {
            CScriptValue table;
            table.Attach(pTable);
            return (this->*READERS[i])(table);
        }
    }
    return false;
}

bool CConfigMgr::OnUpdateScript(IScriptTable* pTable, IResScript* pDocument, const char* szFileName)
{
    return OnLoadScript(pTable, pDocument, szFileName);
}

bool CConfigMgr::LoadMonsterLv(CScriptValue& table)
{
    // Exactly six rows, each index once: a row left zero would divide souls by 0.
    bool bSeen[MONSTER_LV_ROWS] = {};
    for (int r = 0; r < MONSTER_LV_ROWS; ++r) {
        int32_t lIndex = 0;
        if (!ReadFixedRowKey(table, r, MONSTER_LV_ROWS, "LoadMonsterLv", COL_MONSTER_LV_INDEX, "index", 0,
                             MONSTER_LV_ROWS - 1, bSeen, lIndex))
            return false;
        CScriptValue row = table.GetAt(r);
        ST_MonsterLvInfo lv;
        lv.lHPBase = row.GetAt(COL_MONSTER_LV_HP_BASE).ToInt();
        lv.lAttackBase = row.GetAt(COL_MONSTER_LV_ATTACK_BASE).ToInt();
        lv.lSoulBase = row.GetAt(COL_MONSTER_LV_SOUL_BASE).ToInt();
        lv.lDropBase = row.GetAt(COL_MONSTER_LV_DROP_BASE).ToInt();
        if (lv.lSoulBase <= 0) {
            KX_ERROR("CConfigMgr::LoadMonsterLv, row %d: soul base %d, must be above 0", r, lv.lSoulBase);
            return false;
        }
        m_MonsterLv[lIndex] = lv;
    }
    return true;
}

bool CConfigMgr::LoadMonster(CScriptValue& table)
{
    m_Monsters.clear();
    m_RandomMonsters.clear();
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_MonsterInfo info;
        ReadCellText(row.GetAt(COL_MONSTER_NAME), info.szName);
        info.lId = row.GetAt(COL_MONSTER_ID).ToInt();
        info.lViewRes = row.GetAt(COL_MONSTER_VIEW_RES).ToInt();
        info.lBarPic = row.GetAt(COL_MONSTER_BAR_PIC).ToInt();
        info.lBarFlag = row.GetAt(COL_MONSTER_BAR_FLAG).ToInt();
        info.lRandomFlag = row.GetAt(COL_MONSTER_RANDOM).ToInt();
        info.lCamp = row.GetAt(COL_MONSTER_CAMP).ToInt();
        info.lReward = row.GetAt(COL_MONSTER_REWARD).ToInt();
        // One number is an exact count, and a pair the wrong way round still a range: the
        // box roll needs low <= high.
        if (ReadCellList(row.GetAt(COL_MONSTER_BOXES), info.lBoxCount, 2) == 1)
            info.lBoxCount[1] = info.lBoxCount[0];
        Order(info.lBoxCount[0], info.lBoxCount[1]);
        // One number leaves the high end at 1000.
        ReadCellList(row.GetAt(COL_MONSTER_QUALITY), info.lGoodsQuality, 2);
        for (int32_t& lQuality : info.lGoodsQuality)
            lQuality = Clamp(lQuality, 0, QUALITY_MAX);
        Order(info.lGoodsQuality[0], info.lGoodsQuality[1]);
        info.lHPFactor = row.GetAt(COL_MONSTER_HP_FACTOR).ToInt();
        info.lAttackFactor = row.GetAt(COL_MONSTER_ATTACK_FACTOR).ToInt();
        info.lMoveSpeed = row.GetAt(COL_MONSTER_MOVE_SPEED).ToInt();
        info.lFlying = row.GetAt(COL_MONSTER_FLYING).ToInt();
        info.lPosture = row.GetAt(COL_MONSTER_POSTURE).ToInt();
        info.lTough = row.GetAt(COL_MONSTER_TOUGH).ToInt();
        info.lStatusResist = row.GetAt(COL_MONSTER_STATUS_RESIST).ToInt();
        int32_t lSplit[2] = {};
        if (ReadCellList(row.GetAt(COL_MONSTER_SPLIT), lSplit, 2) == 2) {
            info.lSplitId = lSplit[0];
            info.lSplitCount = lSplit[1];
        }
        info.lColumn18 = row.GetAt(COL_MONSTER_COLUMN18).ToInt();
        ReadCellList(row.GetAt(COL_MONSTER_STATUSES), info.lStatus, MONSTER_STATUSES);
        ReadCellList(row.GetAt(COL_MONSTER_SKILLS), info.lSkill, MONSTER_SKILLS);
        info.lAIObject = row.GetAt(COL_MONSTER_AI_OBJECT).ToInt();
        info.lAIMode = row.GetAt(COL_MONSTER_AI_MODE).ToInt();
        if (info.lRandomFlag == 1)
            m_RandomMonsters.push_back(info.lId);
        m_Monsters[info.lId] = info;
    }
    return true;
}

bool CConfigMgr::LoadGoodsType(CScriptValue& table)
{
    std::memset(m_GoodsType, 0, sizeof(m_GoodsType));
    const int nCount = table.GetCount() < GOODS_TYPES ? table.GetCount() : GOODS_TYPES;
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        for (int k = 0; k < GOODS_TYPE_SLOTS; ++k) {
            const int nSlot = COL_GOODS_TYPE_FIRST_SLOT + SLOT_COLUMNS * k;
            ReadCellTextByLanguage(row, nSlot + SLOT_ENGLISH, nSlot + SLOT_CHINESE, m_GoodsType[r].szName[k], false);
        }
    }
    return true;
}

bool CConfigMgr::LoadGoodsLv(CScriptValue& table)
{
    std::memset(m_GoodsLv, 0, sizeof(m_GoodsLv));
    m_GoodsLooks.clear();
    bool bSeen[GOODS_GRADES + 1] = {};
    for (int r = 0; r < GOODS_GRADES; ++r) {
        int32_t lGrade = 0;
        if (!ReadFixedRowKey(table, r, GOODS_GRADES, "LoadGoodsLv", COL_GOODS_LV_GRADE, "grade", 1, GOODS_GRADES, bSeen,
                             lGrade))
            return false;
        CScriptValue row = table.GetAt(r);
        for (int i = 0; i < ST_GoodsLvInfo::COUNT; ++i)
            m_GoodsLv[lGrade].lValues[i] = row.GetAt(COL_GOODS_LV_FIRST_VALUE + i).ToInt();
    }
    return true;
}

bool CConfigMgr::LoadGoods(CScriptValue& table)
{
    m_Goods.clear();
    m_GoodsLooks.clear();
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_GoodsInfo info{};
        info.lId = row.GetAt(COL_GOODS_ID).ToInt();
        info.lType = row.GetAt(COL_GOODS_TYPE).ToInt();
        info.lGrade = row.GetAt(COL_GOODS_GRADE).ToInt();
        const int32_t lClassAsWritten = row.GetAt(COL_GOODS_CLASS).ToInt();
        if (lClassAsWritten < 0 || lClassAsWritten > HERO_CLASSES) {
            // 物品需求职业错误
            KX_ERROR("\xce\xef\xc6\xb7\xd0\xe8\xc7\xf3\xd6\xb0\xd2\xb5\xb4\xed\xce\xf3 %d", info.lId);
            return false;
        }
        if (info.lType < 0 || info.lType >= GOODS_TYPES) {
            // 物品类型错误
            KX_ERROR("\xce\xef\xc6\xb7\xc0\xe0\xd0\xcd\xb4\xed\xce\xf3 %d", info.lId);
            return false;
        }
        if (info.lGrade < 1 || info.lGrade > GOODS_GRADES) {
            // 物品档次错误
            KX_ERROR("\xce\xef\xc6\xb7\xb5\xb5\xb4\xce\xb4\xed\xce\xf3 %d", info.lId);
            return false;
        }
        std::memcpy(info.szName, m_GoodsType[info.lType].szName[lClassAsWritten], sizeof(info.szName));
        info.lClass = lClassAsWritten == 0 ? GOODS_CLASS_ANY : lClassAsWritten - 1;
        const ST_GoodsLvInfo& lv = m_GoodsLv[info.lGrade];
        for (int32_t g = 0; g < GOODS_ATTRS; ++g) {
            // In 64 bits: two factors of a table may well multiply past an int.
            auto product = [&](int32_t c) {
                return int64_t{lv.ClassFactor(g, c)} * int64_t{lv.TypeFactor(g, info.lType)};
            };
            int64_t llLow = 0;
            int64_t llHigh = 0;
            if (info.lClass != GOODS_CLASS_ANY) {
                llLow = llHigh = product(info.lClass);
            } else {
                // Any class: from the weakest class's product to the strongest's.
                llLow = std::numeric_limits<int32_t>::max();
                llHigh = 0;
                for (int32_t c = 0; c < HERO_CLASSES; ++c) {
                    const int64_t v = product(c);
                    llLow = v < llLow ? v : llLow;
                    llHigh = v > llHigh ? v : llHigh;
                }
            }
            int32_t* pRange = info.lAttr[g];
            if (!ScaleRange(llLow, 2, 3, &pRange[0]) || !ScaleRange(llHigh, 3, 2, &pRange[1])) {
                KX_ERROR("CConfigMgr::LoadGoods, goods %d: attribute %d range beyond int32", info.lId, g + 1);
                return false;
            }
            // Only negative factors turn a range round; a roll needs low <= high.
            Order(pRange[0], pRange[1]);
        }
        info.lPicId = info.lId;
        m_Goods[info.lId] = info;
    }
    return true;
}

const ST_MonsterInfo* CConfigMgr::GetMonster(int32_t lId) const
{
    auto it = m_Monsters.find(lId);
    return it == m_Monsters.end() ? nullptr : &it->second;
}

const ST_MonsterLvInfo& CConfigMgr::GetMonsterLv(int32_t lIndex) const
{
    return m_MonsterLv[Clamp(lIndex, 0, MONSTER_LV_ROWS - 1)];
}

int32_t CConfigMgr::GetRandomMonsterId() const
{
    if (m_RandomMonsters.empty())
        return 0;
    return m_RandomMonsters[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(m_RandomMonsters.size())))];
}

const ST_GoodsInfo* CConfigMgr::GetGoods(int32_t lId) const
{
    auto it = m_Goods.find(lId);
    return it == m_Goods.end() ? nullptr : &it->second;
}

const ST_GoodsLvInfo* CConfigMgr::GetGoodsLv(int32_t lGrade) const
{
    if (lGrade < 1 || lGrade > GOODS_GRADES)
        return nullptr;
    return &m_GoodsLv[lGrade];
}

const CConfigMgr::GoodsLooks& CConfigMgr::GetGoodsLooks(int32_t lGoodsId)
{
    auto it = m_GoodsLooks.find(lGoodsId);
    if (it != m_GoodsLooks.end())
        return it->second;
    const ST_GoodsInfo* pGoods = GetGoods(lGoodsId);
    const ST_GoodsLvInfo* pLv = pGoods ? GetGoodsLv(pGoods->lGrade) : nullptr;
    if (!pLv)
        return s_NoLooks;
    GoodsLooks looks;
    if (pGoods->lClass >= 0 && pGoods->lClass < HERO_CLASSES) {
        // The grade's look for the class, reduced to the parts this goods type dresses.
        int32_t lParts[BODY_PART_COUNT] = {};
        g_pBasicMgr->GetBodyPartIDs(pLv->LookId(pGoods->lClass), lParts);
        for (int32_t k = 0; k < BODY_PART_COUNT; ++k) {
            if (BODY_PART_GOODS_TYPE[k] == pGoods->lType)
                looks.emplace_back(k, lParts[k]);
        }
    }
    return m_GoodsLooks.emplace(lGoodsId, std::move(looks)).first->second;
}

int32_t CConfigMgr::MakeGoodsId(int32_t lGrade, int32_t lClass, int32_t lType)
{
    const bool bAnyClass = lType == GOODS_TYPE_AMULET || lType == GOODS_TYPE_RING;
    return lGrade + lType * 100 + (bAnyClass ? 5000 : lClass * 1000 + 1000);
}
