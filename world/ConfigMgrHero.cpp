// The hero class and level tables, traps, tips and techs of the configuration manager.
#include <cstring>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/BasicMgr.h"
#include "engine/Log.h"
#include "world/ConfigMgr.h"
#include "world/ScriptValue.h"

// A global, not a member of the manager. LoadActor clears it on each load and fills it only when
// the table has the extra row after the hero classes, so with a shorter table the names stay empty
// and the cost and cooldown stay 0.
ST_FifthSummonInfo g_FifthSummonInfo = {};

namespace {

// Four hero classes, then the fifth summon.
constexpr int ACTOR_ROWS = HERO_CLASSES + 1;

// Actor.cse columns; of the fifth summon's row only the names, head pictures, cost, cooldown and
// texts are read.
constexpr int COL_ACTOR_ENGLISH_NAME = 0;
constexpr int COL_ACTOR_CHINESE_NAME = 1;
constexpr int COL_ACTOR_VIEW_RES = 2;
constexpr int COL_ACTOR_LOOK = 3;
constexpr int COL_ACTOR_HEAD_PICS = 4;
constexpr int COL_ACTOR_COST = 5;
constexpr int COL_ACTOR_COOLDOWN = 6;
constexpr int COL_ACTOR_FIRST_SKILL = 7;
constexpr int COL_ACTOR_SKILLS = 8;
constexpr int COL_ACTOR_ENGLISH_TEXT = 9;
constexpr int COL_ACTOR_CHINESE_TEXT = 10;

// ActorLv.cse columns: the level, the experience to the next, then HP and attack for each class.
constexpr int COL_ACTOR_LV_LEVEL = 0;
constexpr int COL_ACTOR_LV_EXP = 1;
// Class j starts at column 2 + 2 * j: class 0 has HP in column 2 and attack in 3, class 3 has them
// in 8 and 9.
constexpr int COL_ACTOR_LV_FIRST_CLASS = 2;
constexpr int CLASS_COLUMNS = 2;
constexpr int CLASS_HP = 0;
constexpr int CLASS_ATTACK = 1;

// TrapInfo.cse columns (0, the name, is not read).
constexpr int COL_TRAP_ID = 1;
constexpr int COL_TRAP_APPEAR_MAGIC = 2;
constexpr int COL_TRAP_CLOSE_MAGIC = 3;
constexpr int COL_TRAP_LAST_MAGIC = 4;
constexpr int COL_TRAP_LIFE = 5;
constexpr int COL_TRAP_PERIOD = 6;
constexpr int COL_TRAP_TILES = 7;
constexpr int COL_TRAP_CAMP = 8;
constexpr int COL_TRAP_DAMAGE = 9;
constexpr int COL_TRAP_DAMAGE_COEFF = 10;
constexpr int COL_TRAP_BAD_STATUSES = 11;
constexpr int COL_TRAP_HELP_STATUSES = 12;

// TipInfo.cse columns.
constexpr int COL_TIP_ID = 0;
constexpr int COL_TIP_ENGLISH = 1;
constexpr int COL_TIP_CHINESE = 2;

// TechInfo.cse columns.
constexpr int COL_TECH_ID = 0;
constexpr int COL_TECH_ENGLISH = 1;
constexpr int COL_TECH_CHINESE = 2;
constexpr int COL_TECH_MIN_LEVEL = 3;

// What GetActorLv hands out for a class or level out of range. It returns a reference, so it needs
// an object that outlives the call.
const ST_ActorLvInfo s_NoActorLv = {};

}  // namespace

