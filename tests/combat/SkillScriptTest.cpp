// The skill script readers: what each file puts into the manager, and the files they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "combat/SkillMgr.h"
#include "combat/MapCastData.h"
#include "combat/SkillMgrScript.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tests/support/SkillKit.h"
#include "tests/support/WorldKit.h"
#include "tools/MemFileSystem.h"

namespace {

// One row per level, a level and its cost split by a tab. The tests read the rows back as the
// LvUpCost of the skill levels, 100 for level 1 and 250 for level 2. Skill 5 has just two levels,
// so row 3 is checked directly, through GetSkillLvValue(3).
const char* const SKILL_LV = "1\t100\n2\t250\n3\t400\n";

// Values given before Lv1 belong to the whole skill, so both levels must report ConsumeMp 7; a
// value inside a level stays with that level. Lv1 leaves SkillObjID out and falls back to its own
// id 5001, while Lv2 sets 77. GunShotMax 40 is above the cap on purpose.
const char* const SKILL = R"(
Slash #5 {
    EN_Name = Slash
    ProgramType = 3
    ConsumeMp = 7
    Lv1 #5001 {
        GunShotMax = 40
    }
    Lv2 #5002 {
        SkillObjID = 77
        Dam = 30
    }
}
)";

// AttTileLst is a flat list of x and y in turn, so these four numbers make the tiles (1, 2) and
// (-3, 4).
const char* const SKILL_OBJ = R"(
Group {
    Hit #5001 {
        Type = 1
        AttTileLst = 1, 2, -3, 4
    }
}
)";

// ChangeSkill names the skill this enhancement works on, which is what HasSkill(5) asks later. Dam
// is the value that must show up as covered.
const char* const SKILL_ADD_EFF = R"(
Boost #7 {
    Lv1 #7001 {
        ChangeSkill = 5
        ChangeType = 1
        Dam = 200
    }
}
)";

const char* const SKILL_OBJ_ADD_EFF = R"(
Pierce #8 {
    Lv1 #8001 {
        ChangeSkill = 5
        Fly_PierceProEnemy = 300
    }
}
)";

// Script reads go through the global g_pScriptUpdate, so the fixture points it at m_loader, which
// takes its bytes from m_files. A test first fills m_files with AddFiles, then reads them in one
// of two ways: Load drives m_script, which fills m_mgr, while m_mgr.Init uses the manager's own
// reader. The loader and the language are globals, so both are saved in SetUp and put back in
// TearDown.
class SkillScriptTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // The base set-up may skip or fail. Leaving before anything is swapped keeps m_bSet false,
        // so TearDown knows there is nothing to put back.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pOldLoader = g_pScriptUpdate;
        m_lOldLanguage = g_GlobalSetting.m_lLanguage;
        m_loader.SetSource(&m_files);
        g_pScriptUpdate = &m_loader;
        // Language 0 makes the readers take the EN_ texts, so skill 5 is named by its EN_Name. A
        // test that wants the other texts sets 1 itself.
        g_GlobalSetting.m_lLanguage = 0;
        m_bSet = true;
    }
    void TearDown() override
    {
        // Without this check a skipped set-up would overwrite the global loader with null and the
        // language with 0, since the saved values were not filled yet.
        if (m_bSet) {
            g_pScriptUpdate = m_pOldLoader;
            g_GlobalSetting.m_lLanguage = m_lOldLanguage;
        }
        // The base goes last, in the reverse order of SetUp, once the globals no longer point at
        // this fixture's loader.
        WorldTest::TearDown();
    }

    // The working set with the given files replaced, read by the test's own loader.
    bool Load(const std::map<std::string, std::string>& replaced = {})
    {
        AddFiles(replaced);
        return m_script.LoadScript();
    }
    void AddFiles(const std::map<std::string, std::string>& replaced = {})
    {
        // The default for all five files is written again on each call. A file replaced or removed
        // by an earlier case therefore returns to its working text unless this call replaces it
        // too.
        std::map<std::string, std::string> files = {
            {"SkillLv.cse", SKILL_LV},         {"Skill.res", SKILL},
            {"SkillObj.res", SKILL_OBJ},       {"SkillAddEff.res", SKILL_ADD_EFF},
            {"SkillObjAddEff.res", SKILL_OBJ_ADD_EFF},
        };
        // Replacements go in by name over the defaults, so a case spells out just the file it is
        // about.
        for (const auto& [strName, strText] : replaced)
            files[strName] = strText;
        for (const auto& [strName, strText] : files)
            m_files.Add(strName, std::vector<uint8_t>(strText.begin(), strText.end()));
    }
    // The other four files keep their working text, so the cost table and skill object 5001 are
    // still there beside the skill under test.
    bool LoadSkill(const std::string& strSkill) { return Load({{"Skill.res", strSkill}}); }
    std::string Errors() const { return ::testing::PrintToString(m_log.errors); }

    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{nullptr};
    CSkillMgr m_mgr;
    // m_script is constructed from m_mgr, so it must stay declared after it: members are built in
    // declaration order and destroyed in reverse.
    CSkillMgrScript m_script{m_mgr};

