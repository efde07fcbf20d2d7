// The sample tables as the build packed them, read by a fresh manager with the display tables
// loaded: what each table holds for the game to play, and that every look, look type, magic and
// sound the tables name is in the packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/Pic.h"
#include "display/ResLoader.h"
#include "engine/KxEngine.h"
#include "platform/kxengine/ScriptTable.h"
#include "tests/support/EngineTest.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/TestEnv.h"
#include "tests/support/SamplePacks.h"
#include "tests/support/ConfigKit.h"
#include "world/ConfigMgr.h"
#include "world/ScriptValue.h"

namespace {

// Holds the packed config tables, as CConfigMgr reads them, against expected numbers and against
// the resources the display code can load. SetUp starts the engine, opens the sample packs, loads
// the display data and lets Read build a manager in language 0; the tests then query that manager,
// g_ResLoader and the packed file systems. For a column the tests need in its raw form, Column
// parses the table text itself, and LookParts turns a look id into body part ids. The language and
// the fifth summon's record are globals, so switching language needs another Read, and TearDown
// puts the language back.
class ConfigSampleTest : public test::EngineTest {
protected:
    // The order matters: the packs have to be open before display data and tables are read from
    // them, and the language has to be set before Read, because Init takes the texts of the
    // language current at that moment. The ASSERT_NO_FATAL_FAILURE wrappers are needed because a
    // failed ASSERT inside a helper leaves the helper but not SetUp.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        // Saved before the next line overwrites it; the setting outlives this fixture, so later
        // tests in the same process would inherit language 0.
        m_lOldLanguage = g_GlobalSetting.m_lLanguage;
        g_GlobalSetting.m_lLanguage = 0;
        ASSERT_TRUE(test::OpenSamplePacks(m_pEngine));
        ASSERT_TRUE(g_ResLoader.LoadAllData());
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        ASSERT_NO_FATAL_FAILURE(Read());
    }
    void TearDown() override
    {
        g_GlobalSetting.m_lLanguage = m_lOldLanguage;
        // The display data goes while the engine is still up. The manager is a member, so it lasts
        // longer than this function and is destroyed with the fixture, after StopEngine.
        g_ResLoader.ReleaseAllData();
        StopEngine();
    }
    // A fresh manager over the packs, in the current language.
    void Read()
    {
        // On a second call the new manager is constructed first and the old one destroyed by the
        // assignment, so records fetched before a Read must not be used after it.
        m_pMgr = std::make_unique<CConfigMgr>();
        ASSERT_TRUE(m_pMgr->Init()) << (m_log.errors.empty() ? "" : m_log.errors.front());
    }
    // The ints of one column of a packed table, row by row.
    static std::vector<int32_t> Column(const char* szTable, int nCol)
    {
        const std::string& strText = test::PackedConfigTables().at(szTable);
        // The parsed table belongs to this pointer. The script value below is declared later and
        // so destroyed earlier, which keeps it from outliving the table it is attached to.
        std::unique_ptr<kx::CScriptTable> pTable(
            kx::CScriptTable::Parse(strText.data(), strText.size(), szTable, nullptr));
        std::vector<int32_t> values;
        // A table that does not parse gives an empty list instead of a failure here, so callers
        // have to assert the size before they index the result.
        if (!pTable)
            return values;
        CScriptValue table;
        table.Attach(pTable.get());
        for (int r = 0; r < table.GetCount(); ++r)
            values.push_back(table.GetAt(r).GetAt(nCol).ToInt());
        return values;
    }
    // The result is indexed by body part, with 0 for a slot that holds nothing. The loader fills
    // three arrays, of which the ids alone are wanted. An unknown look gives an empty vector, so
    // callers can tell it from a look whose slots are 0.
    static std::vector<int32_t> LookParts(int32_t lLook)
    {
        std::vector<int32_t> ids(MAX_BODY_PARTS, 0), alphas(MAX_BODY_PARTS, 0), shifts(MAX_BODY_PARTS, 0);
        if (!g_ResLoader.GetLookParts(lLook, ids.data(), alphas.data(), shifts.data()))
            ids.clear();
        return ids;
    }

