// The scene and wave tables as start-up reads them: the sample set loads whole and everything it
// names exists; the readers work out what the levels use; and a table the battle could not
// play is refused with the line naming its row, a wave table stopping start-up, a scene row
// left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/FileSystem.h"
#include "engine/ResMgr.h"
#include "map/MapFormat.h"
#include "platform/kxengine/ScriptTable.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrScript.h"
#include "tests/support/FileRead.h"
#include "tests/support/WorldKit.h"
#include "tools/MemFileSystem.h"
#include "world/ConfigMgr.h"

namespace {

const char* const SCENE_FILES[] = {"Cage_1.cse", "Cage_2.cse", "Cage_3.cse", "Cage_4.cse",
                                   "Cage_5.cse", "Cage_6.cse", "Scene.cse"};

// A cage row: id, name, -, start delay.
std::string CageRow(int32_t lId, int32_t lDelay = 0)
{
    return std::to_string(lId) + "\tcage\t\t" + std::to_string(lDelay) + "\n";
}

// One entry's five cells.
std::string Entry(int32_t lMonster, const char* szDelays = "", const char* szMask = "", const char* szFormation = "")
{
    return std::to_string(lMonster) + "\t\t" + szDelays + "\t" + szMask + "\t" + szFormation;
}

// A sub-cage row by its columns; the entries follow the simple monsters.
struct SubRow {
    int32_t lId = 1;
    int32_t lSeconds = 20;
    int32_t lSendLimit = 0;
    int32_t lInterval = 0;
    int32_t lMarker = 0;
    int32_t lReset = 0;
    int32_t lProp10 = 0;
    int32_t lEnd = 0;
    int32_t lWait = 0;
    int32_t lMode = 0;
    int32_t lRate = 0;
    int32_t lRateIncrease = 0;
    std::string strSimple = "101";
    std::vector<std::string> entries = {};

    std::string Text() const
    {
        std::string str = "0\twave";
        for (int32_t v : {lId, lSeconds})
            str += "\t" + std::to_string(v);
        str += "\t";
        for (int32_t v : {lSendLimit, lInterval, lMarker, lReset, lProp10, lEnd, lWait, lMode, lRate, lRateIncrease})
            str += "\t" + std::to_string(v);
        str += "\t" + strSimple;
        for (const std::string& e : entries)
            str += "\t" + e;
        return str + "\n";
    }
};

// The piece n times, "+"-joined.
std::string Repeat(const std::string& strPiece, int n)
{
    std::string str = strPiece;
    for (int i = 1; i < n; ++i)
        str += "+" + strPiece;
    return str;
}

// A scene row that plays (a level on Battle01 with cage 0), with some columns set otherwise.
std::string SceneRowText(int32_t lId, std::initializer_list<std::pair<int, std::string>> changes = {})
{
    std::vector<std::string> cells(25, "0");
    cells[0] = "Test";
    cells[1] = std::to_string(lId);
    cells[2] = cells[3] = "Battle01";
    cells[4] = "66+95";
    cells[5] = "96+95";
    cells[6] = "2";
    cells[7] = "200";
    cells[11] = cells[23] = cells[24] = "";
    for (const auto& [nCol, strValue] : changes)
        cells[static_cast<size_t>(nCol)] = strValue;
    std::string str;
    for (const std::string& c : cells)
        str += (str.empty() ? "" : "\t") + c;
    return str + "\n";
}

class SceneTableTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tables the scene rows lean on, from the Script pack.
        m_pPackLoader = m_pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(m_pPackLoader, nullptr);
        g_pScriptUpdate = m_pPackLoader;
        m_pOldConfig = g_pConfigMgr;
        g_pConfigMgr = &m_config;
        ASSERT_TRUE(m_config.Init());
        m_pOldSkills = g_pSkillMgr;
        g_pSkillMgr = &m_skills;
        ASSERT_TRUE(m_skills.Init()) << ::testing::PrintToString(m_log.errors);
        // The scene tables out of memory, starting as the build packed them.
        for (const char* szName : SCENE_FILES) {
            const std::vector<uint8_t> bytes = test::ReadWhole(g_pFileSystem[FS_SCRIPT], szName);
            ASSERT_FALSE(bytes.empty()) << szName << " is not in the Script pack";
            m_files.Add(szName, bytes);
        }
        m_loader.SetSource(&m_files);
        g_pScriptUpdate = &m_loader;
        m_log.errors.clear();
        m_log.lines.clear();
    }
    void TearDown() override
    {
        if (m_pOldSkills)
            g_pSkillMgr = m_pOldSkills;
        if (m_pOldConfig)
            g_pConfigMgr = m_pOldConfig;
        WorldTest::TearDown();
    }

    void SetTable(const char* szName, const std::string& strText)
    {
        m_files.Add(szName, std::vector<uint8_t>(strText.begin(), strText.end()));
    }
    std::string Table(const char* szName) const
    {
        const std::vector<uint8_t> bytes = test::ReadWhole(g_pFileSystem[FS_SCRIPT], szName);
        return std::string(bytes.begin(), bytes.end());
    }
    bool Init()
    {
        m_log.errors.clear();
        m_log.lines.clear();
        m_pScript = std::make_unique<CSceneMgrScript>();
        return m_pScript->Init();
    }
    // Cage_1.cse alone of the wave tables holds cages; the sample scenes are read with them.
    const CageInfo* LoadCage(const std::string& strCage1, int32_t lId = 101)
    {
        SetTable("Cage_1.cse", strCage1);
        SetTable("Cage_2.cse", "");
        EXPECT_TRUE(Init()) << ::testing::PrintToString(m_log.errors);
        return m_pScript->FindCage(lId);
    }
    int ErrorAt(const std::string& strPart) const
    {
        for (size_t i = 0; i < m_log.errors.size(); ++i) {
            if (m_log.errors[i].find(strPart) != std::string::npos)
                return static_cast<int>(i);
        }
        return -1;
    }

    CConfigMgr m_config;
    CConfigMgr* m_pOldConfig = nullptr;
    CSkillMgr m_skills;
    CSkillMgr* m_pOldSkills = nullptr;
    IScriptUpdateMgr* m_pPackLoader = nullptr;
    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{&m_log};
    std::unique_ptr<CSceneMgrScript> m_pScript;
};