private:
    IScriptUpdateMgr* m_pOldLoader = nullptr;
    int32_t m_lOldLanguage = 0;
    // True once SetUp has saved both globals; it decides whether TearDown restores them.
    bool m_bSet = false;
};

// Builds an expected log line from the raw bytes of a message. The format must hold exactly one
// %d, because one number is passed. Text beyond 255 bytes would be cut by snprintf, and the
// comparison with the log would then fail.
std::string Printf(const char* szFormat, int32_t lID)
{
    char sz[256];
    std::snprintf(sz, sizeof(sz), szFormat, lID);
    return sz;
}

TEST_F(SkillScriptTest, WorkingSetFillsTheManager)
{
    ASSERT_TRUE(Load()) << Errors();
    EXPECT_EQ(m_mgr.GetSkillLvNum(5), 2);
    CSkill* pLv1 = m_mgr.GetSkill(5001);
    CSkill* pLv2 = m_mgr.GetSkill(5002);
    ASSERT_NE(pLv1, nullptr);
    ASSERT_NE(pLv2, nullptr);
    // A level's key is the skill id times 1000 plus the level. Skill 5 has levels 1 and 2, so 5000
    // (level 0) and 5003 (level 3) lie just outside on either side.
    EXPECT_EQ(m_mgr.GetSkill(5000), nullptr);
    EXPECT_EQ(m_mgr.GetSkill(5003), nullptr);
    EXPECT_EQ(m_mgr.GetSkillFirstLv(5), pLv1);
    EXPECT_EQ(pLv1->GetKey(), 5001);
    EXPECT_STREQ(pLv1->GetName(), "Slash");
    // The rows cover four sources of a value. ConsumeMp 7 comes from the skill and reaches both
    // levels; Dam 30 and SkillObjID 77 come from the level itself. GunShotMax 40 is lowered to the
    // cap. Values the script leaves out take defaults: Dam -1, DamCoeffient 1000, AttackNum 1,
    // SkillObjID the level's own id. LvUpCost comes from the other file, row 1 for level 1 and row
    // 2 for level 2.
    struct Case {
        CSkill* pSkill;
        int32_t lParam, lWant;
    } cases[] = {
        {pLv1, SkillParam::ProgramType, 3},  {pLv1, SkillParam::ConsumeMp, 7},
        {pLv2, SkillParam::ConsumeMp, 7},    {pLv1, SkillParam::GunShotMax, SKILL_GUNSHOT_MAX},
        {pLv1, SkillParam::SkillObjID, 5001}, {pLv2, SkillParam::SkillObjID, 77},
        {pLv1, SkillParam::Dam, -1},         {pLv2, SkillParam::Dam, 30},
        {pLv1, SkillParam::DamCoeffient, 1000}, {pLv1, SkillParam::AttackNum, 1},
        {pLv1, SkillParam::LvUpCost, 100},   {pLv2, SkillParam::LvUpCost, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lParam);
        EXPECT_EQ(c.pSkill->GetParam(c.lParam), c.lWant);
    }
    const ST_SkillObjInfo* pObj = m_script.GetSkillObjInfo(5001);
    ASSERT_NE(pObj, nullptr);
    EXPECT_EQ(pObj->lParam[0], 1);
    EXPECT_EQ(pObj->lParam[2], 1) << "AttNum defaults to 1";
    // The size is asserted, not just expected, because the next lines index the second tile and
    // would read past the end of a shorter list.
    ASSERT_EQ(pObj->vecAttTile.size(), 2u);
    EXPECT_EQ(pObj->vecAttTile[1].x, -3);
    EXPECT_EQ(pObj->vecAttTile[1].y, 4);

    CSkillEnhance* pAdd = m_mgr.GetSkillAddEff(7001);
    ASSERT_NE(pAdd, nullptr);
    EXPECT_TRUE(pAdd->HasSkill(5));
    // IsCovered takes the index of a value, not its name. Index 9 is set by the Dam line of the
    // script, and index 0 has no line there.
    EXPECT_TRUE(pAdd->IsCovered(9)) << "Dam";
    EXPECT_FALSE(pAdd->IsCovered(0));
    CSkillEnhance* pObjAdd = m_mgr.GetSkillObjAddEff(8001);
    ASSERT_NE(pObjAdd, nullptr);
    // Enhancements of skill objects have their own set of kinds, so an index here does not mean
    // the same value as in the skill enhancement above.
    EXPECT_EQ(pObjAdd->GetKindNum(), SKILL_OBJ_CG_KINDS);
    EXPECT_TRUE(pObjAdd->IsCovered(4));
    EXPECT_TRUE(m_log.errors.empty()) << Errors();
}

