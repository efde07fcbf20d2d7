// The table readers over small tables: what each column becomes, the mended range and count
// rules, the lookups at and past their ends, and the tech rounds.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/kxengine/ScriptTable.h"
#include "tests/support/SeededRandom.h"
#include "tests/support/ConfigKit.h"

namespace {

using test::Lines;

// A row of n cells, empty but for the ones given.
std::string Row(int nCells, std::initializer_list<std::pair<int, std::string>> cells)
{
    // Columns count from 0 and must be below nCells, because the indexing is unchecked. Cells not
    // given stay empty but keep their tab, so Row(23, {{1, "9"}}) yields 22 tabs with the 9 after
    // the first, and later columns hold their places.
    std::vector<std::string> row(static_cast<size_t>(nCells));
    for (const auto& [nCol, strText] : cells)
        row[static_cast<size_t>(nCol)] = strText;
    std::string str;
    for (size_t i = 0; i < row.size(); ++i)
        str += (i ? "\t" : "") + row[i];
    return str + "\n";
}

// Column 22, the AI mode, is the last one the tests fill, so a row needs 23 cells.
constexpr int MONSTER_COLUMNS = 23;

// Grade, the four class looks, then per attribute 4 class factors and 7 type factors.
std::string GoodsLvRow(int nGrade, const std::array<int, 11>& attack, const std::array<int, 11>& defence = {},
                       const std::array<int, 11>& hp = {})
{
    std::string str = std::to_string(nGrade) + "\t10665\t10666\t10667\t10668";
    // The order attack, defence, hit points is the column order the reader expects. A group left
    // at its default writes eleven zeros, so a row has 5 + 33 = 38 cells whichever groups are
    // given.
    for (const auto* pGroup : {&attack, &defence, &hp})
        for (int v : *pGroup) {
            str += '\t';
            str += std::to_string(v);
        }
    return str + "\n";
}

// Adds the two tables that goods are built from. Tests of goods call LoadGoodsBase before loading
// Goods.cse, because the names come from GoodsType.cse and the ranges from the factors in
// GoodsLv.cse.
class ConfigMgrTest : public test::ConfigTest {
protected:
    // Goods types named "en<type>.<slot>" (Chinese "zh<type>.<slot>", first in each pair), and
    // grades whose attack factors are 10, 20, 30, 40 by class and 100, 0, 0, 0, 0, 50, 60 by type.
    void LoadGoodsBase(const std::array<int, 11>& attack = {10, 20, 30, 40, 100, 0, 0, 0, 0, 50, 60})
    {
        std::string strTypes;
        for (int t = 0; t < GOODS_TYPES; ++t) {
            strTypes += "type" + std::to_string(t);
            // The slot is picked by the class column of a goods row: type 0 with class 1 is named
            // "en0.1", and type 5 with class 0, meaning any class, is named "en5.0".
            for (int k = 0; k < GOODS_TYPE_SLOTS; ++k) {
                const std::string strSlot = std::to_string(t) + "." + std::to_string(k);
                strTypes += "\tzh" + strSlot + "\ten" + strSlot;
            }
            strTypes += "\n";
        }
        ASSERT_TRUE(Load("GoodsType.cse", strTypes));
        // The five grades share the same factors, so the ranges a test expects depend on class and
        // type but not on grade.
        std::string strLv;
        for (int g = 1; g <= GOODS_GRADES; ++g)
            strLv += GoodsLvRow(g, attack);
        ASSERT_TRUE(Load("GoodsLv.cse", strLv));
    }
};

TEST_F(ConfigMgrTest, MonsterLevelRowsGoByTheirIndexAndClampOnLookup)
{
    // The rows stand in reverse order, so a reader that stored them by position would return 500
    // for index 0. The seventh row has index 9, outside 0..5, and would make the load fail if it
    // were read.
    ASSERT_TRUE(Load("MonsterLv.cse", Lines({"5\t500\t50\t52\t1000", "4\t420\t42\t46\t920", "3\t340\t34\t39\t840",
                                             "2\t260\t26\t33\t760", "1\t180\t18\t26\t680", "0\t100\t10\t20\t600",
                                             "9\t1\t1\t1\t1"})))
        << "rows past the sixth are not read";
    struct Case {
        int32_t lIndex, lHPBase;
    };
    // Lookups outside the table go to the nearest end: -3 and INT_MIN give row 0 with 100, and 9
    // gives row 5 with 500.
    for (const Case& c : {Case{-3, 100}, Case{0, 100}, Case{2, 260}, Case{5, 500}, Case{9, 500}, Case{INT_MIN, 100}}) {
        const ST_MonsterLvInfo& lv = m_pMgr->GetMonsterLv(c.lIndex);
        EXPECT_EQ(lv.lHPBase, c.lHPBase) << c.lIndex;
    }
    const ST_MonsterLvInfo& lv = m_pMgr->GetMonsterLv(3);
    EXPECT_EQ(lv.lAttackBase, 34);
    EXPECT_EQ(lv.lSoulBase, 39);
    EXPECT_EQ(lv.lDropBase, 840);
}

TEST_F(ConfigMgrTest, MonsterBoxAndQualityRangesAreOrderedAndSplitsNeedTwoNumbers)
{
    struct Case {
        const char* szBoxes;
        const char* szQuality;
        const char* szSplit;
        std::array<int32_t, 2> boxes, quality, split;
    };
    // A lone quality is the lower bound and the upper becomes 1000, whereas a lone box count fills
    // both ends. Quality is held to 0..1000 and then ordered: "1500+-5" becomes 1000 and 0, stored
    // as 0, 1000. Box counts are ordered but not clamped, so -4 survives. A split with one number
    // is dropped whole, and a third number is ignored.
    const Case cases[] = {
        // One box count is exact: a roll from n to 0 would never end.
        {"3", "500", "108", {3, 3}, {500, 1000}, {0, 0}},
        {"5+2", "800+200", "108+3", {2, 5}, {200, 800}, {108, 3}},
        {"", "", "", {0, 0}, {0, 1000}, {0, 0}},
        {"0+1", "1500+-5", "108+3+9", {0, 1}, {0, 1000}, {108, 3}},
        {"-4+2", "-5+300", "0+0", {-4, 2}, {0, 300}, {0, 0}},
    };
    std::string strTable;
    int32_t lId = 1;
    for (const Case& c : cases)
        strTable +=
            Row(MONSTER_COLUMNS, {{1, std::to_string(lId++)}, {8, c.szBoxes}, {9, c.szQuality}, {17, c.szSplit}});
    ASSERT_TRUE(Load("Monster.cse", strTable));
    // Ids were handed out as 1 to 5 in case order, so counting again from 1 pairs each lookup with
    // its own row.
    lId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szBoxes) + " | " + c.szQuality + " | " + c.szSplit);
        const ST_MonsterInfo* pInfo = m_pMgr->GetMonster(lId++);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->lBoxCount[0], c.boxes[0]);
        EXPECT_EQ(pInfo->lBoxCount[1], c.boxes[1]);
        EXPECT_EQ(pInfo->lGoodsQuality[0], c.quality[0]);
        EXPECT_EQ(pInfo->lGoodsQuality[1], c.quality[1]);
        EXPECT_EQ(pInfo->lSplitId, c.split[0]);
        EXPECT_EQ(pInfo->lSplitCount, c.split[1]);
    }
}