// Every scene and cage of the sample, with what they name: monsters, skills, tips, techs, music,
// maps. The tips are looked for in both languages.
TEST_F(SceneTableTest, TheSampleLoadsWholeAndEverythingItNamesExists)
{
    ASSERT_TRUE(Init()) << ::testing::PrintToString(m_log.errors);
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
    const std::set<int32_t> ids = {1, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 201, 202, 502, 615, 616};
    std::set<int32_t> read;
    for (const auto& [lId, scene] : m_pScript->GetScenes())
        read.insert(lId);
    EXPECT_EQ(read, ids);

    IResScript* pSounds = g_pResMgr->OpenResScript("Sound.res", 0, nullptr);
    ASSERT_NE(pSounds, nullptr);
    std::set<int32_t> tips;
    for (const auto& [lId, scene] : m_pScript->GetScenes()) {
        SCOPED_TRACE("scene " + std::to_string(lId));
        EXPECT_EQ(scene.m_pCage, m_pScript->FindCage(lId == 1 ? 0 : lId)) << "a level's cage has its id";
        EXPECT_EQ(scene.m_pCage != nullptr, lId != 1);
        IResNode* pMusic = pSounds->GetNode(scene.m_lMusic);
        ASSERT_NE(pMusic, nullptr) << "music " << scene.m_lMusic;
        EXPECT_EQ(pMusic->GetValue("music", 0), 1);
        EXPECT_TRUE(g_pFileSystem[FS_VSOUND]->Exists(pMusic->GetString("src")));
        if (scene.m_lLoadingTip > 0) {
            const auto& techs = m_config.GetTechs();
            EXPECT_TRUE(std::any_of(techs.begin(), techs.end(),
                                    [&](const ST_TechInfo& t) { return t.lId == scene.m_lLoadingTip; }))
                << "tech " << scene.m_lLoadingTip;
        }
        if (scene.m_lLoadingMonster > 0) {
            EXPECT_NE(m_config.GetMonster(scene.m_lLoadingMonster), nullptr);
        }
        tips.insert(scene.m_vHandHints.begin(), scene.m_vHandHints.end());
        if (scene.m_lNewSkill != 0) {
            EXPECT_GE(m_config.GetActorClassOf(scene.m_lNewSkill), 0);
        }
        // The heroes' skill keys and the preview's monsters, walked as the level start walks them;
        // the title's heroes carry a look, its preview is the prologue's ticks of monster and line.
        const bool bTitle = lId == 1;
        for (size_t i = 0; i < scene.m_vHeroes.size(); ++i) {
            for (i += bTitle ? 4 : 3; i < scene.m_vHeroes.size() && scene.m_vHeroes[i] > 0; ++i)
                EXPECT_NE(m_skills.GetSkill(scene.m_vHeroes[i]), nullptr) << scene.m_vHeroes[i];
        }
        if (bTitle) {
            for (size_t i = 0; i < scene.m_vPreview.size(); ++i) {
                for (++i; i + 1 < scene.m_vPreview.size() && scene.m_vPreview[i] != 0; i += 2)
                    EXPECT_NE(m_config.GetMonster(scene.m_vPreview[i]), nullptr) << scene.m_vPreview[i];
            }
        } else {
            bool bMonster = false;
            for (int32_t v : scene.m_vPreview) {
                if (!bMonster) {
                    EXPECT_NE(m_config.GetMonster(v), nullptr) << v;
                }
                bMonster = !bMonster || v != 0;
            }
        }
        // The map and its piece index, big enough for the battle and the intro around it.
        const std::vector<uint8_t> map = test::ReadWhole(g_pFileSystem[FS_AREA], scene.m_szMapFile);
        SMapFileHeader header;
        SMapLayout layout;
        ASSERT_TRUE(ReadMapHeader(map, header)) << scene.m_szMapFile;
        ASSERT_EQ(CheckMapLayout(header, map.size(), layout), nullptr);
        EXPECT_TRUE(g_pFileSystem[FS_AREA]->Exists((std::string("Mai\\") + scene.m_szMapData).c_str()));
        const RECT& rc = scene.m_rcBattle;
        for (const POINT pt : {scene.m_ptView, POINT{scene.m_ptView.x - 6, scene.m_ptView.y - 6},
                               POINT{scene.m_ptView.x + 6, scene.m_ptView.y + 6}, POINT{rc.left, rc.top},
                               POINT{rc.right, rc.bottom}, POINT{scene.m_lBaseColumn + 2, rc.top}}) {
            const POINT ptWorld = MapTileCentre(layout.lHeight, pt);
            EXPECT_TRUE(ptWorld.x > 0 && ptWorld.y > 0 && ptWorld.x < layout.lWidth && ptWorld.y < layout.lHeight)
                << pt.x << "," << pt.y << " off " << scene.m_szMapFile;
        }
    }
    for (const auto& [lId, cage] : m_pScript->GetCages()) {
        for (const SubCageInfo& sub : cage.m_vSubCages) {
            for (const CageMonsterInfo& e : sub.m_vMonsters)
                EXPECT_NE(m_config.GetMonster(e.m_lMonsterId), nullptr) << "cage " << lId;
            if (sub.m_lMarker > 1) {
                EXPECT_NE(m_config.GetMonster(sub.m_lMarker), nullptr) << "cage " << lId;
            }
        }
    }
    EXPECT_EQ(tips, (std::set<int32_t>{10411, 10412, 20111, 20112, 20113}));
    for (int32_t lLanguage : {0, 1}) {
        g_GlobalSetting.m_lLanguage = lLanguage;
        ASSERT_TRUE(m_pPackLoader->LoadScript("TipInfo.cse", &m_config, 0));
        for (int32_t lTip : tips)
            EXPECT_STRNE(m_config.GetTip(lTip), "") << "tip " << lTip << " in language " << lLanguage;
    }
    g_GlobalSetting.m_lLanguage = 0;
}