    std::unique_ptr<CConfigMgr> m_pMgr;
    int32_t m_lOldLanguage = 0;
};

TEST_F(ConfigSampleTest, MonsterLevelsRiseAndEveryRowHasASoulBase)
{
    // Row by row, each base value must be strictly greater than in the row before; equal
    // neighbours fail too.
    for (int32_t i = 0; i < MONSTER_LV_ROWS; ++i) {
        const ST_MonsterLvInfo& lv = m_pMgr->GetMonsterLv(i);
        EXPECT_GT(lv.lSoulBase, 0) << i;
        // The first row has no row below it, and going on would ask for row -1.
        if (i == 0)
            continue;
        const ST_MonsterLvInfo& below = m_pMgr->GetMonsterLv(i - 1);
        EXPECT_GT(lv.lHPBase, below.lHPBase) << i;
        EXPECT_GT(lv.lAttackBase, below.lAttackBase) << i;
        EXPECT_GT(lv.lSoulBase, below.lSoulBase) << i;
        EXPECT_GT(lv.lDropBase, below.lDropBase) << i;
    }
    // The rising check alone would still pass on a table scaled or shifted by a row, so a few
    // exact values pin rows 0 and 5.
    EXPECT_EQ(m_pMgr->GetMonsterLv(0).lHPBase, 50);
    EXPECT_EQ(m_pMgr->GetMonsterLv(5).lHPBase, 500);
    EXPECT_EQ(m_pMgr->GetMonsterLv(5).lDropBase, 1000);
}

TEST_F(ConfigSampleTest, TheMonstersOfTheSampleBattle)
{
    EXPECT_GE(m_pMgr->GetMonsters().size(), 15u);
    std::vector<int32_t> random;
    int nDropBasePath = 0;
    // The ten kinds share most columns; 103 and 108 are the exceptions spelled out inside the
    // loop. The ASSERT on the pointer also covers the unchecked lookups of 101, 104, 107 and 108
    // further down.
    for (int32_t lId = 101; lId <= 110; ++lId) {
        SCOPED_TRACE(lId);
        const ST_MonsterInfo* p = m_pMgr->GetMonster(lId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->lCamp, 1);
        EXPECT_EQ(p->lAIMode, 1);
        EXPECT_GE(p->lReward, 1);
        EXPECT_EQ(p->lTough, 0);
        // 108 is what the slime 107 splits into, so it is kept out of the random draw.
        EXPECT_EQ(p->lRandomFlag, lId == 108 ? 0 : 1);
        // Collected in ascending id order, because the comparison after the loop is of whole
        // vectors: the manager's list must have the same order and no id from outside 101 to 110.
        if (p->lRandomFlag == 1)
            random.push_back(lId);
        nDropBasePath += p->lBoxCount[1] == 0 ? 1 : 0;
        // Skill 903 is the game's boss chain: the spitter's own is 914.
        const int32_t lOwnSkill = lId == 103 ? 914 : 800 + lId;
        // A skill key is the skill number times 1000 plus the level: monster 101 has skill 901 and
        // key 901001, while 103 has 914001 instead of 903001.
        EXPECT_EQ(p->lSkill[0], lOwnSkill * 1000 + 1) << "the kind's own skill, level 1";
    }
    EXPECT_EQ(nDropBasePath, 2);
    EXPECT_EQ(m_pMgr->GetRandomMonsterIds(), random);
    EXPECT_EQ(m_pMgr->GetMonster(104)->lFlying, 1);

    const ST_MonsterInfo* pSlime = m_pMgr->GetMonster(107);
    EXPECT_EQ(pSlime->lSplitId, 108);
    EXPECT_EQ(pSlime->lSplitCount, 3);
    // The split-off has no split of its own, so the chain ends after one generation: one 107 gives
    // three 108.
    EXPECT_EQ(m_pMgr->GetMonster(108)->lSplitId, 0);

    const ST_MonsterInfo* pBoss = m_pMgr->GetMonster(120);
    ASSERT_NE(pBoss, nullptr);
    EXPECT_EQ(pBoss->lBarFlag, 1);
    EXPECT_EQ(pBoss->lBoxCount[0], 2);
    EXPECT_EQ(pBoss->lBoxCount[1], 3);
    EXPECT_EQ(pBoss->lGoodsQuality[0], 600);
    EXPECT_EQ(pBoss->lGoodsQuality[1], 1000);
    EXPECT_EQ(pBoss->lTough, 1) << "the end monster";
    EXPECT_EQ(pBoss->lStatusResist, 300);
    // Relative on purpose: the factor of monster 101 may be tuned as long as the boss keeps at
    // least eight times as much.
    EXPECT_GE(pBoss->lHPFactor, 8 * m_pMgr->GetMonster(101)->lHPFactor);

    struct Ally {
        int32_t lId, lLook, lAIObject, lAIMode;
    };
    // These three are of camp 2, while the ten kinds above are of camp 1. They differ in lAIMode
    // and lAIObject, so both are compared for each.
    for (const Ally& a : {Ally{95, 1994, 0, 2}, Ally{98, 10665, 0, 0}, Ally{99, 1909, 2, 0}}) {
        const ST_MonsterInfo* p = m_pMgr->GetMonster(a.lId);
        ASSERT_NE(p, nullptr) << a.lId;
        EXPECT_EQ(p->lCamp, 2) << a.lId;
        EXPECT_EQ(p->lViewRes, a.lLook) << a.lId;
        EXPECT_EQ(p->lAIObject, a.lAIObject) << a.lId;
        EXPECT_EQ(p->lAIMode, a.lAIMode) << a.lId;
    }
}