TEST_F(ConfigMgrTest, MonsterColumnsLandInTheirFields)
{
    // Longer than the name field on purpose: 31 characters are kept out of 40, which leaves room
    // for the terminator.
    const std::string strLongName(40, 'n');
    // Columns 8, 9 and 17 are left empty here, since the range test covers them. Each status
    // equals its position plus one, so lStatus[9] must be 10, and each skill id differs, so a
    // shifted list shows up. Id 8 appears twice to check which row wins.
    ASSERT_TRUE(Load("Monster.cse",
                     Row(MONSTER_COLUMNS, {{0, strLongName}, {1, "7"},   {2, "1981"},  {3, "33"},  {4, "1"},
                                           {5, "1"},         {6, "2"},   {7, "150"},   {10, "800"}, {11, "900"},
                                           {12, "70"},       {13, "1"},  {14, "1"},    {15, "1"},  {16, "300"},
                                           {18, "5"},        {19, "1+2+3+4+5+6+7+8+9+10+11+12"},
                                           {20, "901001+902001+903001+904001+905001+906001"},
                                           {21, "2"},        {22, "0"}}) +
                         Row(MONSTER_COLUMNS, {{0, "First"}, {1, "8"}}) +
                         Row(MONSTER_COLUMNS, {{0, "Again"}, {1, "8"}, {22, "1"}})));
    const ST_MonsterInfo* p = m_pMgr->GetMonster(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p->szName), strLongName.substr(0, 31));
    const std::array<int32_t, 13> got = {p->lViewRes, p->lBarPic,    p->lBarFlag, p->lRandomFlag,  p->lCamp,
                                         p->lReward,  p->lHPFactor,  p->lAttackFactor, p->lMoveSpeed,
                                         p->lFlying,  p->lPosture,   p->lTough,    p->lStatusResist};
    EXPECT_EQ(got, (std::array<int32_t, 13>{1981, 33, 1, 1, 2, 150, 800, 900, 70, 1, 1, 1, 300}));
    EXPECT_EQ(p->lColumn18, 5);
    // Column order: 21 is the AI object, 22 the mode.
    EXPECT_EQ(p->lAIObject, 2);
    EXPECT_EQ(p->lAIMode, 0);
    EXPECT_EQ(p->lStatus[9], 10);
    EXPECT_EQ(p->lSkill[4], 905001);
    ASSERT_NE(m_pMgr->GetMonster(8), nullptr);
    EXPECT_STREQ(m_pMgr->GetMonster(8)->szName, "Again") << "a later row with the same id replaces the first";

    // Loading a second table drops the monsters of the first instead of adding to them, so
    // pointers obtained before a load should not be used after it.
    ASSERT_TRUE(Load("Monster.cse", Row(MONSTER_COLUMNS, {{1, "9"}})));
    EXPECT_EQ(m_pMgr->GetMonster(7), nullptr) << "the table is read afresh";
}