// What the lessons, the level-end windows and the previews read of particular levels, and that
// the sample's waves use every column of the wave tables.
TEST_F(SceneTableTest, TheSampleLevelsHoldWhatTheirStoriesAndWindowsRead)
{
    ASSERT_TRUE(Init()) << ::testing::PrintToString(m_log.errors);
    const auto scene = [&](int32_t lId) {
        const SceneInfo* p = m_pScript->FindScene(lId);
        EXPECT_NE(p, nullptr) << lId;
        return p ? *p : SceneInfo{};
    };
    // The hero standing on the base row at the battle's right edge: what lessons 103 and 105 train.
    const auto heroAtRightOfBase = [](const SceneInfo& s) {
        for (size_t i = 0; i + 2 < s.m_vHeroes.size();) {
            if (s.m_vHeroes[i + 1] == 1 && s.m_vHeroes[i + 2] == 3)
                return s.m_vHeroes[i] - 1;
            for (i += 3; i < s.m_vHeroes.size() && s.m_vHeroes[i] > 0; ++i) {
            }
            ++i;
        }
        return -1;
    };
    EXPECT_EQ(heroAtRightOfBase(scene(103)), 2) << "a Mage, for skill 304";
    EXPECT_EQ(heroAtRightOfBase(scene(105)), 3) << "a Priest, for skill 404";

    const struct {
        int32_t lId;
        int32_t lNewHero, lNewSkill;
    } unlocks[] = {{101, 4, 0},    {102, -1, 304}, {103, 0, 0},    {104, 3, 404},  {105, 1, 0},
                   {106, -1, 303}, {107, -1, 103}, {108, -1, 203}, {109, -1, 403}, {110, -1, 0}};
    for (const auto& u : unlocks) {
        EXPECT_EQ(scene(u.lId).m_lNewHero, u.lNewHero) << u.lId;
        EXPECT_EQ(scene(u.lId).m_lNewSkill, u.lNewSkill) << u.lId;
    }
    const SceneInfo first = scene(101);
    EXPECT_TRUE(first.m_vHeroes.empty());
    EXPECT_EQ(first.m_lStartEnergy, 200);
    EXPECT_TRUE(first.m_bNoSpecialHead && first.m_bNoThingInfo && first.m_bPlain && first.m_bAutoStart);
    for (const auto& [lId, s] : m_pScript->GetScenes()) {
        if (lId == 1)
            continue;
        EXPECT_GE(s.m_lStartEnergy, 200) << lId << ": a summon at least";
        EXPECT_EQ(s.m_ptView.x, s.m_ptBase.x - 30) << lId << ": the intro shows 30 columns left of the base";
        const size_t uHeroes = static_cast<size_t>(std::count(s.m_vHeroes.begin(), s.m_vHeroes.end(), 0));
        // The first lesson places none, the Mage's proving its Mage alone, 1-2 six, as it takes
        // no layout and holds every line.
        EXPECT_TRUE(lId == 101 || (lId == 502 && uHeroes == 1) || (lId == 202 && uHeroes == 6) ||
                    (uHeroes >= 2 && uHeroes <= 4))
            << lId;
    }
    EXPECT_EQ(scene(104).m_vHandHints, (std::vector<int32_t>{10411, 10412}));
    const std::vector<int32_t> heroes104 = scene(104).m_vHeroes;
    EXPECT_EQ(std::count(heroes104.begin(), heroes104.end(), 0), 4) << "two Knights, the Archer, the Priest";
    EXPECT_EQ(scene(105).m_vPreview, (std::vector<int32_t>{101, 44, 48, 82, 0, 103, 85, 88, 0}));
    EXPECT_EQ(scene(105).m_lExtraMonsters, 2);
    // The souls lesson's level has no lesson of energy: golems stand from its start, so a player
    // who spent the first energy still has more coming.
    EXPECT_GT(scene(107).m_lExtraMonsters, 0);
    EXPECT_EQ(scene(106).m_lShowLength, 2);
    EXPECT_TRUE(scene(109).m_bKeepLayout);
    EXPECT_TRUE(scene(201).m_bTakeLayout && scene(201).m_bNoGate);
    EXPECT_TRUE(!scene(202).m_bTakeLayout && scene(202).m_bNoGate) << "a plain level of its own";

    // The first lesson counts down 3 s, sends grunts alone, then runners beside them, then ends.
    ASSERT_NE(scene(101).m_pCage, nullptr);
    EXPECT_EQ(scene(101).m_pCage->m_lStartDelay, 3);
    std::vector<std::string> firstWaves;
    for (const SubCageInfo& sub : scene(101).m_pCage->m_vSubCages) {
        std::string str = std::to_string(sub.m_lId) + ": " + std::to_string(sub.m_lDuration) + " s, mode " +
            std::to_string(sub.m_lMode) + (sub.m_lEndFlag ? ", end" : "");
        for (const CageMonsterInfo& e : sub.m_vMonsters)
            str += " " + std::to_string(e.m_lMonsterId) + "@" + std::to_string(e.m_lDelay) + "+" +
                std::to_string(e.m_lRepeatMin) + "+" + std::to_string(e.m_lRepeatMax);
        firstWaves.push_back(str);
    }
    EXPECT_EQ(firstWaves,
              (std::vector<std::string>{"1: 20 s, mode 0 101@0+0+0", "2: 30 s, mode 0 101@0+4+8 102@0+4+8",
                                        "3: 20 s, mode 0, end"}));

    // What the lessons drop and teach: 108's box and 109's three, the souls 108 hands out for
    // the first training, and the skills 105 and 502 equip.
    for (int32_t lGoods : {3401, 1101, 2401, 4401})
        EXPECT_NE(m_config.GetGoods(lGoods), nullptr) << "goods " << lGoods;
    ASSERT_NE(m_skills.GetSkillByLv(304, 1), nullptr);
    EXPECT_GT(m_skills.GetSkillByLv(304, 1)->GetParam(25), 0) << "the first training costs souls";
    for (int32_t lSkill : {404, 303})
        EXPECT_NE(m_skills.GetSkillFirstLv(lSkill), nullptr) << "skill " << lSkill;
    EXPECT_EQ(heroAtRightOfBase(scene(502)), -1);
    EXPECT_EQ(scene(502).m_vHeroes, (std::vector<int32_t>{3, 2, 3, 301001, 0})) << "the Mage, without 303";

    // Lessons 108 and 109 wait for the one monster of their first wave.
    for (int32_t lId : {108, 109}) {
        const SubCageInfo& sub = scene(lId).m_pCage->m_vSubCages.at(0);
        EXPECT_EQ(sub.m_lId, 1);
        EXPECT_EQ(sub.m_lMode, 0);
        EXPECT_LE(sub.m_lRate, 0) << "a single send with no rate is done after one";
        ASSERT_EQ(sub.m_vMonsters.size(), 1u) << lId;
        EXPECT_EQ(sub.m_vMonsters[0].m_lCount, 1);
    }
    // The intro shows the boss at position 7 over preview row 4, and one cage of 249 s uses row 1.
    EXPECT_EQ(scene(110).m_pCage->m_lEndMonster, 120);
    EXPECT_EQ(scene(110).m_lMusic, 3);
    bool b249 = false;
    for (const auto& [lId, cage] : m_pScript->GetCages()) {
        for (size_t i = 0; i < cage.m_vSubCages.size(); ++i)
            EXPECT_EQ(cage.m_vSubCages[i].m_lId, static_cast<int32_t>(i + 1))
                << lId << ": the stories ask by these ids";
        if (lId == 615 || lId == 616)
            continue;  // the boss levels' stories shape their waves, below
        EXPECT_TRUE(cage.m_lTotalTime >= 70 && cage.m_lTotalTime <= 320) << lId;
        EXPECT_TRUE(cage.m_vSubCages.size() >= 3 && cage.m_vSubCages.size() <= 4) << lId;
        b249 = b249 || (cage.m_lTotalTime == 249 && cage.m_lEndMonster == 0);
    }
    EXPECT_TRUE(b249);
    // 615: four waves that its deaths end, the fourth one captain, the last the boss's alone;
    // 616: one last wave beside its standing boss.
    const std::vector<SubCageInfo>& boss = scene(615).m_pCage->m_vSubCages;
    ASSERT_EQ(boss.size(), 5u);
    ASSERT_EQ(boss[3].m_vMonsters.size(), 1u);
    EXPECT_EQ(boss[3].m_vMonsters[0].m_lMonsterId, 690);
    EXPECT_LE(boss[3].m_lRate, 0) << "sent once";
    EXPECT_TRUE(boss[4].m_lEndFlag && boss[4].m_vMonsters.empty());
    const std::vector<SubCageInfo>& standing = scene(616).m_pCage->m_vSubCages;
    ASSERT_EQ(standing.size(), 1u);
    EXPECT_TRUE(standing[0].m_lEndFlag);

    // Every column the battle stage and the level progress read, used at least once.
    std::set<std::string> used;
    for (const auto& [lId, cage] : m_pScript->GetCages()) {
        for (const SubCageInfo& sub : cage.m_vSubCages) {
            if (sub.m_lMode == -1 && sub.m_lSendLimit == 10)
                used.insert("burst of 10 s");
            if (sub.m_lMode == 0)
                used.insert("single");
            if (sub.m_lMode > 0)
                used.insert("group");
            if (sub.m_bReset)
                used.insert("reset");
            if (sub.m_bWait)
                used.insert("wait");
            if (sub.m_lProp10)
                used.insert("property 10");
            if (sub.m_lMarker == 1 || sub.m_lMarker == 104)
                used.insert("marker " + std::to_string(sub.m_lMarker));
            if (sub.m_fRateIncrease == 0.2f)
                used.insert("rate increase");
            for (const CageMonsterInfo& e : sub.m_vMonsters) {
                if (e.m_vFormation == std::vector<int32_t>{2, 1} || e.m_vFormation == std::vector<int32_t>{3, 1})
                    used.insert("formation " + std::to_string(e.m_vFormation[0]) + "+1");
                if (e.m_lLineMask[0] == -1 && e.m_lLineMask[1] == 1 && e.m_vFormation.empty())
                    used.insert("mask");
                if (e.m_lDelay == 5 && e.m_lRepeatMin == 3 && e.m_lRepeatMax == 6)
                    used.insert("delays");
            }
        }
    }
    EXPECT_EQ(
        used,
        (std::set<std::string>{"burst of 10 s", "single", "group", "reset", "wait", "property 10", "marker 1",
                               "marker 104", "rate increase", "formation 2+1", "formation 3+1", "mask", "delays"}));
    const struct {
        int32_t lTip, lMonster;
    } loading[] = {{-1, 0}, {0, 0}, {8, 104}};
    for (const auto& l : loading) {
        const auto& scenes = m_pScript->GetScenes();
        EXPECT_TRUE(std::any_of(scenes.begin(), scenes.end(),
                                [&](const auto& s) {
                                    return s.second.m_lLoadingTip == l.lTip && s.second.m_lLoadingMonster == l.lMonster;
                                }))
            << "loading tip " << l.lTip << " with monster " << l.lMonster;
    }
}