TEST_F(ConfigSampleTest, AllGoodsTheIdMakerMakesExistWithTheirColumns)
{
    // Counts the ids made, to be compared with the number of rows in the table at the end.
    int nMade = 0;
    for (int32_t lGrade = 1; lGrade <= GOODS_GRADES; ++lGrade) {
        for (int32_t lType = 0; lType < GOODS_TYPES; ++lType) {
            const bool bAnyClass = lType >= 5;
            // Types 0 to 4 exist once per class, the later ones once for everybody. Class 0 is
            // passed to the id maker for those, yet the row's own class column must read
            // GOODS_CLASS_ANY.
            for (int32_t lClass = 0; lClass < (bAnyClass ? 1 : HERO_CLASSES); ++lClass) {
                const int32_t lId = CConfigMgr::MakeGoodsId(lGrade, lClass, lType);
                const ST_GoodsInfo* p = m_pMgr->GetGoods(lId);
                ASSERT_NE(p, nullptr) << lId;
                EXPECT_EQ(p->lGrade, lGrade) << lId;
                EXPECT_EQ(p->lType, lType) << lId;
                EXPECT_EQ(p->lClass, bAnyClass ? GOODS_CLASS_ANY : lClass) << lId;
                EXPECT_NE(p->szName[0], '\0') << lId;
                ++nMade;
            }
        }
    }
    // Five grades of 5 types x 4 classes plus 2 types for any class: 5 x (20 + 2) = 110. Looping
    // over the classes for the last two types as well would make 140.
    EXPECT_EQ(nMade, 110);
    // Nothing besides them: every row's id is the one its columns make.
    EXPECT_EQ(m_pMgr->GetAllGoods().size(), 110u);

    struct Range {
        int32_t lId, lAttr, lMin, lMax;
    };
    // Values are in thousandths, and each range runs from two thirds to one and a half times a
    // middle value. For the first Knight armour line that is 60 x 100 = 6000, giving 4000 to 9000;
    // for the next, 120 x 300 = 36000 gives 24000 to 54000.
    const Range ranges[] = {
        {1101, 0, 0, 0},          // armour gives no attack
        {1101, 1, 4000, 9000},    // Knight 60 x armour 100
        {1101, 2, 24000, 54000},  // Knight 120 x armour 300
        {1001, 0, 8000, 18000},   // a grade-1 weapon: about 8 to 18 attack
        {1005, 0, 40000, 90000},  // grade 5: 40 to 90
    };
    for (const Range& r : ranges) {
        const ST_GoodsInfo* p = m_pMgr->GetGoods(r.lId);
        EXPECT_EQ(p->lAttr[r.lAttr][0], r.lMin) << r.lId << " attribute " << r.lAttr;
        EXPECT_EQ(p->lAttr[r.lAttr][1], r.lMax) << r.lId << " attribute " << r.lAttr;
    }
    EXPECT_STREQ(m_pMgr->GetGoods(1001)->szName, "Longsword");
}