TEST_F(ConfigMgrTest, RandomMonstersAreThoseFlaggedInLoadOrder)
{
    // With no monsters loaded the pick must return 0 and not index into an empty list.
    EXPECT_EQ(m_pMgr->GetRandomMonsterId(), 0) << "none loaded";
    // The flag must be exactly 1: monster 9 has 2 in column 5 and stays out, just as monster 6
    // does with 0.
    ASSERT_TRUE(Load("Monster.cse", Row(MONSTER_COLUMNS, {{1, "5"}, {5, "1"}}) +
                                        Row(MONSTER_COLUMNS, {{1, "6"}, {5, "0"}}) +
                                        Row(MONSTER_COLUMNS, {{1, "7"}, {5, "1"}}) +
                                        Row(MONSTER_COLUMNS, {{1, "9"}, {5, "2"}})));
    EXPECT_EQ(m_pMgr->GetRandomMonsterIds(), (std::vector<int32_t>{5, 7}));
    test::SeededRandom seeded;
    // Forty draws between two ids make it very unlikely that one is missed; with even odds the
    // chance is 2 to the power of -39.
    std::set<int32_t> seen;
    for (int i = 0; i < 40; ++i)
        seen.insert(m_pMgr->GetRandomMonsterId());
    EXPECT_EQ(seen, (std::set<int32_t>{5, 7}));
}

TEST_F(ConfigMgrTest, GoodsIdsFollowGradeTypeAndClass)
{
    struct Case {
        int32_t lGrade, lClass, lType, lId;
    };
    // The id is (class + 1) x 1000 + type x 100 + grade, so grade 3, class 2, type 1 gives 3103.
    // Types 5 and 6 take 5 as the leading digit whatever class is passed: class 0 with type 5
    // gives 5504, and class 3 with type 6 gives 5601.
    for (const Case& c : {Case{3, 2, 1, 3103}, Case{4, 0, 5, 5504}, Case{1, 3, 6, 5601}, Case{1, 0, 0, 1001},
                          Case{5, 3, 4, 4405}}) {
        EXPECT_EQ(CConfigMgr::MakeGoodsId(c.lGrade, c.lClass, c.lType), c.lId);
    }
}