TEST_F(SceneTableTest, ALoadingScreensFigureIsTheMonsterItsTipNames)
{
    ASSERT_TRUE(Init()) << ::testing::PrintToString(m_log.errors);
    for (const auto& [lId, scene] : m_pScript->GetScenes()) {
        if (scene.m_lLoadingTip == 0 || lId == 1)
            continue;
        SCOPED_TRACE("scene " + std::to_string(lId));
        const std::string strTip = scene.m_lLoadingTip > 0 ? m_config.GetTech(scene.m_lLoadingTip) : "";
        // The names the tip holds, less those inside a longer one ("Warlord" in "Dread Warlord").
        std::vector<const ST_MonsterInfo*> named;
        for (const auto& [lMonster, info] : m_config.GetMonsters())
            if (strTip.find(info.szName) != std::string::npos)
                named.push_back(&info);
        std::erase_if(named, [&](const ST_MonsterInfo* p) {
            return std::any_of(named.begin(), named.end(), [&](const ST_MonsterInfo* q) {
                return q != p && std::string(q->szName).find(p->szName) != std::string::npos;
            });
        });
        EXPECT_LE(named.size(), 1u) << strTip;
        if (named.size() == 1) {
            EXPECT_EQ(scene.m_lLoadingMonster, named[0]->lId) << strTip;
        }
    }
}