// A row's position decides its class, since no column holds a class id: reordering the table
// reassigns the heroes. Fewer rows are accepted, and the classes without one keep zeroed records.
bool CConfigMgr::LoadActor(CScriptValue& table)
{
    std::memset(m_Actors, 0, sizeof(m_Actors));
    std::memset(&g_FifthSummonInfo, 0, sizeof(g_FifthSummonInfo));
    const int nCount = table.GetCount();
    // The old data is already cleared here, so a refused table leaves no heroes and no summon
    // rather than the previous ones.
    if (nCount > ACTOR_ROWS) {
        KX_ERROR("CConfigMgr::LoadActor, %d rows: four hero classes and the fifth summon at most", nCount);
        return false;
    }
    for (int r = 0; r < nCount && r < HERO_CLASSES; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_ActorInfo& actor = m_Actors[r];
        ReadCellTextByLanguage(row, COL_ACTOR_ENGLISH_NAME, COL_ACTOR_CHINESE_NAME, actor.szName, false);
        actor.lViewRes = row.GetAt(COL_ACTOR_VIEW_RES).ToInt();
        const int32_t lLook = row.GetAt(COL_ACTOR_LOOK).ToInt();
        // The cell holds one look number, which the basic manager splits into the default body
        // part ids. The manager is used without a null test, so it must exist before this table is
        // loaded.
        g_pBasicMgr->GetBodyPartIDs(lLook, actor.lDefaultLooks);
        ReadCellList(row.GetAt(COL_ACTOR_HEAD_PICS), actor.lHeadPic, 2);
        actor.lCost = row.GetAt(COL_ACTOR_COST).ToInt();
        actor.lCooldown = row.GetAt(COL_ACTOR_COOLDOWN).ToInt();
        actor.lFirstSkill = row.GetAt(COL_ACTOR_FIRST_SKILL).ToInt();
        ReadCellList(row.GetAt(COL_ACTOR_SKILLS), actor.lSkills, HERO_SKILLS);
        ReadCellTextByLanguage(row, COL_ACTOR_ENGLISH_TEXT, COL_ACTOR_CHINESE_TEXT, actor.szDesc, true);
    }
    // The summon's row is recognised only by the full row count; its index, HERO_CLASSES, is the
    // first one past the heroes.
    if (nCount == ACTOR_ROWS) {
        CScriptValue row = table.GetAt(HERO_CLASSES);
        ST_FifthSummonInfo& summon = g_FifthSummonInfo;
        ReadCellTextByLanguage(row, COL_ACTOR_ENGLISH_NAME, COL_ACTOR_CHINESE_NAME, summon.szName, false);
        ReadCellList(row.GetAt(COL_ACTOR_HEAD_PICS), summon.lHeadPic, 2);
        summon.lCost = row.GetAt(COL_ACTOR_COST).ToInt();
        summon.lCooldown = row.GetAt(COL_ACTOR_COOLDOWN).ToInt();
        ReadCellTextByLanguage(row, COL_ACTOR_ENGLISH_TEXT, COL_ACTOR_CHINESE_TEXT, summon.szDesc, true);
    }
    return true;
}

// Fills the table by class and level from rows that hold one level for all classes. The level
// itself is the second index, so entry 0 stays zeroed and levels run from 1 to HERO_LEVELS. Rows
// beyond HERO_LEVELS are ignored without an error.
bool CConfigMgr::LoadActorLv(CScriptValue& table)
{
    std::memset(m_ActorLv, 0, sizeof(m_ActorLv));
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount && r < HERO_LEVELS; ++r) {
        CScriptValue row = table.GetAt(r);
        const int32_t lLevel = row.GetAt(COL_ACTOR_LV_LEVEL).ToInt();
        // This also bounds the index used below. Levels 1, 2, 4 fail at row 2, which needs 3;
        // levels 1 and 2 stay loaded although the result is false.
        if (lLevel != r + 1) {
            KX_ERROR("CConfigMgr::LoadActorLv, row %d: level %d, must be %d", r, lLevel, r + 1);
            return false;
        }
        const int32_t lExp = row.GetAt(COL_ACTOR_LV_EXP).ToInt();
        for (int j = 0; j < HERO_CLASSES; ++j) {
            const int nClass = COL_ACTOR_LV_FIRST_CLASS + CLASS_COLUMNS * j;
            ST_ActorLvInfo& cell = m_ActorLv[j][lLevel];
            // The single experience column is copied to every class, so one cell from GetActorLv
            // answers for experience, HP and attack together.
            cell.lExp = lExp;
            cell.lBaseHP = row.GetAt(nClass + CLASS_HP).ToInt();
            cell.lBaseAttack = row.GetAt(nClass + CLASS_ATTACK).ToInt();
        }
    }
    return true;
}