TEST_F(ConfigMgrTest, GoodsRangesComeFromTheirGradeRowAndSpanEveryClassForAnyClass)
{
    ASSERT_NO_FATAL_FAILURE(LoadGoodsBase());
    // The class column counts from 1 while the stored class counts from 0, so 3 becomes class 2. A
    // 0 in that column means any class and is stored as 4.
    ASSERT_TRUE(Load("Goods.cse", Lines({"k\t1001\t0\t1\t1", "m\t3002\t0\t2\t3", "a\t5501\t5\t1\t0"})));
    struct Case {
        int32_t lId;
        int32_t lClass;
        const char* szName;
        int32_t lMin, lMax;
    };
    // The range runs from two thirds to three halves of class factor x type factor, rounded down.
    // For 1001 that is 1000 x 2 / 3 = 666 and 1000 x 3 / 2 = 1500. Goods for any class take the
    // lowest end from the weakest class and the highest from the strongest: 500 x 2 / 3 = 333 and
    // 2000 x 3 / 2 = 3000.
    const Case cases[] = {
        {1001, 0, "en0.1", 666, 1500},    // 10 x 100, truncated
        {3002, 2, "en0.3", 2000, 4500},   // 30 x 100
        {5501, 4, "en5.0", 333, 3000},    // 10 x 50 .. 40 x 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lId);
        const ST_GoodsInfo* p = m_pMgr->GetGoods(c.lId);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->lClass, c.lClass);
        EXPECT_STREQ(p->szName, c.szName);
        EXPECT_EQ(p->lPicId, c.lId);
        EXPECT_EQ(p->lAttr[0][0], c.lMin);
        EXPECT_EQ(p->lAttr[0][1], c.lMax);
        EXPECT_EQ(p->lAttr[1][1], 0) << "no defence factors";
    }
    EXPECT_EQ(m_pMgr->GetGoods(1002), nullptr);
    // Grades run from 1 to 5 and the lookup does not clamp as the monster levels do: 0 and 6
    // return null, so callers must check.
    EXPECT_EQ(m_pMgr->GetGoodsLv(0), nullptr);
    EXPECT_EQ(m_pMgr->GetGoodsLv(6), nullptr);
    ASSERT_NE(m_pMgr->GetGoodsLv(5), nullptr);
    EXPECT_EQ(m_pMgr->GetGoodsLv(5)->LookId(3), 10668);

    // Chinese names come from the first column of each pair.
    SetLanguage(1);
    ASSERT_NO_FATAL_FAILURE(LoadGoodsBase());
    ASSERT_TRUE(Load("Goods.cse", Lines({"k\t1001\t0\t1\t1"})));
    EXPECT_STREQ(m_pMgr->GetGoods(1001)->szName, "zh0.1");
}

// The products are taken in 64 bits: where they would wrap in 32, the table is refused.
TEST_F(ConfigMgrTest, GoodsRangesBeyondAnIntRejectTheTable)
{
    struct Case {
        int nFactor;
        bool bAccepted;
        int32_t lMax;
    };
    // The bound is 2147483647 after the 3 / 2 step: 40000 x 40000 x 3 / 2 is 2.4e9 and too large.
    // The negative case gives -2.4e9, which is past the lower bound.
    const Case cases[] = {
        {30000, true, 1350000000},  // 9e8 x 3 / 2 still fits
        {40000, false, 0},          // 1.6e9 fits, its 3 / 2 does not
        {-40000, false, 0},
        {2000000000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nFactor);
        m_log.errors.clear();
        // Goods 1001 uses the first class factor and the type 0 factor, so these two carry the
        // case. The type factor is made positive because two negative factors would multiply to a
        // positive product and the lower bound would go untested.
        ASSERT_NO_FATAL_FAILURE(LoadGoodsBase({c.nFactor, 1, 1, 1, std::abs(c.nFactor), 0, 0, 0, 0, 1, 1}));
        EXPECT_EQ(Load("Goods.cse", Lines({"k\t1001\t0\t1\t1"})), c.bAccepted);
        if (c.bAccepted) {
            EXPECT_EQ(m_pMgr->GetGoods(1001)->lAttr[0][1], c.lMax);
        } else {
            // The message counts attributes from 1, so attribute 1 is attack, stored in lAttr[0].
            EXPECT_GE(ErrorAt("CConfigMgr::LoadGoods, goods 1001: attribute 1 range beyond int32"), 0);
        }
    }
}

