// The configuration tables from arbitrary bytes: the first byte picks which of the ten tables the
// rest of the input stands for ('0' the first in load order), the other nine are the sample set's.
// A fresh manager reads them through the engine's own loader, then every lookup runs over the ids
// the tables gave, and nothing it answers may break the records' promises.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tools/MemFileSystem.h"
#include "tools/PakWriter.h"
#include "world/ConfigMgr.h"

namespace {

// Builds a complete set of tables with one replaced by fuzz input, loads it into a new CConfigMgr
// and lets CheckLookups trap on the first broken promise. The entry point relies on this array's
// order twice: the first input byte indexes it, and after a failed Init the loop resumes right
// behind the picked entry. SampleTables keeps the same order, so one index serves both.
constexpr const char* TABLES[] = {
    "MonsterLv.cse", "Monster.cse", "GoodsType.cse", "GoodsLv.cse", "Goods.cse",
    "Actor.cse",     "ActorLv.cse", "TrapInfo.cse",  "TipInfo.cse", "TechInfo.cse",
};
constexpr size_t TABLE_COUNT = sizeof(TABLES) / sizeof(TABLES[0]);

void Check(bool b)
{
    if (!b)
        __builtin_trap();
}

// The sample tables as the packs hold them: GBK, from the UTF-8 sources.
const std::vector<std::vector<uint8_t>>& SampleTables()
{
    // Built on the first call and kept for the life of the process, so later inputs neither read
    // the disk nor convert again.
    static const std::vector<std::vector<uint8_t>> s_tables = [] {
        std::vector<std::vector<uint8_t>> tables;
        for (const char* szName : TABLES) {
            std::ifstream in(std::string(CORVANE_SAMPLE_SCRIPTS) + "/" + szName, std::ios::binary);
            std::string strUtf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string strGbk;
            // A file that cannot be opened reads as an empty string and traps here, rather than
            // leaving a hole in the set.
            Check(!strUtf8.empty() && tools::Utf8ToGbk(strUtf8, strGbk));
            tables.emplace_back(strGbk.begin(), strGbk.end());
        }
        return tables;
    }();
    return s_tables;
}

void CheckText(const char* sz, size_t uSize)
{
    // strnlen gives uSize when it finds no terminator, so the strict comparison proves a NUL
    // inside the buffer.
    Check(sz && strnlen(sz, uSize) < uSize);
}

void CheckLookups(CConfigMgr& mgr)
{
    for (const auto& [lId, m] : mgr.GetMonsters()) {
        // Comparing addresses shows that the lookup gives the stored record itself, not merely an
        // equal one.
        Check(mgr.GetMonster(lId) == &m && m.lId == lId);
        CheckText(m.szName, sizeof(m.szName));
        Check(m.lBoxCount[0] <= m.lBoxCount[1]);
        Check(0 <= m.lGoodsQuality[0] && m.lGoodsQuality[0] <= m.lGoodsQuality[1] && m.lGoodsQuality[1] <= 1000);
        mgr.GetMonster(m.lSplitId);
    }
    for (int32_t i = -2; i < MONSTER_LV_ROWS + 2; ++i)
        mgr.GetMonsterLv(i);
    const std::vector<int32_t>& random = mgr.GetRandomMonsterIds();
    const int32_t lRandom = mgr.GetRandomMonsterId();
    Check(random.empty() ? lRandom == 0 : mgr.GetMonster(lRandom) != nullptr);

    for (const auto& [lId, g] : mgr.GetAllGoods()) {
        Check(mgr.GetGoods(lId) == &g && g.lPicId == lId);
        CheckText(g.szName, sizeof(g.szName));
        Check(g.lType >= 0 && g.lType < GOODS_TYPES && g.lClass >= 0 && g.lClass <= GOODS_CLASS_ANY);
        Check(mgr.GetGoodsLv(g.lGrade) != nullptr);
        for (const auto& range : g.lAttr)
            Check(range[0] <= range[1]);
        const CConfigMgr::GoodsLooks& looks = mgr.GetGoodsLooks(lId);
        // A second call must return the same object, not a fresh one with equal content.
        Check(looks.size() <= BODY_PART_COUNT && &mgr.GetGoodsLooks(lId) == &looks);
        for (const auto& look : looks)
            Check(look.first >= 0 && look.first < BODY_PART_COUNT);
    }
    for (int32_t lGrade = 0; lGrade <= GOODS_GRADES + 1; ++lGrade)
        for (int32_t lClass = -1; lClass <= HERO_CLASSES; ++lClass)
            for (int32_t lType = -1; lType <= GOODS_TYPES; ++lType)
                mgr.GetGoodsLooks(CConfigMgr::MakeGoodsId(lGrade, lClass, lType));

    for (int32_t c = -1; c <= HERO_CLASSES; ++c) {
        for (int32_t lLevel : {-1, 0, 1, 2, 50, HERO_LEVELS, HERO_LEVELS + 1})
            mgr.GetActorLv(c, lLevel);
        const ST_ActorInfo* pActor = mgr.GetActor(c);
        // Exactly the classes 0 to HERO_CLASSES - 1 must have an actor, even when the actor table
        // was the one replaced.
        Check((pActor != nullptr) == (c >= 0 && c < HERO_CLASSES));
        if (!pActor)
            continue;
        CheckText(pActor->szName, sizeof(pActor->szName));
        CheckText(pActor->szDesc, sizeof(pActor->szDesc));
        for (int32_t lSkill : pActor->lSkills) {
            const int32_t lClass = mgr.GetActorClassOf(lSkill);
            // Skill 0 belongs to no class. A skill listed by several classes may resolve to the
            // lowest: one shared by 0 and 2 gives 0, which passes for both.
            Check(lSkill == 0 ? lClass == -1 : (lClass >= 0 && lClass <= c));
        }
    }
    CheckText(g_FifthSummonInfo.szName, sizeof(g_FifthSummonInfo.szName));
    CheckText(g_FifthSummonInfo.szDesc, sizeof(g_FifthSummonInfo.szDesc));

    for (const auto& [lId, t] : mgr.GetTraps()) {
        Check(mgr.GetTrap(lId) == &t);
        Check(t.lTileCount >= 0 && t.lTileCount <= TRAP_TILES_READ);
        Check(t.lBadStatusCount >= 0 && t.lBadStatusCount <= TRAP_STATUSES);
        Check(t.lHelpStatusCount >= 0 && t.lHelpStatusCount <= TRAP_STATUSES);
    }
    for (const auto& [lId, t] : mgr.GetTips())
        CheckText(mgr.GetTip(lId), sizeof(t.szText));
    Check(mgr.GetTip(INT32_MIN) != nullptr);
    std::vector<int32_t> levels = {0, -1, INT32_MIN, INT32_MAX};
    for (const ST_TechInfo& t : mgr.GetTechs()) {
        CheckText(mgr.GetTech(t.lId), sizeof(t.szText));
        levels.push_back(t.lMinLevel);
    }
    for (int32_t lLevel : levels) {
        // The inclusive bound gives one draw more than there are techs, so 3 techs mean 4 draws a
        // level and an empty table still gets one.
        for (size_t i = 0; i <= mgr.GetTechs().size(); ++i)
            Check(mgr.GetRandomTech(lLevel) != nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The cast wraps before the remainder, so every byte picks a valid table: '3' gives 3, and
    // '/', one below '0', gives 255 and then 5.
    const size_t uPick = static_cast<uint8_t>(data[0] - '0') % TABLE_COUNT;
    tools::MemFileSystem files;
    for (size_t i = 0; i < TABLE_COUNT; ++i)
        files.Add(TABLES[i], i == uPick ? std::vector<uint8_t>(data + 1, data + size) : SampleTables()[i]);
    kx::CScriptUpdateMgr loader(nullptr);
    loader.SetSource(&files);
    IScriptUpdateMgr* pOldLoader = g_pScriptUpdate;
    g_pScriptUpdate = &loader;
    auto pMgr = std::make_unique<CConfigMgr>();
    // A rejected table stops Init; the tables after it are read all the same, so the lookups
    // see a whole set, and what the rejected reader stored must still answer.
    if (!pMgr->Init()) {
        // If table 3 was refused, Init never got to 4 to 9 and this loop reads them; with table 9
        // refused, nothing is left to read.
        for (size_t i = uPick + 1; i < TABLE_COUNT; ++i)
            loader.LoadScript(TABLES[i], pMgr.get(), 0);
    }
    // Put back before the locals go out of scope, as the global would otherwise point at a dead
    // loader afterwards.
    g_pScriptUpdate = pOldLoader;
    CheckLookups(*pMgr);
    return 0;
}