TEST_F(ConfigSampleTest, HeroClassesLevelsAndTheFifthSummon)
{
    const char* names[HERO_CLASSES] = {"Knight", "Archer", "Mage", "Priest"};
    for (int32_t c = 0; c < HERO_CLASSES; ++c) {
        SCOPED_TRACE(names[c]);
        const ST_ActorInfo* p = m_pMgr->GetActor(c);
        EXPECT_STREQ(p->szName, names[c]);
        EXPECT_GE(p->lCost, 100);
        EXPECT_LE(p->lCost, 200);
        EXPECT_GE(p->lCooldown, 8000);
        EXPECT_LE(p->lCooldown, 15000);
        // The same key form as the monsters': class 0 has first skill 101 at level 1, so 101001,
        // and class 3 has 401001.
        EXPECT_EQ(p->lFirstSkill, (c + 1) * 100000 + 1001) << "the basic attack's key";
        for (int32_t k = 0; k < HERO_SKILLS; ++k)
            EXPECT_EQ(p->lSkills[k], (c + 1) * 100 + k + 1);
        // The way back from a skill to its class: the hundreds digit less one, so 103 belongs to
        // class 0 and 202 to class 1.
        EXPECT_EQ(m_pMgr->GetActorClassOf((c + 1) * 100 + 3), c) << "the player skill";
        // These two bytes are the wide comma that the Chinese test below expects to find; in
        // English texts they must not turn up.
        EXPECT_EQ(std::string(p->szDesc).find("\xa3\xac"), std::string::npos) << "plain commas in English";
        for (int32_t lLevel = 1; lLevel <= 20; ++lLevel) {
            const ST_ActorLvInfo& lv = m_pMgr->GetActorLv(c, lLevel);
            EXPECT_GT(lv.lBaseHP, 0) << lLevel;
            // Comparing the two conditions checks both directions: levels 1 to 19 need experience
            // for the next one, and level 20, the last, must ask for none.
            EXPECT_EQ(lv.lExp > 0, lLevel < 20) << lLevel;
        }
        // A level past the last still answers with a record, whose base HP is 0.
        EXPECT_EQ(m_pMgr->GetActorLv(c, 21).lBaseHP, 0);
    }
    EXPECT_EQ(m_pMgr->GetActorClassOf(202), 1);
    // This record is a global filled while the manager reads its tables; it is not reached through
    // GetActor and has no class index.
    EXPECT_STREQ(g_FifthSummonInfo.szName, "Stone Golem");
    EXPECT_GE(g_FifthSummonInfo.lCost, 100);
    EXPECT_GE(g_FifthSummonInfo.lCooldown, 8000);
    EXPECT_NE(g_FifthSummonInfo.lHeadPic[1], 0);
    EXPECT_NE(g_FifthSummonInfo.szDesc[0], '\0');
}

TEST_F(ConfigSampleTest, ChineseTextsArriveAsGbkWithTheirCommas)
{
    // Changing the setting does not touch texts already read, so the tables are read again.
    // TearDown restores the language even if this test fails halfway.
    g_GlobalSetting.m_lLanguage = 1;
    ASSERT_NO_FATAL_FAILURE(Read());
    EXPECT_STREQ(m_pMgr->GetActor(0)->szName, "\xc6\xef\xca\xbf");  // 骑士
    EXPECT_NE(std::string(m_pMgr->GetActor(0)->szDesc).find("\xa3\xac"), std::string::npos);
    EXPECT_STREQ(g_FifthSummonInfo.szName, "\xca\xaf\xc4\xa7\xcf\xf1");  // 石魔像
    EXPECT_STREQ(m_pMgr->GetGoods(1001)->szName, "\xb3\xa4\xbd\xa3");  // 长剑
    EXPECT_NE(std::string(m_pMgr->GetTip(6)), "");
}

