// The scene and wave tables from arbitrary bytes: the first byte picks which of the seven tables
// the rest stands for ('0' Cage_1.cse .. '5' Cage_6.cse, '6' Scene.cse), the others are the
// sample set's, and so are the monster, hero and skill tables they lean on. A fresh module reads
// them through the engine's own loader; when it takes them, every record it keeps must be one
// the level start, the intro, the battle stage and the level-end windows can play.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "combat/SkillMgr.h"
#include "combat/SkillMgrScript.h"
#include "common/EngineGlobals.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "scene/SceneMgrScript.h"
#include "tools/MemFileSystem.h"
#include "tools/PakWriter.h"
#include "world/ConfigMgr.h"

namespace {

constexpr const char* SCENE_TABLES[] = {"Cage_1.cse", "Cage_2.cse", "Cage_3.cse", "Cage_4.cse",
                                        "Cage_5.cse", "Cage_6.cse", "Scene.cse"};
constexpr size_t SCENE_TABLE_COUNT = sizeof(SCENE_TABLES) / sizeof(SCENE_TABLES[0]);
constexpr const char* LEANED_ON[] = {
    "MonsterLv.cse", "Monster.cse", "GoodsType.cse", "GoodsLv.cse",     "Goods.cse",
    "Actor.cse",     "ActorLv.cse", "TrapInfo.cse",  "TipInfo.cse",     "TechInfo.cse",
    "SkillLv.cse",   "Skill.res",   "SkillObj.res",  "SkillAddEff.res", "SkillObjAddEff.res",
};

void Check(bool b)
{
    if (!b)
        __builtin_trap();
}

// A sample file as the packs hold it: GBK, from the UTF-8 source.
std::vector<uint8_t> SampleFile(const char* szName)
{
    std::ifstream in(std::string(CORVANE_SAMPLE_SCRIPTS) + "/" + szName, std::ios::binary);
    std::string strUtf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string strGbk;
    Check(!strUtf8.empty() && tools::Utf8ToGbk(strUtf8, strGbk));
    return std::vector<uint8_t>(strGbk.begin(), strGbk.end());
}

// The monster, hero and skill tables, read once: the scene readers only look things up in them.
struct Leaned {
    tools::MemFileSystem files;
    kx::CScriptUpdateMgr loader{nullptr};
    CConfigMgr config;
    CSkillMgr skills;
    std::vector<std::vector<uint8_t>> sceneTables;