TEST_F(SceneTableTest, SubCagesStartWhereTheOnesBeforeThemEndAndTheEndFlagGivesTheTotalTime)
{
    const CageInfo* pCage =
        LoadCage(CageRow(101, 3) + SubRow{.lId = 1, .lSeconds = 20}.Text() +
                 SubRow{.lId = 2, .lSeconds = 30, .lEnd = 1}.Text() + SubRow{.lId = 3, .lSeconds = 15}.Text());
    ASSERT_NE(pCage, nullptr);
    EXPECT_EQ(pCage->m_lStartDelay, 3);
    std::vector<int32_t> starts;
    for (const SubCageInfo& sub : pCage->m_vSubCages)
        starts.push_back(sub.m_lStartSecond);
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 20, 50}));
    EXPECT_EQ(pCage->m_lTotalTime, 50);
}

// What a sub-cage row becomes: defaults, the group budget, weights and costs, the lines an entry
// may take, and the monsters the preview picks from.
TEST_F(SceneTableTest, ASubCageRowGivesItsEntriesTheirCostsAndLines)
{
    // Weights of Monster.cse: 101 100, 102 120, 105 200, 108 30; 120 is the end monster.
    const CageInfo* pCage =
        LoadCage(CageRow(101) +
                 SubRow{.lId = 7,
                        .lSeconds = 40,
                        .lMarker = 1,
                        .lEnd = 1,
                        .lMode = 2,
                        .lRate = 30,
                        .lRateIncrease = 250,
                        .strSimple = "101+120",
                        .entries = {Entry(105, "5+3+6", "", "2+1"), Entry(102, "", "", "4"), Entry(108, "", "0+1")}}
                     .Text() +
                 SubRow{.lId = 8, .lSeconds = 10, .lSendLimit = 4, .lInterval = 500, .strSimple = ""}.Text());
    ASSERT_NE(pCage, nullptr);
    ASSERT_EQ(pCage->m_vSubCages.size(), 2u);
    const SubCageInfo& sub = pCage->m_vSubCages[0];
    EXPECT_EQ(sub.m_lId, 7);
    EXPECT_EQ(sub.m_lInterval, 1200) << "0 gives 1200";
    EXPECT_EQ(sub.m_lSendLimit, 40) << "0 takes the duration";
    EXPECT_EQ(sub.m_lMarker, 1);
    EXPECT_FLOAT_EQ(sub.m_fRateIncrease, 0.25f);
    EXPECT_EQ(sub.m_lMode, 2 * 1000) << "two of the dearest entry, the end monster";
    EXPECT_EQ(pCage->m_vSubCages[1].m_lSendLimit, 4);
    EXPECT_EQ(pCage->m_vSubCages[1].m_lInterval, 500);

    const struct {
        int32_t lMonster, lCount, lCost, lTimeCost;
        std::vector<int32_t> mask;
        int32_t lDelay, lMin, lMax;
    } entries[] = {
        {101, 1, 100, 1200, {1, 1, 1, 1, 1}, 0, 0, 0},
        {120, 1, 1000, 1200, {1, 1, 1, 1, 1}, 0, 0, 0},
        // Two rows and one: lines 0 and 4 cannot hold the wider formation round them.
        {105, 3, 600, 3600, {-1, 1, 1, 1, -1}, 5, 3, 6},
        // Four rows fit only round the middle line.
        {102, 4, 480, 4800, {-1, -1, 1, -1, -1}, 0, 0, 0},
        // Line 0 closed by the mask, lines 2..4 left at their default.
        {108, 1, 30, 1200, {-1, 1, 1, 1, 1}, 0, 0, 0},
    };
    ASSERT_EQ(sub.m_vMonsters.size(), std::size(entries));
    for (size_t i = 0; i < std::size(entries); ++i) {
        const CageMonsterInfo& e = sub.m_vMonsters[i];
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(e.m_lMonsterId, entries[i].lMonster);
        EXPECT_EQ(e.m_lCount, entries[i].lCount);
        EXPECT_EQ(e.m_lCost, entries[i].lCost);
        EXPECT_EQ(e.m_lTimeCost, entries[i].lTimeCost);
        EXPECT_EQ(std::vector<int32_t>(std::begin(e.m_lLineMask), std::end(e.m_lLineMask)), entries[i].mask);
        EXPECT_EQ(e.m_lDelay, entries[i].lDelay);
        EXPECT_EQ(e.m_lRepeatMin, entries[i].lMin);
        EXPECT_EQ(e.m_lRepeatMax, entries[i].lMax);
    }
    EXPECT_EQ(pCage->m_lEndMonster, 120);
    EXPECT_EQ(pCage->m_vMonsters, (std::vector<int32_t>{101, 102, 105, 108})) << "the end monster is shown apart";
}