TEST_F(ConfigSampleTest, TrapsTipsAndTechs)
{
    const ST_TrapInfo* pSpikes = m_pMgr->GetTrap(1);
    ASSERT_NE(pSpikes, nullptr);
    // The count is of numbers, not cells: the offsets lie flat as x, y pairs, so 6 means three
    // cells, and cell i sits at 2i and 2i + 1. It is an ASSERT because the loop below indexes by
    // it.
    ASSERT_EQ(pSpikes->lTileCount, 6);
    const int32_t pairs[3][2] = {{0, 0}, {1, 0}, {-1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pSpikes->lTiles[2 * i], pairs[i][0]) << i;
        EXPECT_EQ(pSpikes->lTiles[2 * i + 1], pairs[i][1]) << i;
    }
    EXPECT_EQ(pSpikes->lLife, 6000);
    EXPECT_EQ(pSpikes->lPeriod, 500);
    EXPECT_EQ(pSpikes->lDamage, 40);
    EXPECT_EQ(pSpikes->lDamageCoeff, 1000);
    EXPECT_EQ(pSpikes->lBadStatus[0], 16001);
    const ST_TrapInfo* pRing = m_pMgr->GetTrap(2);
    ASSERT_NE(pRing, nullptr);
    EXPECT_EQ(pRing->lLife, 5000);
    EXPECT_EQ(pRing->lPeriod, 1000);
    EXPECT_EQ(pRing->lTileCount, 2) << "its own cell";
    // -1 stands for a trap that does no damage, as with the shield below; 0 would not pass here.
    EXPECT_EQ(pRing->lDamage, -1);
    EXPECT_EQ(pRing->lHelpStatus[0], 7001);
    EXPECT_EQ(m_pMgr->GetTrap(3)->lDamage, -1) << "the shield hurts nobody";
    EXPECT_EQ(m_pMgr->GetTrap(3)->lTileCount, 18) << "nine cells";
    EXPECT_EQ(m_pMgr->GetTrap(4)->lBadStatus[0], 4001);
    for (const auto& entry : m_pMgr->GetTraps())
        EXPECT_EQ(entry.second.lCamp, 2) << entry.first;

    // The window tips 1..20; the story tips of the scenes follow them.
    for (int32_t lTip = 1; lTip <= 20; ++lTip)
        EXPECT_STRNE(m_pMgr->GetTip(lTip), "") << lTip;

    ASSERT_EQ(m_pMgr->GetTechs().size(), 17u);
    // A set, so a text listed twice counts once and the 7 below means seven different texts.
    std::set<std::string> anyScene;
    for (const ST_TechInfo& t : m_pMgr->GetTechs()) {
        // A minimum level of 0 or less leaves a tech open to every scene; the others must start
        // within scenes 101 to 110.
        if (t.lMinLevel <= 0)
            anyScene.insert(t.szText);
        else
            EXPECT_TRUE(t.lMinLevel >= 101 && t.lMinLevel <= 110) << t.lId << ": the first chapter's";
    }
    EXPECT_EQ(anyScene.size(), 7u);
    test::SeededRandom seeded;
    // Scene 100 lies below 101, the lowest start allowed above, so each draw has to come from the
    // seven open texts. Several draws are made because a single one could hit a right text by
    // luck.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(anyScene.count(m_pMgr->GetRandomTech(100)), 1u) << "before the first scene with techs of its own";
}