TEST_F(ConfigMgrTest, GoodsLooksDressThePartsOfTheirType)
{
    ASSERT_NO_FATAL_FAILURE(LoadGoodsBase());
    ASSERT_TRUE(Load("Goods.cse", Lines({"w\t1001\t0\t1\t1", "a\t1101\t1\t1\t1", "b\t1201\t2\t1\t1", "h\t1301\t3\t1\t1",
                                        "c\t1401\t4\t1\t1", "r\t5601\t6\t1\t0"})));
    struct Case {
        int32_t lId;
        std::vector<int32_t> parts;
    };
    // The lists are compared in order, so the parts must come out ascending as written. Types 0 to
    // 4 dress different parts, and type 1 covers seven of them.
    const Case cases[] = {
        {1001, {0}}, {1101, {1, 3, 4, 5, 10, 18, 19}}, {1201, {6, 7}}, {1301, {2}}, {1401, {8}},
        {5601, {}},  // any class: it dresses nothing
        {999, {}},   // no such goods
    };
    for (const Case& c : cases) {
        const CConfigMgr::GoodsLooks& looks = m_pMgr->GetGoodsLooks(c.lId);
        std::vector<int32_t> parts;
        for (const auto& look : looks)
            parts.push_back(look.first);
        EXPECT_EQ(parts, c.parts) << c.lId;
        // The address is compared, not the contents: a second request must return the very same
        // list and leave the earlier reference valid. This holds for the unknown id 999 too, which
        // has an empty list of its own to refer to.
        EXPECT_EQ(&m_pMgr->GetGoodsLooks(c.lId), &looks) << "asked again, the same list";
    }
}

TEST_F(ConfigMgrTest, HeroClassesTheFifthSummonAndTheirSkills)
{
    // "A，b" in English and "中，文" in Chinese, both with a full-width comma.
    const std::string strActors = Lines({
        "Knight\tK-zh\t3\t0\t11+12\t100\t8000\t101001\t1+2+3+4+5\tA\xa3\xac" "b\t\xd6\xd0\xa3\xac\xce\xc4",
        "Archer\tA-zh\t0\t0\t21+22\t150\t9000\t201001\t6+2+7+8+9",
        "Mage\tM-zh",
        "Priest\tP-zh\t0\t0\t41\t120\t12000\t401001\t10",
        "Golem\tG-zh\t7\t1981\t51+52\t200\t15000\t901001\t1+2\tSummon\xa3\xac" "now\tzh",
    });
    // The first four rows become classes 0 to 3 and the fifth goes to the global
    // g_FifthSummonInfo, which is why GetActor(4) is null. The Mage row stops after two cells and
    // is still accepted.
    ASSERT_TRUE(Load("Actor.cse", strActors));
    const ST_ActorInfo* pKnight = m_pMgr->GetActor(0);
    ASSERT_NE(pKnight, nullptr);
    EXPECT_STREQ(pKnight->szName, "Knight");
    EXPECT_EQ(pKnight->lViewRes, 3);
    EXPECT_EQ(pKnight->lHeadPic[1], 12);
    EXPECT_EQ(pKnight->lCost, 100);
    EXPECT_EQ(pKnight->lCooldown, 8000);
    EXPECT_EQ(pKnight->lFirstSkill, 101001);
    EXPECT_STREQ(pKnight->szDesc, "A,b");
    EXPECT_EQ(m_pMgr->GetActor(3)->lHeadPic[0], 41);
    EXPECT_EQ(m_pMgr->GetActor(4), nullptr);
    EXPECT_EQ(m_pMgr->GetActor(-1), nullptr);
    EXPECT_STREQ(g_FifthSummonInfo.szName, "Golem");
    EXPECT_EQ(g_FifthSummonInfo.lHeadPic[1], 52);
    EXPECT_EQ(g_FifthSummonInfo.lCost, 200);
    EXPECT_EQ(g_FifthSummonInfo.lCooldown, 15000);
    EXPECT_STREQ(g_FifthSummonInfo.szDesc, "Summon,now");

    struct Case {
        int32_t lSkill, lClass;
    };
    // Skill 2 is listed by both Knight and Archer, and the earlier class wins, so it belongs to 0.
    // The fifth row's skills belong to no class, and an id that nobody lists, like 99, gives -1.
    for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{6, 1}, Case{9, 1}, Case{10, 3}, Case{0, -1}, Case{99, -1}})
        EXPECT_EQ(m_pMgr->GetActorClassOf(c.lSkill), c.lClass) << c.lSkill;

    SetLanguage(1);
    ASSERT_TRUE(Load("Actor.cse", strActors));
    EXPECT_STREQ(m_pMgr->GetActor(0)->szName, "K-zh");
    EXPECT_STREQ(m_pMgr->GetActor(0)->szDesc, "\xd6\xd0\xa3\xac\xce\xc4") << "Chinese keeps its commas";

    // The fifth summon lives in a global, so a table with fewer rows has to clear it or Golem
    // would remain. The skill lists go the same way: 6 was the Archer's and now has no class.
    ASSERT_TRUE(Load("Actor.cse", Lines({"Knight"})));
    EXPECT_STREQ(g_FifthSummonInfo.szName, "") << "the table is read afresh";
    EXPECT_EQ(m_pMgr->GetActorClassOf(6), -1);
}