// A cage id read again, in its own file or a later one, starts that cage over; rows of -1 are
// skipped; a scene whose cage was never read has no waves.
TEST_F(SceneTableTest, ACageReadAgainStartsOverAndAMissingCageGivesNoWaves)
{
    SetTable("Cage_1.cse",
             CageRow(101, 3) + SubRow{.lId = 1}.Text() + SubRow{.lId = 2, .lEnd = 1}.Text() + CageRow(102) +
                 SubRow{.lId = 1, .lEnd = 1}.Text() + CageRow(101, 4) +
                 "-1\tnot read\t\t\t\t\t\t\t\t\t\t\t\t\t\t999\n" + SubRow{.lId = 3, .lSeconds = 25, .lEnd = 1}.Text());
    SetTable("Cage_2.cse", CageRow(102, 6) + SubRow{.lId = 9, .lSeconds = 30, .lEnd = 1}.Text());
    ASSERT_TRUE(Init()) << ::testing::PrintToString(m_log.errors);
    const struct {
        int32_t lCage, lDelay, lSubCage, lTotal;
    } cases[] = {{101, 4, 3, 25}, {102, 6, 9, 30}};
    for (const auto& c : cases) {
        const CageInfo* pCage = m_pScript->FindCage(c.lCage);
        ASSERT_NE(pCage, nullptr) << c.lCage;
        EXPECT_EQ(pCage->m_lStartDelay, c.lDelay);
        ASSERT_EQ(pCage->m_vSubCages.size(), 1u) << c.lCage;
        EXPECT_EQ(pCage->m_vSubCages[0].m_lId, c.lSubCage);
        EXPECT_EQ(pCage->m_lTotalTime, c.lTotal);
    }
    EXPECT_EQ(m_pScript->FindScene(101)->m_pCage, m_pScript->FindCage(101));
    EXPECT_EQ(m_pScript->FindScene(103)->m_lCageId, 103);
    EXPECT_EQ(m_pScript->FindScene(103)->m_pCage, nullptr);
}

// What a scene row becomes beyond its plain columns, and what the things on the map read of it
// through the manager's copy.
TEST_F(SceneTableTest, ASceneRowGivesItsChapterBattleRectangleMapNamesAndUnlocks)
{
    SetTable("Scene.cse",
             Table("Scene.cse") + SceneRowText(250, {{4, "40+60"}, {5, "70+61"}, {20, "0"}, {15, "1"}}) +
                 SceneRowText(701, {{2, "Field"}, {3, "FieldData"}, {20, "5"}}) + SceneRowText(-3, {{21, "105"}}));
    ASSERT_TRUE(Init()) << ::testing::PrintToString(m_log.errors);
    const struct {
        int32_t lId, lChapter;
    } chapters[] = {{1, -1}, {101, 0}, {201, 1}, {250, 1}, {701, -1}, {-3, -1}};
    for (const auto& c : chapters)
        EXPECT_EQ(m_pScript->FindScene(c.lId)->m_lChapter, c.lChapter) << c.lId;

    const SceneInfo& s = *m_pScript->FindScene(250);
    EXPECT_EQ(s.m_ptView.x, 40);
    EXPECT_EQ(s.m_ptView.y, 60);
    EXPECT_EQ(s.m_rcBattle.left, 61);
    EXPECT_EQ(s.m_rcBattle.top, 57);
    EXPECT_EQ(s.m_rcBattle.right, 79);
    EXPECT_EQ(s.m_rcBattle.bottom, 65);
    EXPECT_EQ(s.m_lBaseColumn, 81);
    EXPECT_EQ(s.m_lNewHero, -1);
    EXPECT_STREQ(s.m_szMapFile, "Battle01.map");
    EXPECT_STREQ(m_pScript->FindScene(701)->m_szMapFile, "Field.map");
    EXPECT_STREQ(m_pScript->FindScene(701)->m_szMapData, "FieldData.mai");
    EXPECT_EQ(m_pScript->FindScene(701)->m_lNewHero, 4) << "the special head";
    EXPECT_EQ(m_pScript->FindScene(-3)->m_lNewSkill, 105);

    // The chapter picks the monsters' level row; a plain level leaves no souls.
    const struct {
        int32_t lScene, lLevel;
        bool bNoSoul;
    } copies[] = {{101, 0, true}, {250, 1, true}, {201, 1, false}};
    for (const auto& c : copies) {
        ASSERT_NO_FATAL_FAILURE(LoadOwnScene(*m_pScript->FindScene(c.lScene)));
        EXPECT_EQ(g_pSceneMgr->GetMonsterLevel(), c.lLevel) << c.lScene;
        EXPECT_EQ(g_pSceneMgr->IsNoSoul(), c.bNoSoul) << c.lScene;
    }
}