TEST_F(ConfigSampleTest, EveryNamedLookLookTypeMagicAndSoundIsInThePacks)
{
    // Look -> the table that names it.
    std::map<int32_t, std::string> looks;
    // For monsters lViewRes is a look id, unlike the hero classes, where it is a look type. A look
    // named twice keeps its first source, because emplace does not overwrite, and is checked once.
    for (const auto& [lId, m] : m_pMgr->GetMonsters())
        looks.emplace(m.lViewRes, "monster " + std::to_string(lId));
    // The manager's hero record holds the look type, so the look itself is taken from the raw
    // table column.
    const std::vector<int32_t> actorLooks = Column("Actor.cse", 3);
    // Four hero classes and one row more; the ASSERT also guards the indexing below against a
    // table that did not parse.
    ASSERT_EQ(actorLooks.size(), 5u);
    for (int32_t c = 0; c < HERO_CLASSES; ++c)
        looks.emplace(actorLooks[static_cast<size_t>(c)], "hero class " + std::to_string(c));
    for (int32_t lGrade = 1; lGrade <= GOODS_GRADES; ++lGrade)
        for (int32_t c = 0; c < HERO_CLASSES; ++c)
            looks.emplace(m_pMgr->GetGoodsLv(lGrade)->LookId(c), "goods grade " + std::to_string(lGrade));
    looks.emplace(11130, "the guard zone in the monster information window");

    for (const auto& [lLook, strBy] : looks) {
        SCOPED_TRACE("look " + std::to_string(lLook) + " of " + strBy);
        // Starts at -1 so that a call which reports success without writing a type fails the range
        // check.
        int32_t lType = -1;
        ASSERT_TRUE(g_ResLoader.GetLookType(lLook, &lType));
        EXPECT_GE(lType, 0);
        EXPECT_LT(lType, g_ResLoader.GetLookTypeCount());
        const std::vector<int32_t> parts = LookParts(lLook);
        ASSERT_FALSE(parts.empty());
        for (int32_t lPart : parts) {
            // 0 marks an empty slot, which has neither file nor record.
            if (lPart == 0)
                continue;
            // A part needs both: its file in the pack and its record in the loaded display data.
            EXPECT_TRUE(g_pFileSystem[FS_VTHING]->Exists((std::to_string(lPart) + ".msp").c_str())) << lPart;
            EXPECT_NE(g_ResLoader.GetBodyPartRecord(lPart), nullptr) << lPart;
        }
    }
    for (int32_t c = 0; c < HERO_CLASSES; ++c) {
        const int32_t lType = m_pMgr->GetActor(c)->lViewRes;
        EXPECT_TRUE(lType >= 0 && lType < g_ResLoader.GetLookTypeCount()) << "look type of class " << c;
    }

    // A goods' icon is the window picture of its id, drawn through its bmp.rcf record.
    for (const auto& [lId, goods] : m_pMgr->GetAllGoods()) {
        SCOPED_TRACE("goods " + std::to_string(lId));
        SBmpRecord rec{};
        EXPECT_TRUE(g_ResLoader.GetBmpRecord(lId, &rec));
        CPic* pIcon = g_ResLoader.GetStaticUIPic(lId);
        ASSERT_NE(pIcon, nullptr);
        EXPECT_EQ(pIcon->GetWidth(), 32);
        EXPECT_EQ(pIcon->GetHeight(), 32);
        // Gives back the picture fetched above. Its resource key is the goods id moved by
        // RESKEY_STATIC_UI, not the bare id.
        g_ResLoader.ReleaseRes(lId + RESKEY_STATIC_UI);
    }

    IResScript* pSounds = g_pResMgr->OpenResScript("Sound.res", 0, nullptr);
    ASSERT_NE(pSounds, nullptr);
    for (const auto& [lId, t] : m_pMgr->GetTraps()) {
        // The three magics of a trap are all required; a node that is missing stops the test
        // before ReadMagicParams is handed a null pointer.
        for (int32_t lMagic : {t.lAppearMagic, t.lCloseMagic, t.lLastMagic}) {
            SCOPED_TRACE("trap " + std::to_string(lId) + " magic " + std::to_string(lMagic));
            IResNode* pNode = g_ResLoader.GetMagicNode(lMagic);
            ASSERT_NE(pNode, nullptr);
            EXPECT_TRUE(g_pFileSystem[FS_VMAGIC]->Exists((std::to_string(lMagic) + ".mfp").c_str()));
            SMagicParams params;
            CResLoader::ReadMagicParams(pNode, &params);
            // A sound id of 0 or less means a silent magic, which is allowed.
            if (params.lSoundID > 0) {
                EXPECT_NE(pSounds->GetNode(params.lSoundID), nullptr) << "sound " << params.lSoundID;
            }
        }
    }
}