TEST_F(ConfigMgrTest, HeroLevelsOutsideTheTableAreZero)
{
    std::string strLevels;
    // A row is the level, the experience, then a pair of hit points and attack for each of the
    // four classes. Class 2 therefore reads the third pair, 30 and 3, and level 7 has 700
    // experience.
    for (int i = 1; i <= 101; ++i)
        strLevels += std::to_string(i) + "\t" + std::to_string(100 * i) + "\t10\t1\t20\t2\t30\t3\t40\t4\n";
    ASSERT_TRUE(Load("ActorLv.cse", strLevels)) << "rows past level 100 are not read";
    const ST_ActorLvInfo& cell = m_pMgr->GetActorLv(2, 7);
    EXPECT_EQ(cell.lBaseHP, 30);
    EXPECT_EQ(cell.lBaseAttack, 3);
    EXPECT_EQ(cell.lExp, 700);
    struct Case {
        int32_t lClass, lLevel;
    };
    // Neither class nor level is clamped here. INT_MAX checks that the range is tested before the
    // level takes part in any index arithmetic.
    for (const Case& c : {Case{2, 0}, Case{4, 10}, Case{-1, 1}, Case{0, 101}, Case{0, INT_MAX}}) {
        const ST_ActorLvInfo& zero = m_pMgr->GetActorLv(c.lClass, c.lLevel);
        // No value in the table is negative, so a sum of 0 means that the three fields are all 0.
        EXPECT_EQ(zero.lBaseHP + zero.lBaseAttack + zero.lExp, 0) << c.lClass << ", " << c.lLevel;
    }
    // Level 2 had 200 experience in the table before, so the reload must wipe the levels that the
    // shorter table does not reach.
    ASSERT_TRUE(Load("ActorLv.cse", Lines({"1\t50\t10\t1\t20\t2\t30\t3\t40\t4"})));
    EXPECT_EQ(m_pMgr->GetActorLv(0, 2).lExp, 0) << "levels the table lacks are zero";
}