// Each wave table the battle could not play stops the loading with a line naming its row, then
// Init's line naming the file; no later table is tried.
TEST_F(SceneTableTest, ABrokenWaveTableStopsStartUpWithItsLine)
{
    constexpr int32_t GIANT = 130;
    const std::vector<uint8_t> monsters = test::ReadWhole(g_pFileSystem[FS_SCRIPT], "Monster.cse");
    const std::string strMonsters =
        std::string(monsters.begin(), monsters.end()) + "Giant\t130\t1981\t0\t0\t0\t1\t2000000000\n";
    std::unique_ptr<kx::CScriptTable> pMonsters(
        kx::CScriptTable::Parse(strMonsters.data(), strMonsters.size(), "Monster.cse", nullptr));
    ASSERT_TRUE(pMonsters && m_config.OnLoadScript(pMonsters.get(), nullptr, "Monster.cse"));
    const std::string strEnd = SubRow{.lId = 9, .lEnd = 1}.Text();
    const struct Case {
        const char* szFile;
        std::string strText;  // empty: the file is missing
        const char* szLine;
    } cases[] = {
        // The game's own lines.
        {"Cage_1.cse", SubRow{}.Text(), "pLastCageInfo == NULL"},
        {"Cage_1.cse", CageRow(101) + SubRow{.entries = {Entry(101, "", "", "6+1")}}.Text() + strEnd,
         "[Line:3] lMaxRowNum > BATTLE_LINE_NUM"},
        {"Cage_1.cse", CageRow(101) + CageRow(102) + strEnd, "lSubCageNum <= 0"},
        {"Cage_2.cse", CageRow(201) + SubRow{.lEnd = 1}.Text() + strEnd, "\xbd\xe1\xca\xf8\xb8\xf1 \xd6\xd8\xb8\xb4"},
        {"Cage_1.cse", CageRow(101) + SubRow{}.Text(), "pCageInfo->lTotalTime <= 0"},
        {"Cage_4.cse", "", "LoadScript: cannot read Cage_4.cse"},
        // A monster the stage could not make, in either kind of column.
        {"Cage_1.cse", CageRow(101) + SubRow{.strSimple = "101+777"}.Text() + strEnd,
         "Cage_1.cse row 1 (cage 101): sub-cage 1: monster 777 is not in Monster.cse"},
        {"Cage_2.cse", CageRow(201) + strEnd + SubRow{.lId = 2, .entries = {Entry(101), Entry(0)}}.Text(),
         "Cage_2.cse row 2 (cage 201): sub-cage 2: monster 0 is not in Monster.cse"},
        // Entries with no line to be sent on.
        {"Cage_1.cse", CageRow(101) + SubRow{.entries = {Entry(101, "", "0+0+0+0+0")}}.Text() + strEnd,
         "row 1 (cage 101): sub-cage 1: monster 101 may be sent on no line"},
        {"Cage_1.cse", CageRow(101) + SubRow{.entries = {Entry(101, "", "1+1+0+1+1", "5")}}.Text() + strEnd,
         "row 1 (cage 101): sub-cage 1: monster 101 may be sent on no line"},
        // A burst that would never fill its time, a repeat the stage cannot draw.
        {"Cage_1.cse", CageRow(101) + SubRow{.lInterval = -1, .lMode = -1}.Text() + strEnd,
         "row 1 (cage 101): sub-cage 1: interval -1 ms below 0"},
        {"Cage_1.cse", CageRow(101) + SubRow{.entries = {Entry(102, "0+6+3")}}.Text() + strEnd,
         "sub-cage 1: monster 102 repeats after 6..3 s, the maximum below the minimum"},
        {"Cage_1.cse", CageRow(101) + SubRow{.entries = {Entry(102, "0+4")}}.Text() + strEnd,
         "sub-cage 1: monster 102 repeats after 4..0 s, the maximum below the minimum"},
        // Costs and times past 32 bits: the giant weighs 2000000000.
        {"Cage_1.cse", CageRow(101) + SubRow{.entries = {Entry(GIANT, "", "", "1+1")}}.Text() + strEnd,
         "sub-cage 1: monster 130 costs 4000000000, 2400 ms, beyond 32 bits"},
        {"Cage_1.cse",
         CageRow(101) + SubRow{.lInterval = 2000000000, .strSimple = "", .entries = {Entry(108, "", "", "2")}}.Text() +
             strEnd,
         "sub-cage 1: monster 108 costs 60, 4000000000 ms, beyond 32 bits"},
        {"Cage_1.cse", CageRow(101) + SubRow{.lMode = 2, .strSimple = "101+130"}.Text() + strEnd,
         "sub-cage 1: a group of 2 times cost 2000000000 is beyond 32 bits"},
        {"Cage_1.cse",
         CageRow(101) + SubRow{.lSeconds = 2147483647}.Text() + SubRow{.lId = 2, .lSeconds = 1, .lEnd = 1}.Text(),
         "cage 101: sub-cage 2 ends at second 2147483648, beyond 32 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLine);
        for (const char* szName : SCENE_FILES)
            m_files.Add(szName, test::ReadWhole(g_pFileSystem[FS_SCRIPT], szName));
        if (c.strText.empty())
            m_files.Remove(c.szFile);
        else
            SetTable(c.szFile, c.strText);
        EXPECT_FALSE(Init());
        const int nLine = ErrorAt(c.szLine);
        const int nInit = ErrorAt(std::string("CSceneMgr::Init, LoadScript [") + c.szFile + "] false!");
        EXPECT_GE(nLine, 0) << ::testing::PrintToString(m_log.errors);
        EXPECT_GT(nInit, nLine) << "the reader's line, then Init's";
        EXPECT_EQ(m_log.errors.size(), static_cast<size_t>(nInit + 1)) << "no later table is tried";
    }
}

// A scene row the level start, the intro or the level-end windows could not play is left out
// with its line; the other rows load, and start-up goes on while the title scene is there.
TEST_F(SceneTableTest, ASceneRowThatCannotBePlayedIsLeftOutWithItsLine)
{
    const std::string strLong(28, 'm');
    const struct Case {
        std::string strRow;
        std::string strWhy;
    } cases[] = {
        {SceneRowText(150, {{23, "0+1+3+101001+0"}}), "hero 0+1+3 at number 1: class 1..4, column 1..9, row 1..5"},
        {SceneRowText(150, {{23, "1+1+3+0+5+2+3+0"}}), "hero 5+2+3 at number 5"},
        {SceneRowText(150, {{23, "1+10+3+0"}}), "hero 1+10+3 at number 1"},
        {SceneRowText(150, {{23, "1+1+0+0"}}), "hero 1+1+0 at number 1"},
        {SceneRowText(150, {{23, "1+1+6+0"}}), "hero 1+1+6 at number 1"},
        {SceneRowText(150, {{23, "1+1+3+101001+101004+0"}}), "hero skill key 101004 is no skill"},
        {SceneRowText(150, {{23, "1+1+3+10669+101001+0"}}), "hero skill key 10669 is no skill"},
        {SceneRowText(150, {{23, "1+1+3+101001+0+2+2"}}), "the heroes list ends inside the group at number 6"},
        {SceneRowText(150, {{24, "101+44+0+777+48+0"}}), "preview monster 777 is not in Monster.cse"},
        {SceneRowText(150, {{24, "0+44"}}), "preview monster 0 is not in Monster.cse"},
        {SceneRowText(150, {{24, "101+44+170+0"}}), "preview position 170 of monster 101 outside 1..169"},
        {SceneRowText(150, {{24, "101+-2+0"}}), "preview position -2 of monster 101 outside 1..169"},
        {SceneRowText(150, {{20, "6"}}), "new hero 6 outside 0..5"},
        {SceneRowText(150, {{20, "-1"}}), "new hero -1 outside 0..5"},
        {SceneRowText(150, {{21, "901"}}), "new skill 901 is listed by no hero class"},
        {SceneRowText(150, {{21, "-304"}}), "new skill -304 is listed by no hero class"},
        {SceneRowText(150, {{11, Repeat("10411", 51)}}), "the hand hint list holds 51 numbers, more than 50"},
        {SceneRowText(150, {{23, Repeat("1+1+3+0", 51)}}), "the heroes list holds 204 numbers, more than 200"},
        {SceneRowText(150, {{24, "101+" + Repeat("44", 50)}}), "the preview list holds 51 numbers, more than 50"},
        {SceneRowText(150, {{2, strLong}}), "map name " + strLong + " is too long for 32 bytes with .map"},
        {SceneRowText(150, {{3, strLong}}), "map name " + strLong + " is too long for 32 bytes with .mai"},
        {SceneRowText(150, {{5, "96+2147483647"}}), "base point 96,2147483647 lies off every map"},
        {SceneRowText(150, {{4, "-2147483648+95"}}), "view point -2147483648,95 lies off every map"},
        // Found here, where the map is known, and not when a player enters the level.
        {SceneRowText(150, {{5, "12+95"}}), "line 1 starts at 3,91, off the map Battle01.map"},
        {SceneRowText(150, {{5, "50+134"}}), "line 5 starts at 41,138, off the map Battle01.map"},
        // The title scene's lists take their own forms.
        {SceneRowText(1, {{23, "1+1+3+10669+999999+0"}}), "hero skill key 999999 is no skill"},
        {SceneRowText(1, {{24, "3+101+1+0+2+102+2+0"}}), "intro tick 2 does not come after tick 3"},
        {SceneRowText(1, {{24, "1+101+6+0"}}), "intro monster 101 on line 6 of tick 1"},
        {SceneRowText(1, {{24, "1+777+1+0"}}), "intro monster 777 on line 1 of tick 1"},
        {SceneRowText(1, {{24, "1+101+2+102"}}), "intro monster 102 of tick 1 has no line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strWhy);
        SetTable("Scene.cse", Table("Scene.cse") + c.strRow);
        EXPECT_TRUE(Init()) << "the sample's title scene is read before";
        EXPECT_GE(ErrorAt("left out: " + c.strWhy), 0) << ::testing::PrintToString(m_log.errors);
        EXPECT_EQ(m_log.errors.size(), 1u) << ::testing::PrintToString(m_log.errors);
        EXPECT_EQ(m_pScript->FindScene(150), nullptr);
        EXPECT_NE(m_pScript->FindScene(102), nullptr) << "the other rows load";
    }
    // The forms as they should be.
    SetTable("Scene.cse",
             Table("Scene.cse") +
                 SceneRowText(1, {{23, "1+1+3+10669+101001+0+4+9+5+10668"}, {24, "1+101+1+102+5+0+3+0+4+120+3"}}) +
                 SceneRowText(150, {{23, "4+9+5+401001+402002"}, {24, "101+1+169+0+120"}}));
    ASSERT_TRUE(Init());
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
    EXPECT_EQ(m_pScript->FindScene(1)->m_vHeroes.size(), 10u);
    EXPECT_EQ(m_pScript->FindScene(150)->m_vPreview.size(), 5u);
}

// The manager starts its modules at start-up: without the title scene, or a table, it stops
// there; the records are its to find.
TEST_F(SceneTableTest, TheManagersInitStopsWithoutTheTitleSceneOrATable)
{
    m_scenes.Uninstall();  // the game's own module reads the tables
    m_log.lines.clear();
    ASSERT_TRUE(g_pSceneMgr->Init()) << ::testing::PrintToString(m_log.errors);
    EXPECT_EQ(m_log.lines, (std::vector<std::string>{"[CSceneMgr] Create...", "[CSceneMgr] Over"}));
    ASSERT_NE(g_pSceneMgr->FindScene(104), nullptr);
    EXPECT_STREQ(g_pSceneMgr->FindScene(104)->m_szMapFile, "Battle02.map");
    EXPECT_EQ(g_pSceneMgr->FindCage(104), g_pSceneMgr->FindScene(104)->m_pCage);
    // A second start reads the tables anew, and a scene loaded from them is closed first.
    ASSERT_TRUE(g_pSceneMgr->LoadScene(104));
    ASSERT_TRUE(g_pSceneMgr->Init());
    EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, 0);

    const struct Case {
        const char* szWhat;
        std::string strScenes;  // empty: no Scene.cse
        const char* szLine;
    } cases[] = {
        {"no row 1", SceneRowText(101), "CSceneMgr::Init, no Scene 1!"},
        {"row 1 left out", SceneRowText(1, {{20, "9"}}), "CSceneMgr::Init, no Scene 1!"},
        {"no table", "", "CSceneMgr::Init, LoadScript [Scene.cse] false!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_log.errors.clear();
        m_log.lines.clear();
        if (c.strScenes.empty())
            m_files.Remove("Scene.cse");
        else
            SetTable("Scene.cse", c.strScenes);
        EXPECT_FALSE(g_pSceneMgr->Init());
        ASSERT_FALSE(m_log.errors.empty());
        EXPECT_EQ(m_log.errors.back(), c.szLine);
        EXPECT_EQ(m_log.lines, (std::vector<std::string>{"[CSceneMgr] Create..."}));
    }
}

}  // namespace