// Each class stands in a look type of its own, worn by its default look, and every skill it
// holds plays an action that look type has: the Archer shoots, the Mage and the Priest cast.
TEST_F(ConfigSampleTest, EachClassPlaysItsSkillsActionsOnItsOwnLookType)
{
    IResScript* pSkills = g_pResMgr->OpenResScript("Skill.res", 0, nullptr);
    ASSERT_NE(pSkills, nullptr);
    const std::vector<int32_t> actorLooks = Column("Actor.cse", 3);
    ASSERT_GE(actorLooks.size(), static_cast<size_t>(HERO_CLASSES));
    const struct {
        int32_t lType, lAction;  // the class's look type and the action its skills play besides 8
    } want[HERO_CLASSES] = {{0, 8}, {3, 10}, {4, 9}, {5, 9}};
    std::set<int32_t> weapons;
    for (int32_t c = 0; c < HERO_CLASSES; ++c) {
        SCOPED_TRACE("class " + std::to_string(c));
        const ST_ActorInfo* pActor = m_pMgr->GetActor(c);
        ASSERT_NE(pActor, nullptr);
        EXPECT_EQ(pActor->lViewRes, want[c].lType);
        int32_t lType = -1;
        ASSERT_TRUE(g_ResLoader.GetLookType(actorLooks[static_cast<size_t>(c)], &lType));
        EXPECT_EQ(lType, pActor->lViewRes) << "the default look wears the class's look type";
        // Part 0 holds the weapon. The at() call throws on the empty vector of an unknown look,
        // which the test framework reports as a failure.
        weapons.insert(LookParts(actorLooks[static_cast<size_t>(c)]).at(0));
        std::set<int32_t> played;
        for (int32_t lSkill : pActor->lSkills) {
            IResNode* pSkill = pSkills->GetNode(lSkill);
            ASSERT_NE(pSkill, nullptr) << "skill " << lSkill;
            for (int i = 0; i < pSkill->GetChildCount(); ++i) {
                // A child without the attribute reads as 0 and plays no action.
                const int lAct = pSkill->GetChild(i)->GetValue("ViewActID", 0);
                if (lAct <= 0)
                    continue;
                played.insert(lAct);
                // The flag is asked of each action found, while the check after the loop asks that
                // the class's typical action occurs at least once among its skills.
                EXPECT_TRUE(g_ResLoader.IsTypeActionFlag(lType, lAct)) << "skill " << lSkill << " action " << lAct;
            }
        }
        EXPECT_TRUE(played.count(want[c].lAction)) << "action " << want[c].lAction;
    }
    EXPECT_EQ(weapons.size(), 4u) << "sword, bow and the two staves";
}

// Every sound node plays a file of the VSound pack; the hero hurt sounds and the window
// script's button click are among them.
TEST_F(ConfigSampleTest, EverySoundPlaysAFileOfThePack)
{
    IResScript* pSounds = g_pResMgr->OpenResScript("Sound.res", 0, nullptr);
    ASSERT_NE(pSounds, nullptr);
    IResNode* pRoot = pSounds->GetRoot();
    // Without this an empty script would pass, since the loop would have nothing to check.
    ASSERT_GT(pRoot->GetChildCount(), 0);
    for (int i = 0; i < pRoot->GetChildCount(); ++i) {
        IResNode* pNode = pRoot->GetChild(i);
        SCOPED_TRACE(pNode->GetName());
        const char* szSrc = pNode->GetString("src");
        ASSERT_NE(szSrc, nullptr);
        EXPECT_TRUE(g_pFileSystem[FS_VSOUND]->Exists(szSrc)) << szSrc;
    }
    for (int nHurt : {3001, 3002, 3003})
        EXPECT_NE(pSounds->GetNode(nHurt), nullptr) << "hero hurt sound " << nHurt;
    // The box, the soul, the element dropped and the element pick-ups play by number; Learn and
    // LevelUp made room.
    const struct {
        int nId;
        const char* szName;
    } named[] = {{5006, "Learn"},   {5007, "LevelUp"}, {5008, "BoxOpen"}, {5009, "SoulIn"},
                 {5010, "EleDrop"}, {5201, "Energy1"}, {5202, "Energy2"}, {5203, "Energy3"},
                 {5204, "Energy4"}};
    for (const auto& n : named) {
        IResNode* pNode = pSounds->GetNode(n.nId);
        ASSERT_NE(pNode, nullptr) << n.nId;
        EXPECT_STREQ(pNode->GetName(), n.szName) << n.nId;
    }
    // Both scripts are opened by name, so the check does not depend on the language set at the
    // moment.
    for (const char* szWindows : {"Window_EN.res", "Window_CH.res"}) {
        IResScript* pWindows = g_pResMgr->OpenResScript(szWindows, 0, nullptr);
        ASSERT_NE(pWindows, nullptr) << szWindows;
        IResNode* pConfig = pWindows->GetRoot()->FindChild("WndSysConfig");
        ASSERT_NE(pConfig, nullptr) << szWindows;
        IResNode* pClick = pConfig->FindChild("ButtonClickSound");
        ASSERT_NE(pClick, nullptr) << szWindows;
        const int nClick = pClick->GetValue("src", 0);
        EXPECT_NE(nClick, 3001) << "3001 is a hero hurt sound";
        EXPECT_NE(pSounds->GetNode(nClick), nullptr) << szWindows << " clicks with sound " << nClick;
    }
}