TEST_F(SkillScriptTest, BrokenFilesNameTheirRuleAndFile)
{
    // Each row breaks one rule. The level table refuses level 0. Skill 5 is given twice; its
    // levels jump from 2 to 4; type 7 has no class; main id 1000 is one past the highest, 999.
    // Five tile numbers leave an x without a y. Object 5001 is repeated in a second group, so ids
    // must be unique across groups. An enhancement starts at level 2. The last row repeats a main
    // id, which is refused even though neither block has a level.
    struct Case {
        const char* szFile;
        std::string strText;
        std::string strLine;  // empty: the file line is the only trace
    } cases[] = {
        {"SkillLv.cse", "0\t100\n", ""},
        {"Skill.res", "A #5 {\n Lv1 #5001 {\n }\n}\nB #5 {\n Lv1 #5001 {\n }\n}\n",
         Printf("\xd2\xd1\xbe\xad\xb4\xe6\xd4\xda,\xbc\xbc\xc4\xdcID \xc5\xe4\xd6\xc3\xd6\xd8\xb8\xb4 ID = %d", 5)},
        {"Skill.res", "A #5 {\n Lv1 #5001 {\n }\n Lv2 #5002 {\n }\n Lv4 #5004 {\n }\n}\n",
         Printf("\xbc\xbc\xc4\xdc\xb5\xc8\xbc\xb6\xb1\xd8\xd0\xeb\xb0\xb4\xcb\xb3\xd0\xf2 ID = %d", 5)},
        {"Skill.res", "A #5 {\n ProgramType = 7\n Lv1 #5001 {\n }\n}\n",
         Printf("\xbc\xbc\xc4\xdc\xc0\xe0\xd0\xcd\xb4\xed\xce\xf3 ID = %d", 5)},
        {"Skill.res", "A #1000 {\n}\n", Printf("\xd6\xf7ID\xd4\xbd\xbd\xe7 ID = %d", 1000)},
        {"SkillObj.res", "G {\n A #5001 {\n  AttTileLst = 1, 2, 3, 4, 5\n }\n}\n",
         Printf("\xb9\xa5\xbb\xf7\xb7\xb6\xce\xa7\xc5\xe4\xd6\xc3\xb8\xf6\xca\xfd\xb3\xf6\xb4\xed ID = %d", 5001)},
        {"SkillObj.res", "G {\n A #5001 {\n }\n}\nH {\n B #5001 {\n }\n}\n",
         Printf("\xd2\xd1\xbe\xad\xb4\xe6\xd4\xda,\xbc\xbc\xc4\xdc\xca\xb5\xcc\xe5ID \xc5\xe4\xd6\xc3\xd6\xd8\xb8\xb4 ID = %d",
                5001)},
        {"SkillAddEff.res", "A #7 {\n Lv2 #7002 {\n }\n}\n",
         Printf("\xbc\xbc\xc4\xdc\xd4\xf6\xc7\xbf\xb5\xc8\xbc\xb6\xb1\xd8\xd0\xeb\xb0\xb4\xcb\xb3\xd0\xf2 ID = %d", 7)},
        {"SkillObjAddEff.res", "A #8 {\n}\nB #8 {\n}\n",
         Printf("\xd2\xd1\xbe\xad\xb4\xe6\xd4\xda,\xbc\xbc\xc4\xdc\xca\xb5\xcc\xe5"
                "\xd4\xf6\xc7\xbfID \xc5\xe4\xd6\xc3\xd6\xd8\xb8\xb4 ID = %d",
                8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strText);
        // What the previous case read before it failed would still be in the manager, and skill 5
        // would then fail as a duplicate instead of by the rule of this row.
        m_mgr.ClearScripts();
        // A line left from an earlier case could satisfy HasError below, so the log starts empty
        // for each row.
        m_log.errors.clear();
        EXPECT_FALSE(Load({{c.szFile, c.strText}}));
        if (!c.strLine.empty()) {
            EXPECT_TRUE(m_log.HasError(c.strLine)) << Errors();
        }
        // The line naming the file is required in all cases, on top of the rule's own line where
        // there is one.
        EXPECT_TRUE(m_log.HasError(std::string("CSkillMgrScript::Create, LoadScript [") + c.szFile + "] false!"))
            << Errors();
    }
}

TEST_F(SkillScriptTest, OnlyTheLevelPartOfALevelIdCounts)
{
    // The skill id comes from the block and the last three digits give the level. So 7001 under
    // skill 5 is level 1 with key 5001, and 9002 is level 2 with key 5002.
    ASSERT_TRUE(LoadSkill("A #5 {\n Lv1 #7001 {\n }\n Lv2 #9002 {\n }\n}\n")) << Errors();
    EXPECT_EQ(m_mgr.GetSkillLvNum(5), 2);
    EXPECT_EQ(m_mgr.GetSkill(5002)->GetKey(), 5002);
}

TEST_F(SkillScriptTest, ViewActFrameKeepsAtMostTheBlock)
{
    // The first three values are the frame header and the rest are delays, of which 30 are kept.
    // Three values leave no delay, so mode stays 0; five give 2 delays; forty would give 37 and
    // are cut to 30.
    struct Case {
        int nValues;
        int32_t lMode;
        int nDelays;
    } cases[] = {{3, 0, 0}, {5, 1, 2}, {40, 1, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nValues);
        std::string strList;
        // The value at position i is i, so an expected frame or delay can be read straight from
        // its place in the list.
        for (int i = 1; i <= c.nValues; ++i)
            strList += (i > 1 ? ", " : "") + std::to_string(i);
        // The same skill 5 is loaded in each pass, and a second copy beside the first would be
        // refused as a duplicate.
        m_mgr.ClearScripts();
        ASSERT_TRUE(LoadSkill("A #5 {\n Lv1 #5001 {\n  ViewActFrame = " + strList + "\n }\n}\n")) << Errors();
        const SActSkillData& frames = m_mgr.GetSkill(5001)->GetViewActFrame();
        EXPECT_EQ(frames.lMode, c.lMode);
        // nDelays is 0 here, so the delay check below would index lDelay[-1]. A list that is too
        // short leaves the hit frame at 0 as well, although a third value was given.
        if (c.lMode == 0) {
            EXPECT_EQ(frames.lHitFrame, 0);
            continue;
        }
        EXPECT_EQ(frames.lFirstFrame, 1);
        EXPECT_EQ(frames.lHitFrame, 3);
        // Delay n is value 3 + n of the list: with five values lDelay[1] is 5, with forty
        // lDelay[29] is 33.
        EXPECT_EQ(frames.lDelay[c.nDelays - 1], 3 + c.nDelays);
    }
}

TEST_F(SkillScriptTest, LvUpCostFollowsTheVirtualLevel)
{
    // The cost row is BeginVirtualLv + level - 1. Skill 5 begins at 2, so level 1 takes row 2
    // (250) and level 2 asks for row 3, which this shorter table lacks, giving 0. For skill 6 the
    // sum at level 2 is 2147483648, one more than int32_t holds; it must count as a missing row
    // too.
    ASSERT_TRUE(Load({{"SkillLv.cse", "1\t100\n2\t250\n"},
                      {"Skill.res", "A #5 {\n BeginVirtualLv = 2\n Lv1 #5001 {\n }\n Lv2 #5002 {\n }\n}\n"
                                    "B #6 {\n BeginVirtualLv = 2147483647\n Lv1 #6001 {\n }\n Lv2 #6002 {\n }\n}\n"}}))
        << Errors();
    EXPECT_EQ(m_mgr.GetSkill(5001)->GetParam(SkillParam::LvUpCost), 250);
    EXPECT_EQ(m_mgr.GetSkill(5002)->GetParam(SkillParam::LvUpCost), 0);
    EXPECT_EQ(m_mgr.GetSkill(6002)->GetParam(SkillParam::LvUpCost), 0) << "no wrap into the table";
}

// The literals are split after \xac because a hex escape takes in all hex digits that follow: a b
// or d written directly behind it would become part of the escape.
TEST_F(SkillScriptTest, EnglishTextsTakePlainCommas)
{
    // GBK "，" between ASCII words, and a character whose trail byte is 0xa3 before "\xac".
    const std::string strSkill = "A #5 {\n EN_Name = a\xa3\xac" "b\n EN_Desc = x\xb0\xa3\xac" "y\n"
                                 " Desc = c\xa3\xac" "d\n Lv1 #5001 {\n  EN_SubDesc = s\xa3\xac" "t\n }\n}\n";
    ASSERT_TRUE(LoadSkill(strSkill)) << Errors();
    CSkill* pSkill = m_mgr.GetSkill(5001);
    EXPECT_STREQ(pSkill->GetName(), "a,b");
    // The bytes pair up as 0xb0 0xa3 and then 0xac 'y'. The comma's two bytes do stand side by
    // side, but across two characters, so the replacement has to step character by character and
    // not search for raw bytes.
    EXPECT_STREQ(pSkill->GetDesc(), "x\xb0\xa3\xac" "y") << "a character's trail byte starts no comma";
    EXPECT_STREQ(pSkill->GetSubDesc(), "s,t");

    m_mgr.ClearScripts();
    // With another language the name is the one in front of the block's #5 and the description
    // comes from Desc. That text keeps its two-byte comma, since the change to ',' is made for the
    // English texts. TearDown puts the language back.
    g_GlobalSetting.m_lLanguage = 1;
    ASSERT_TRUE(LoadSkill(strSkill)) << Errors();
    EXPECT_STREQ(m_mgr.GetSkill(5001)->GetName(), "A");
    EXPECT_STREQ(m_mgr.GetSkill(5001)->GetDesc(), "c\xa3\xac" "d");
}

TEST_F(SkillScriptTest, AttTileListKeepsAHundredPairs)
{
    std::string strList;
    // 260 numbers are 130 pairs. The load still succeeds, the first 100 pairs are kept and the
    // last 30 dropped; pair 99 holds the values 2 * 99 = 198 and 199.
    for (int i = 0; i < 260; ++i)
        strList += (i ? ", " : "") + std::to_string(i);
    ASSERT_TRUE(Load({{"SkillObj.res", "G {\n A #5001 {\n  AttTileLst = " + strList + "\n }\n}\n"}})) << Errors();
    const ST_SkillObjInfo* pObj = m_script.GetSkillObjInfo(5001);
    ASSERT_NE(pObj, nullptr);
    ASSERT_EQ(pObj->vecAttTile.size(), 100u);
    EXPECT_EQ(pObj->vecAttTile[99].x, 198);
    EXPECT_EQ(pObj->vecAttTile[99].y, 199);
}

TEST_F(SkillScriptTest, SampleSetLoads)
{
    // The engine's loader replaces the in-memory one for this test, so m_files plays no part.
    // TearDown restores the pointer saved in SetUp whichever loader is set by then.
    g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
    ASSERT_NE(g_pScriptUpdate, nullptr);
    ASSERT_TRUE(m_script.LoadScript()) << Errors();
    EXPECT_EQ(m_mgr.GetSkillLvNum(101), 3);
    EXPECT_EQ(m_mgr.GetSkill(101004), nullptr);
    EXPECT_NE(m_mgr.GetSkill(5001), nullptr);
    EXPECT_NE(m_script.GetSkillObjInfo(5001), nullptr);
    EXPECT_NE(m_mgr.GetSkillAddEff(104001), nullptr);
    EXPECT_TRUE(m_log.errors.empty()) << Errors();
}

// Start-up reads the five files through the manager's own reader. A second start reads them
// afresh, so nothing counts as given twice, and a file that cannot be read stops the start
// after the line naming it, with what came before it read and nothing after.
TEST_F(SkillScriptTest, InitReadsEveryFileAfreshAndStopsAtTheFirstMissing)
{
    AddFiles();
    for (int nStart = 1; nStart <= 2; ++nStart) {
        SCOPED_TRACE(nStart);
        // Init works through the reader that GetScript returns, not through m_script, so the
        // checks below ask the manager and its reader.
        ASSERT_TRUE(m_mgr.Init()) << Errors();
        ASSERT_NE(m_mgr.GetScript(), nullptr);
        EXPECT_EQ(m_mgr.GetSkillLvNum(5), 2);
        EXPECT_EQ(m_mgr.GetScript()->GetSkillLvValue(3), 400);
        EXPECT_NE(m_mgr.GetScript()->GetSkillObjInfo(5001), nullptr);
        EXPECT_NE(m_mgr.GetSkillAddEff(7001), nullptr);
        EXPECT_NE(m_mgr.GetSkillObjAddEff(8001), nullptr);
        EXPECT_NE(m_mgr.GetHitQueue(), nullptr);
        ASSERT_FALSE(m_log.lines.empty());
        EXPECT_EQ(m_log.lines.back(), "[CSkillMgr] Over");
    }
    // The log is not cleared between the two starts, so a duplicate reported by the second one
    // would show up here.
    EXPECT_TRUE(m_log.errors.empty()) << Errors();

    // The rows stand in reading order: level table, skills, skill objects, skill enhancements,
    // object enhancements. Taking out SkillObj.res, for example, leaves both levels of skill 5
    // read, but no object and no enhancement.
    struct Case {
        const char* szFile;
        int32_t lLevels;  // of skill 5, read before the missing file
        bool bObj;        // the skill-object record was read
        bool bAddEff;     // and the skill enhancement
    } cases[] = {
        {"SkillLv.cse", 0, false, false},    {"Skill.res", 0, false, false},
        {"SkillObj.res", 2, false, false},   {"SkillAddEff.res", 2, true, false},
        {"SkillObjAddEff.res", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFile);
        // Puts back the file the previous pass removed, so exactly one is missing in each pass.
        AddFiles();
        m_files.Remove(c.szFile);
        m_log.errors.clear();
        // The two good starts above left their closing lines here, and the count below would find
        // those.
        m_log.lines.clear();
        EXPECT_FALSE(m_mgr.Init());
        EXPECT_TRUE(m_log.HasError(std::string("CSkillMgrScript::Create, LoadScript [") + c.szFile + "] false!"))
            << Errors();
        EXPECT_EQ(std::count(m_log.lines.begin(), m_log.lines.end(), "[CSkillMgr] Over"), 0);
        // In the first two rows this is 0 although an earlier start had read two levels, so Init
        // drops the old contents before it reads, even when it then fails.
        EXPECT_EQ(m_mgr.GetSkillLvNum(5), c.lLevels);
        EXPECT_EQ(m_mgr.GetSkillObjInfo(5001) != nullptr, c.bObj);
        EXPECT_EQ(m_mgr.GetSkillAddEff(7001) != nullptr, c.bAddEff);
        // The object enhancements are read last, so they are absent in all five cases, including
        // the one where their own file is missing.
        EXPECT_EQ(m_mgr.GetSkillObjAddEff(8001), nullptr);
    }
}

TEST_F(SkillScriptTest, LookupsServeWhatWasReadAndLogOnlyKeysOutsideIt)
{
    AddFiles({{"Skill.res", "A #5 {\n Lv1 #5001 {\n }\n Lv2 #5002 {\n }\n Lv3 #5003 {\n }\n}\n"}});
    ASSERT_TRUE(m_mgr.Init()) << Errors();
    // 获取技能增强效果失败 %d, 获取技能实体增强效果失败 %d
    const char* const szAddEff = "\xbb\xf1\xc8\xa1\xbc\xbc\xc4\xdc\xd4\xf6\xc7\xbf\xd0\xa7\xb9\xfb\xca\xa7\xb0\xdc %d";
    const char* const szObjAddEff =
        "\xbb\xf1\xc8\xa1\xbc\xbc\xc4\xdc\xca\xb5\xcc\xe5\xd4\xf6\xc7\xbf\xd0\xa7\xb9\xfb\xca\xa7\xb0\xdc %d";
    // Turns a missing level into 0, which no level has as its key, so that all questions in the
    // table can return a plain number.
    auto key = [](const CSkill* p) { return p ? p->GetKey() : 0; };
    auto found = [](const CSkillEnhance* p) { return p ? 1 : 0; };
    struct Case {
        const char* szWhat;
        std::function<int32_t()> fnAsk;
        int32_t lWant;        // a level's key, a count, or 1 for a record found
        std::string strLine;  // the one error line, or none
    };
    // An enhancement id splits like a level key: 7002 is main 7, record 2. An error is logged when
    // the main id is outside 1 to 999 (300 / 1000 is 0, 1000001 / 1000 is 1000) or when a main
    // that was read has no such record. A main in range that was never read, such as 9, gives null
    // without a line. The skill lookups in the table log nothing, even for ids out of range.
    const Case cases[] = {
        {"5001 is level 1 of skill 5", [&] { return key(m_mgr.GetSkill(5001)); }, 5001, ""},
        {"5003 its last level", [&] { return key(m_mgr.GetSkill(5003)); }, 5003, ""},
        {"5000 no level 0", [&] { return key(m_mgr.GetSkill(5000)); }, 0, ""},
        {"5004 past the last level", [&] { return key(m_mgr.GetSkill(5004)); }, 0, ""},
        {"6001 a skill never read", [&] { return key(m_mgr.GetSkill(6001)); }, 0, ""},
        {"the first level by id", [&] { return key(m_mgr.GetSkillFirstLv(5)); }, 5001, ""},
        {"levels of skill 5", [&] { return m_mgr.GetSkillLvNum(5); }, 3, ""},
        {"levels of id 0", [&] { return m_mgr.GetSkillLvNum(0); }, 0, ""},
        {"levels of id 1000", [&] { return m_mgr.GetSkillLvNum(1000); }, 0, ""},
        {"enhancement 7001", [&] { return found(m_mgr.GetSkillAddEff(7001)); }, 1, ""},
        {"enhancement 300: main id 0", [&] { return found(m_mgr.GetSkillAddEff(300)); }, 0, Printf(szAddEff, 300)},
        {"enhancement 7002: main 7 has one record", [&] { return found(m_mgr.GetSkillAddEff(7002)); }, 0,
         Printf(szAddEff, 7002)},
        {"enhancement 7000: level 0", [&] { return found(m_mgr.GetSkillAddEff(7000)); }, 0, Printf(szAddEff, 7000)},
        {"enhancement 9001: main 9 never read", [&] { return found(m_mgr.GetSkillAddEff(9001)); }, 0, ""},
        {"enhancement 1000001: main 1000", [&] { return found(m_mgr.GetSkillAddEff(1000001)); }, 0,
         Printf(szAddEff, 1000001)},
        {"object enhancement 8001", [&] { return found(m_mgr.GetSkillObjAddEff(8001)); }, 1, ""},
        {"object enhancement 300", [&] { return found(m_mgr.GetSkillObjAddEff(300)); }, 0, Printf(szObjAddEff, 300)},
        {"object enhancement 8002", [&] { return found(m_mgr.GetSkillObjAddEff(8002)); }, 0,
         Printf(szObjAddEff, 8002)},
        {"object enhancement 7001: main 7 is the other file's", [&] { return found(m_mgr.GetSkillObjAddEff(7001)); }, 0,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_log.errors.clear();
        EXPECT_EQ(c.fnAsk(), c.lWant);
        if (c.strLine.empty())
            EXPECT_TRUE(m_log.errors.empty()) << Errors();
        else
            EXPECT_EQ(m_log.errors, std::vector<std::string>{c.strLine});
    }
}

// A level whose record has a Type without a class spawns nothing, and its fire fails; the
// same level shape with a Type that has one spawns it.
TEST_F(SkillScriptTest, ALevelWhoseObjectIsOfTypeThreeFailsItsFire)
{
    // In both skills Lv1 names no object and so uses the record with its own id, 5001 or 6001,
    // both of Type 3. Lv2 points at 6002, of Type 50, the type that gets a class below. Skill 5 is
    // cast by a player and skill 6 is fired, so both ways are covered.
    AddFiles({{"Skill.res", "A #5 {\n ProgramType = 2\n Lv1 #5001 {\n }\n Lv2 #5002 {\n  SkillObjID = 6002\n }\n}\n"
                            "B #6 {\n ProgramType = 3\n Lv1 #6001 {\n }\n Lv2 #6002 {\n  SkillObjID = 6002\n }\n}\n"},
              {"SkillObj.res", "G {\n A #5001 {\n  Type = 3\n }\n B #6001 {\n  Type = 3\n }\n"
                               " C #6002 {\n  Type = 50\n }\n}\n"}});
    ASSERT_TRUE(m_mgr.Init()) << Errors();
    // The levels spawn through the global manager; this one stands in for it here.
    struct Swap {
        // The initializers run before the constructor body, so the old manager is saved before the
        // global is replaced.
        CSkillMgr* pOldMgr = g_pSkillMgr;
        // SetSkillObjClass hands back the allocator it replaces, which the destructor registers
        // again.
        CSkillMgr::SkillObjAllocFn oldClass =
            CSkillMgr::SetSkillObjClass(50, [] { return static_cast<ISkillObj*>(new skill_test::TestSkillObj); });
        explicit Swap(CSkillMgr* pMgr) { g_pSkillMgr = pMgr; }
        // Runs on an early return from a failed ASSERT as well. The global must not keep pointing
        // at m_mgr, which is destroyed together with the fixture.
        ~Swap()
        {
            skill_test::g_ObjStart = skill_test::ObjStart::Ok;
            CSkillMgr::SetSkillObjClass(50, oldClass);
            g_pSkillMgr = pOldMgr;
        }
    } swap(&m_mgr);
    // The start count is compared as an absolute number, so what earlier tests left in the trace
    // has to go first.
    skill_test::g_Trace = {};
    skill_test::g_ObjStart = skill_test::ObjStart::DeleteSelf;
    // nStarts is a running total: 6001 leaves it at 0, 6002 makes it 1, 5001 must not move it, and
    // 5002 makes it 2.
    struct Case {
        int32_t lKey;
        bool bFired;
        int nStarts;  // objects started so far
    } cases[] = {{6001, false, 0}, {6002, true, 1}, {5001, false, 1}, {5002, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lKey);
        CSkill* pSkill = m_mgr.GetSkill(c.lKey);
        ASSERT_NE(pSkill, nullptr);
        // A player's level goes through CastByPlayer with a map cast record; the others go through
        // Fire with an attack record that carries the level.
        if (pSkill->GetParam(SkillParam::ProgramType) == SKILL_PROGRAM_PLAYER) {
            SMapCastData cast{};
            cast.lCamp = 2;
            EXPECT_EQ(pSkill->CastByPlayer(&cast), c.bFired);
        } else {
            SActAttackData attack{};
            attack.pSkill = pSkill;
            EXPECT_EQ(pSkill->Fire(&attack), c.bFired);
        }
        EXPECT_EQ(skill_test::g_Trace.nObjStarts, c.nStarts);
    }
}

}  // namespace