TEST_F(ConfigMgrTest, TrapsReadTheirListsAndAnEmptyDamageMeansNone)
{
    // Each tile's value equals its position and 250 are given, more than the reader takes. If one
    // too many were stored, lTiles[TRAP_TILES_READ] would hold its own index and not 0.
    std::string strTiles = "0";
    for (int i = 1; i < 250; ++i) {
        strTiles += '+';
        strTiles += std::to_string(i);
    }
    // The last two columns are the bad and the helpful statuses: spikes has one bad status, and
    // ring leaves that cell empty and has two helpful ones. The row for trap 4 ends after its
    // tiles, so its later columns are missing altogether.
    ASSERT_TRUE(Load("TrapInfo.cse",
                     Lines({"spikes\t1\t11\t12\t13\t10000\t500\t0+0+1+0+-1+0\t2\t40\t1000\t2001",
                            "ring\t2\t21\t22\t23\t8000\t1000\t0+0\t2\t\t1000\t\t7001+7002",
                            "zero\t3\t0\t0\t0\t0\t0\t\t2\t0\t0\t1+2+3+4+5+6+7+8+9+10+11+12"}) +
                         "long\t4\t0\t0\t0\t0\t0\t" + strTiles + "\n"));
    const ST_TrapInfo* pSpikes = m_pMgr->GetTrap(1);
    ASSERT_NE(pSpikes, nullptr);
    EXPECT_EQ(pSpikes->lAppearMagic, 11);
    EXPECT_EQ(pSpikes->lCloseMagic, 12);
    EXPECT_EQ(pSpikes->lLastMagic, 13);
    EXPECT_EQ(pSpikes->lLife, 10000);
    EXPECT_EQ(pSpikes->lPeriod, 500);
    EXPECT_EQ(pSpikes->lCamp, 2);
    EXPECT_EQ(pSpikes->lDamageCoeff, 1000);
    EXPECT_EQ(pSpikes->lTileCount, 6);
    EXPECT_EQ(pSpikes->lTiles[4], -1);
    EXPECT_EQ(pSpikes->lBadStatusCount, 1);
    EXPECT_EQ(pSpikes->lBadStatus[0], 2001);
    EXPECT_EQ(pSpikes->lHelpStatusCount, 0);
    struct Case {
        int32_t lId, lDamage;
    };
    // Damage tells an absent value from a zero: an empty cell (trap 2) and a missing one (trap 4)
    // both become -1, while a written 0 stays 0.
    for (const Case& c : {Case{1, 40}, Case{2, -1}, Case{3, 0}, Case{4, -1}})
        EXPECT_EQ(m_pMgr->GetTrap(c.lId)->lDamage, c.lDamage) << c.lId;
    EXPECT_EQ(m_pMgr->GetTrap(2)->lHelpStatusCount, 2);
    EXPECT_EQ(m_pMgr->GetTrap(3)->lBadStatusCount, TRAP_STATUSES);
    EXPECT_EQ(m_pMgr->GetTrap(4)->lTileCount, TRAP_TILES_READ);
    EXPECT_EQ(m_pMgr->GetTrap(4)->lTiles[TRAP_TILES_READ], 0) << "nothing past what is read";
    EXPECT_EQ(m_pMgr->GetTrap(5), nullptr);
}

TEST_F(ConfigMgrTest, TipsAreInTheLanguageWithPlainCommasInEnglish)
{
    const std::string strTips = Lines({"6\tFull\xa3\xac" "lost\t\xd6\xd0\xa3\xac\xce\xc4", "7\tx"});
    ASSERT_TRUE(Load("TipInfo.cse", strTips));
    EXPECT_STREQ(m_pMgr->GetTip(6), "Full,lost");
    // An unknown tip gives an empty string and not null; EXPECT_STREQ would tell the two apart.
    EXPECT_STREQ(m_pMgr->GetTip(8), "");
    SetLanguage(1);
    ASSERT_TRUE(Load("TipInfo.cse", strTips));
    EXPECT_STREQ(m_pMgr->GetTip(6), "\xd6\xd0\xa3\xac\xce\xc4");
    EXPECT_STREQ(m_pMgr->GetTip(7), "") << "no Chinese text";

    // A text cut at its field keeps whole characters.
    SetLanguage(0);
    // The text is 1024 bytes and its last character takes two of them. The expected result has
    // 1022 letters, so the character is dropped whole and no half of it is left at the end.
    const std::string strLong = std::string(1022, 'a') + "\xd6\xd0";
    ASSERT_TRUE(Load("TipInfo.cse", "1\t" + strLong + "\n"));
    EXPECT_EQ(std::string(m_pMgr->GetTip(1)), std::string(1022, 'a'));
}