// Traps are stored by id, not by row. When an id repeats, the later row overwrites the earlier
// one.
bool CConfigMgr::LoadTrapInfo(CScriptValue& table)
{
    m_Traps.clear();
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_TrapInfo trap{};
        trap.lId = row.GetAt(COL_TRAP_ID).ToInt();
        trap.lAppearMagic = row.GetAt(COL_TRAP_APPEAR_MAGIC).ToInt();
        trap.lCloseMagic = row.GetAt(COL_TRAP_CLOSE_MAGIC).ToInt();
        trap.lLastMagic = row.GetAt(COL_TRAP_LAST_MAGIC).ToInt();
        trap.lLife = row.GetAt(COL_TRAP_LIFE).ToInt();
        trap.lPeriod = row.GetAt(COL_TRAP_PERIOD).ToInt();
        trap.lTileCount = ReadCellList(row.GetAt(COL_TRAP_TILES), trap.lTiles, TRAP_TILES_READ);
        trap.lCamp = row.GetAt(COL_TRAP_CAMP).ToInt();
        CScriptValue damage = row.GetAt(COL_TRAP_DAMAGE);
        // An empty cell becomes -1, which keeps it apart from a written 0. A cell that really
        // holds -1 can't be told from an empty one.
        trap.lDamage = damage.IsEmpty() ? -1 : damage.ToInt();
        trap.lDamageCoeff = row.GetAt(COL_TRAP_DAMAGE_COEFF).ToInt();
        trap.lBadStatusCount = ReadCellList(row.GetAt(COL_TRAP_BAD_STATUSES), trap.lBadStatus, TRAP_STATUSES);
        trap.lHelpStatusCount = ReadCellList(row.GetAt(COL_TRAP_HELP_STATUSES), trap.lHelpStatus, TRAP_STATUSES);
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
        tip.lId = row.GetAt(COL_TIP_ID).ToInt();
        ReadCellTextByLanguage(row, COL_TIP_ENGLISH, COL_TIP_CHINESE, tip.szText, true);
        m_Tips[tip.lId] = tip;
    }
    return true;
}

// Techs are kept in a vector, so GetRandomTech can draw by position, with an index from id to
// position for GetTech. Both are cleared together because the index is meaningless without its
// vector. Reloading also forgets which techs were shown.
bool CConfigMgr::LoadTechInfo(CScriptValue& table)
{
    m_Techs.clear();
    m_TechIndex.clear();
    const int nCount = table.GetCount();
    for (int r = 0; r < nCount; ++r) {
        CScriptValue row = table.GetAt(r);
        ST_TechInfo tech;
        tech.lId = row.GetAt(COL_TECH_ID).ToInt();
        tech.lUsed = 0;
        ReadCellTextByLanguage(row, COL_TECH_ENGLISH, COL_TECH_CHINESE, tech.szText, true);
        tech.lMinLevel = row.GetAt(COL_TECH_MIN_LEVEL).ToInt();
        // A repeated id replaces the earlier row where it stood.
        auto it = m_TechIndex.find(tech.lId);
        if (it != m_TechIndex.end()) {
            m_Techs[it->second] = tech;
        } else {
            // The size is taken before the push, so it is the position the new row is about to
            // get: with 3 techs stored, the id maps to 3 and the row becomes m_Techs[3].
            m_TechIndex.emplace(tech.lId, m_Techs.size());
            m_Techs.push_back(tech);
        }
    }
    return true;
}

// Null only for a class out of range. A class the table had no row for still gives a pointer, to a
// zeroed record.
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

// Searches the skill lists class by class, so a skill listed twice belongs to the lower class. The
// first skill is not looked at separately.
int32_t CConfigMgr::GetActorClassOf(int32_t lSkillId) const
{
    // LoadActor zeroes the records first, so unfilled skill slots may hold 0; without this test,
    // id 0 could match one of them.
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

// The pointer leads into the map and must not be kept across another LoadTrapInfo, which clears
// it.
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

// Not const, because asking for a tech marks it as shown and so takes it out of GetRandomTech's
// current round.
const char* CConfigMgr::GetTech(int32_t lId)
{
    auto it = m_TechIndex.find(lId);
    if (it == m_TechIndex.end())
        return "";
    ST_TechInfo& tech = m_Techs[it->second];
    tech.lUsed = 1;
    return tech.szText;
}

// Draws among the techs the scene admits, preferring those not yet shown, so none repeats until
// all of them have been seen. With three candidates and two already used, the third is certain.
const char* CConfigMgr::GetRandomTech(int32_t lSceneId)
{
    std::vector<size_t> candidates;
    for (size_t i = 0; i < m_Techs.size(); ++i) {
        // The first test admits techs without a minimum even for a negative scene id: a minimum of
        // 0 against scene -1 would fail the second test.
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
        // Only this scene's candidates are reset; techs outside its reach keep their marks. The
        // last tech of one round may come up again as the first of the next.
        for (size_t i : candidates)
            m_Techs[i].lUsed = 0;
        unused = candidates;
    }
    // The list can't be empty here, since an empty round was refilled from candidates, which was
    // checked above. The draw must stay below the size passed in.
    ST_TechInfo& tech = m_Techs[unused[static_cast<size_t>(Fun_Random(static_cast<uint32_t>(unused.size())))]];
    tech.lUsed = 1;
    return tech.szText;
}