    Leaned()
    {
        for (const char* szName : LEANED_ON)
            files.Add(szName, SampleFile(szName));
        loader.SetSource(&files);
        IScriptUpdateMgr* pOld = g_pScriptUpdate;
        g_pScriptUpdate = &loader;
        Check(config.Init());
        CSkillMgrScript script(skills);
        Check(script.LoadScript());
        g_pScriptUpdate = pOld;
        for (const char* szName : SCENE_TABLES)
            sceneTables.push_back(SampleFile(szName));
    }
};

Leaned& GetLeaned()
{
    static Leaned* s_pLeaned = new Leaned;
    return *s_pLeaned;
}

bool IsMonster(int32_t lId)
{
    return lId >= 1 && g_pConfigMgr->GetMonster(lId);
}

void CheckText(const char* sz, size_t uSize, const char* szEnd = nullptr)
{
    const size_t uLen = strnlen(sz, uSize);
    Check(uLen < uSize);
    if (szEnd)
        Check(uLen >= 4 && std::strcmp(sz + uLen - 4, szEnd) == 0);
}

// The walks the level start and the intro make over the lists, which must never go wrong.
void CheckLists(const SceneInfo& s)
{
    const bool bTitle = s.m_lId == 1;
    const std::vector<int32_t>& heroes = s.m_vHeroes;
    Check(heroes.size() <= SCENE_HEROES_MAX && s.m_vPreview.size() <= SCENE_PREVIEW_MAX &&
          s.m_vHandHints.size() <= SCENE_HAND_HINTS_MAX);
    for (size_t i = 0; i < heroes.size(); ++i) {
        Check(i + (bTitle ? 4 : 3) <= heroes.size());
        Check(heroes[i] >= 1 && heroes[i] <= HERO_CLASSES && heroes[i + 1] >= 1 &&
              heroes[i + 1] <= SCENE_HERO_COLUMNS && heroes[i + 2] >= 1 && heroes[i + 2] <= BATTLE_LINE_NUM);
        for (i += bTitle ? 4 : 3; i < heroes.size() && heroes[i] > 0; ++i)
            Check(g_pSkillMgr->GetSkill(heroes[i]) != nullptr);
    }
    const std::vector<int32_t>& preview = s.m_vPreview;
    if (!bTitle) {
        int32_t lCurrent = 0;
        for (int32_t v : preview) {
            if (lCurrent == 0)
                Check(IsMonster(lCurrent = v));
            else if (v == 0)
                lCurrent = 0;
            else
                Check(v >= 1 && v <= SCENE_PREVIEW_POSITIONS);
        }
        return;
    }
    // The intro's groups: a tick above the one before, pairs of monster and line, 0.
    size_t uLastTick = SIZE_MAX;
    for (size_t i = 0; i < preview.size(); ++i) {
        Check(uLastTick == SIZE_MAX || preview[i] > preview[uLastTick]);
        uLastTick = i;
        for (++i; i < preview.size() && preview[i] != 0; i += 2) {
            Check(i + 1 < preview.size());
            Check(IsMonster(preview[i]) && preview[i + 1] >= 1 && preview[i + 1] <= BATTLE_LINE_NUM);
        }
    }
}

void CheckScenes(const CSceneMgrScript& script)
{
    Check(script.FindScene(1) != nullptr);
    for (const auto& [lId, s] : script.GetScenes()) {
        Check(script.FindScene(lId) == &s && s.m_lId == lId);
        Check(s.m_lChapter == (lId / 100 - 1 > 5 ? -1 : lId / 100 - 1));
        CheckText(s.m_szName, sizeof(s.m_szName));
        CheckText(s.m_szMapFile, sizeof(s.m_szMapFile), ".map");
        CheckText(s.m_szMapData, sizeof(s.m_szMapData), ".mai");
        Check(s.m_rcBattle.right - s.m_rcBattle.left == 18 && s.m_rcBattle.bottom - s.m_rcBattle.top == 8);
        Check(s.m_lBaseColumn == s.m_rcBattle.right + 2);
        Check(s.m_lNewHero >= -1 && s.m_lNewHero <= HERO_CLASS_SPECIAL);
        Check(s.m_lNewSkill == 0 || g_pConfigMgr->GetActorClassOf(s.m_lNewSkill) >= 0);
        Check(s.m_pCage == script.FindCage(s.m_lCageId));
        CheckLists(s);
    }
}

void CheckCages(const CSceneMgrScript& script)
{
    for (const auto& [lId, cage] : script.GetCages()) {
        Check(script.FindCage(lId) == &cage && cage.m_lId == lId && lId != 0 && lId != -1);
        Check(!cage.m_vSubCages.empty() && cage.m_lTotalTime > 0);
        Check(cage.m_vMonsters.size() == cage.m_setMonsters.size());
        Check(cage.m_lEndMonster == 0 || cage.m_setMonsters.count(cage.m_lEndMonster) == 0);
        // The total is where the last end-flagged sub-cage ends; one before it may only have
        // ended at second 0 or earlier.
        int64_t llSum = 0;
        int64_t llLastEnd = 0;
        int nEnds = 0;
        for (const SubCageInfo& sub : cage.m_vSubCages) {
            Check(sub.m_lStartSecond == llSum);
            llSum += sub.m_lDuration;
            if (sub.m_lEndFlag != 0) {
                Check(nEnds++ == 0 || llLastEnd <= 0);
                llLastEnd = llSum;
            }
            Check(sub.m_lInterval >= 1);
            Check(sub.m_lSendLimit != 0 || sub.m_lDuration == 0);
            for (const CageMonsterInfo& e : sub.m_vMonsters) {
                Check(IsMonster(e.m_lMonsterId));
                Check(e.m_lWeight >= 1 && e.m_lCount >= 1);
                Check(int64_t{e.m_lCost} == int64_t{e.m_lWeight} * e.m_lCount);
                Check(int64_t{e.m_lTimeCost} == int64_t{sub.m_lInterval} * e.m_lCount);
                Check(!(e.m_lRepeatMin > 0 || e.m_lRepeatMax > 0) || e.m_lRepeatMin <= e.m_lRepeatMax);
                bool bLine = false;
                for (int32_t lLine : e.m_lLineMask) {
                    Check(lLine != 0);
                    bLine = bLine || lLine > 0;
                }
                Check(bLine);
                for (int32_t lRows : e.m_vFormation)
                    Check(lRows <= BATTLE_LINE_NUM);
            }
        }
        Check(nEnds >= 1 && cage.m_lTotalTime == llLastEnd);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Leaned& leaned = GetLeaned();
    const size_t uPick = static_cast<uint8_t>(data[0] - '0') % SCENE_TABLE_COUNT;
    tools::MemFileSystem files;
    for (size_t i = 0; i < SCENE_TABLE_COUNT; ++i)
        files.Add(SCENE_TABLES[i], i == uPick ? std::vector<uint8_t>(data + 1, data + size) : leaned.sceneTables[i]);
    kx::CScriptUpdateMgr loader(nullptr);
    loader.SetSource(&files);
    IScriptUpdateMgr* pOldLoader = g_pScriptUpdate;
    CConfigMgr* pOldConfig = g_pConfigMgr;
    CSkillMgr* pOldSkills = g_pSkillMgr;
    g_pScriptUpdate = &loader;
    g_pConfigMgr = &leaned.config;
    g_pSkillMgr = &leaned.skills;
    auto pScript = std::make_unique<CSceneMgrScript>();
    // A refused table stops start-up: what the module holds then is never played.
    if (pScript->Init()) {
        CheckCages(*pScript);
        CheckScenes(*pScript);
    }
    for (int32_t lId : {0, -1, 1, 101, INT32_MIN, INT32_MAX}) {
        pScript->FindScene(lId);
        pScript->FindCage(lId);
    }
    g_pScriptUpdate = pOldLoader;
    g_pConfigMgr = pOldConfig;
    g_pSkillMgr = pOldSkills;
    return 0;
}