TEST_F(ConfigMgrTest, TechsShowOnceEachBeforeAnyRepeats)
{
    // The last column is the level a tech needs. At level 101 the first three qualify, with 0 and
    // -3 open to low levels as well, while t4 needs 102 and must not appear.
    ASSERT_TRUE(Load("TechInfo.cse", Lines({"1\tt1\tzh\t0", "2\tt2\tzh\t-3", "3\tt3\tzh\t101", "4\tt4\tzh\t102"})));
    test::SeededRandom seeded;
    // Three draws that form a set of three mean no repeat within a round. Running three rounds
    // checks that the record of shown techs starts over once the allowed ones are used up.
    for (int nRound = 0; nRound < 3; ++nRound) {
        std::set<std::string> shown;
        for (int i = 0; i < 3; ++i)
            shown.insert(m_pMgr->GetRandomTech(101));
        EXPECT_EQ(shown, (std::set<std::string>{"t1", "t2", "t3"})) << "round " << nRound;
    }
    for (int i = 0; i < 30; ++i)
        EXPECT_STRNE(m_pMgr->GetRandomTech(100), "t3") << "above the level: never";
}

TEST_F(ConfigMgrTest, ATechShownByIdCountsAsShownAndNoneAllowedGivesNoText)
{
    ASSERT_TRUE(Load("TechInfo.cse", Lines({"1\tt1\tzh\t0", "2\tt2\tzh\t0", "5\tt5\tzh\t5", "6\tt6\tzh\t6"})));
    // This lookup has a side effect: it marks t1 as shown. At level 0 just t1 and t2 qualify, so
    // the random pick below has to be t2.
    EXPECT_STREQ(m_pMgr->GetTech(1), "t1");
    EXPECT_STREQ(m_pMgr->GetTech(3), "");
    test::SeededRandom seeded;
    EXPECT_STREQ(m_pMgr->GetRandomTech(0), "t2");

    ASSERT_TRUE(Load("TechInfo.cse", Lines({"5\tt5\tzh\t5", "6\tt6\tzh\t6"})));
    // Both techs need more than level 4, so there is nothing to pick and the result is empty text.
    // The call must end here and not keep starting new rounds in search of one.
    EXPECT_STREQ(m_pMgr->GetRandomTech(4), "");
    const std::string strTech = m_pMgr->GetRandomTech(6);
    EXPECT_TRUE(strTech == "t5" || strTech == "t6") << strTech;
    EXPECT_EQ(m_pMgr->GetTechs().size(), 2u);
}

TEST_F(ConfigMgrTest, TheFileNamePicksTheReader)
{
    // These rows are valid for both readers: column 1 is the hit points of a monster level but the
    // id of a monster. The 100 in the first row thus shows which reader ran, even with a folder in
    // front of the file name.
    const std::string strLv = Lines({"0\t100\t1\t1\t1", "1\t1\t1\t1\t1", "2\t1\t1\t1\t1", "3\t1\t1\t1\t1",
                                     "4\t1\t1\t1\t1", "5\t1\t1\t1\t1"});
    // Read as Monster.cse this table would give monster 100.
    ASSERT_TRUE(Load("Script\\MonsterLv.cse", strLv));
    EXPECT_EQ(m_pMgr->GetMonsterLv(0).lHPBase, 100);
    EXPECT_EQ(m_pMgr->GetMonster(100), nullptr);
    ASSERT_TRUE(Load("Script\\Monster.cse", strLv));
    EXPECT_NE(m_pMgr->GetMonster(100), nullptr);
    EXPECT_FALSE(Load("Other.cse", strLv));

    // A reload runs the same reader.
    const std::string strOne = "m\t42\n";
    // Parse hands over a table that the test owns, and it stays alive through the calls below.
    std::unique_ptr<kx::CScriptTable> pTable(
        kx::CScriptTable::Parse(strOne.data(), strOne.size(), "Monster.cse", nullptr));
    ASSERT_NE(pTable, nullptr);
    EXPECT_TRUE(m_pMgr->OnUpdateScript(pTable.get(), nullptr, "Monster.cse"));
    EXPECT_NE(m_pMgr->GetMonster(42), nullptr);
    // An update replaces the monsters just as a first load does, so 100 is gone once 42 is in.
    EXPECT_EQ(m_pMgr->GetMonster(100), nullptr);
    // A missing file name or a missing table is refused with false, before either is used.
    EXPECT_FALSE(m_pMgr->OnLoadScript(pTable.get(), nullptr, nullptr));
    EXPECT_FALSE(m_pMgr->OnLoadScript(nullptr, nullptr, "Monster.cse"));
}

}  // namespace