TEST_F(ConfigSampleTest, HeroesWearTheLooksOfTheirGoods)
{
    const std::vector<int32_t> knight = LookParts(10669);
    // Needed before std::equal, which would find an empty vector equal to anything, and before the
    // indexing below.
    ASSERT_EQ(knight.size(), static_cast<size_t>(MAX_BODY_PARTS));
    EXPECT_TRUE(std::equal(knight.begin(), knight.end(), m_pMgr->GetActor(0)->lDefaultLooks))
        << "the class look's parts are the defaults";

    // Grade-1 Knight armour: the body and the head of the Knight's look.
    const CConfigMgr::GoodsLooks& armour = m_pMgr->GetGoodsLooks(1101);
    // Turns the list of part and piece pairs into a map. Its size is checked first, because the
    // lookups with [] insert a 0 for a part that is missing.
    std::map<int32_t, int32_t> parts(armour.begin(), armour.end());
    EXPECT_EQ(parts.size(), 7u);
    EXPECT_NE(parts[3], 0);
    EXPECT_NE(parts[1], 0);
    EXPECT_EQ(parts[3], knight[3]);
    EXPECT_EQ(parts[1], knight[1]);
    EXPECT_TRUE(m_pMgr->GetGoodsLooks(5501).empty()) << "an amulet dresses nothing";

    // Weapons dress part 0, where the class looks hold the sword; grade 5 dresses tinted pieces.
    EXPECT_NE(knight[0], 0);
    // The whole list is compared: the weapon dresses part 0 with the Knight's own piece and
    // touches nothing else.
    EXPECT_EQ(m_pMgr->GetGoodsLooks(1001), (CConfigMgr::GoodsLooks{{0, knight[0]}}));
    for (int32_t c = 0; c < HERO_CLASSES; ++c) {
        const int32_t lTop = CConfigMgr::MakeGoodsId(GOODS_GRADES, c, 1), lLow = CConfigMgr::MakeGoodsId(1, c, 1);
        // Begin and end come from two separate calls, so GetGoodsLooks has to return a reference
        // to one stored list; returning a copy would pair iterators of different containers.
        std::map<int32_t, int32_t> top(m_pMgr->GetGoodsLooks(lTop).begin(), m_pMgr->GetGoodsLooks(lTop).end());
        std::map<int32_t, int32_t> low(m_pMgr->GetGoodsLooks(lLow).begin(), m_pMgr->GetGoodsLooks(lLow).end());
        // A part missing from the list reads as 0 here and fails, so the next comparison cannot
        // succeed on a missing top piece.
        EXPECT_NE(top[3], 0) << "class " << c;
        EXPECT_NE(top[3], low[3]) << "class " << c << ": grade-5 armour shows";
    }
}

}  // namespace
