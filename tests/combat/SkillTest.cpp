// Skill levels: the attack tiles a range makes, who a cast may pick, the hit record a level
// fills, and the classes' own work (tiles and targets, factories, the data model's setters).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"

namespace {

// Copies the tiles into pairs, which compare with == and print in a failure message. The order is
// kept because it is part of what the tests check.
std::vector<std::pair<int32_t, int32_t>> Tiles(const CSkill& s)
{
    std::vector<std::pair<int32_t, int32_t>> v;
    for (const POINT& pt : s.GetAttTiles())
        v.emplace_back(pt.x, pt.y);
    return v;
}

TEST(Skill, AttackTilesWalkColumnsInSortOrderRowFirstThenAlternatingTwoRowsApart)
{
    using V = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* szWhat;
        int32_t lMax, lWidth, lDir, lSort;
        V expected;
    };
    // The direction picks the columns: 1 gives 1 to max, 0 gives -max to -1, 2 gives -max to max
    // with the own column, and other values give column 0 alone. Sort 1 walks them upwards, 0
    // downwards. A column starts at row 0 and adds a pair of rows per step of width: width 2 gives
    // 0, -2, 2, -4, 4. With max -1 the span 1 to -1 is empty.
    const Case cases[] = {
        {"towards higher x, lowest first", 3, 1, 1, 1,
         {{1, 0}, {1, -2}, {1, 2}, {2, 0}, {2, -2}, {2, 2}, {3, 0}, {3, -2}, {3, 2}}},
        {"towards higher x, highest first", 3, 1, 1, 0,
         {{3, 0}, {3, -2}, {3, 2}, {2, 0}, {2, -2}, {2, 2}, {1, 0}, {1, -2}, {1, 2}}},
        {"an unknown sort makes no tiles", 3, 1, 1, 2, {}},
        {"towards lower x", 2, 0, 0, 1, {{-2, 0}, {-1, 0}}},
        {"both ways", 1, 0, 2, 1, {{-1, 0}, {0, 0}, {1, 0}}},
        {"an unknown direction is the own column", 3, 0, 5, 0, {{0, 0}}},
        {"two rows each side", 1, 2, 1, 1, {{1, 0}, {1, -2}, {1, 2}, {1, -4}, {1, 4}}},
        {"a self-targeted range makes no columns", -1, 0, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CSkillActive s;
        s.SetParam(SkillParam::GunShotMax, c.lMax);
        s.SetParam(SkillParam::GunShotWidth, c.lWidth);
        s.SetParam(SkillParam::AttackDir, c.lDir);
        s.SetParam(SkillParam::TargerSort, c.lSort);
        // The parameters are set before Init, and the tiles are read after it.
        ASSERT_TRUE(s.Init());
        EXPECT_EQ(Tiles(s), c.expected);
    }
}

TEST(Skill, ARangeAbove32IsKept32)
{
    CSkillActive s;
    // 40 is lowered to 32 in the parameter itself, not just in the tiles. No width is set, so a
    // column has one tile and 32 columns make 32 tiles.
    s.SetParam(SkillParam::GunShotMax, 40);
    s.SetParam(SkillParam::AttackDir, 1);
    s.SetParam(SkillParam::TargerSort, 1);
    ASSERT_TRUE(s.Init());
    EXPECT_EQ(s.GetParam(SkillParam::GunShotMax), 32);
    ASSERT_EQ(s.GetAttTiles().size(), 32u);
    EXPECT_EQ(s.GetAttTiles().back().x, 32);
}

// Range and width come from the file as they stand: the extremes make no tiles, or the capped
// ones, never an endless list.
TEST(Skill, ExtremeRangesAndWidthsMakeAtMostTheCappedTiles)
{
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t lMax, lWidth, lDir;
        size_t uTiles;
        POINT ptLast;
    };
    // Width is capped at 32 like the range. One column then has 1 + 2 * 32 = 65 rows and ends at
    // row 64; both ways the columns run from -32 to 32, which is 65 again, so 65 * 65 tiles. A
    // negative width leaves row 0 alone. MIN is the hard case for a range, since its negation does
    // not fit an int32_t.
    const Case cases[] = {
        {MIN, 0, 0, 0, {}},
        {MIN, 0, 2, 0, {}},
        {1, MAX, 1, 65, {1, 64}},
        {MAX, MAX, 2, 65 * 65, {32, 64}},
        {1, MIN, 1, 1, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lMax << " " << c.lWidth << " " << c.lDir);
        CSkillActive s;
        s.SetParam(SkillParam::GunShotMax, c.lMax);
        s.SetParam(SkillParam::GunShotWidth, c.lWidth);
        s.SetParam(SkillParam::AttackDir, c.lDir);
        s.SetParam(SkillParam::TargerSort, 1);
        ASSERT_TRUE(s.Init());
        ASSERT_EQ(s.GetAttTiles().size(), c.uTiles);
        // An empty list has no last tile, and calling back() on it would be undefined.
        if (c.uTiles > 0) {
            EXPECT_EQ(s.GetAttTiles().back().x, c.ptLast.x);
            EXPECT_EQ(s.GetAttTiles().back().y, c.ptLast.y);
        }
    }
}

TEST(Skill, TheFactoryMakesTheClassOfEachProgramType_PassiveAndPlayerPinTheirType)
{
    struct Case {
        int32_t lType;
        bool bMade;
        int32_t lAfterInit;
        bool bCastsByPlayer;
    };
    // Types 0 to 3 have a class, and just type 2 makes a CSkillPlayer. Other numbers, on either
    // side of that span, give null.
    const Case cases[] = {
        {0, true, 0, false}, {3, true, 3, false}, {1, true, 1, false}, {2, true, 2, true},
        {4, false, 0, false}, {-1, false, 0, false}, {7, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lType);
        CSkill* p = CSkillMgr::CreateSkill(c.lType);
        ASSERT_EQ(p != nullptr, c.bMade);
        if (!p)
            continue;
        p->SetParam(SkillParam::ProgramType, c.lType);
        ASSERT_TRUE(p->Init());
        EXPECT_EQ(p->GetParam(SkillParam::ProgramType), c.lAfterInit);
        EXPECT_EQ(dynamic_cast<CSkillPlayer*>(p) != nullptr, c.bCastsByPlayer);
        // A fire without attack data must return false and not read through the null pointer.
        EXPECT_FALSE(p->Fire(nullptr));
        // The caller owns what the factory returns.
        delete p;
    }
}

TEST(Skill, TextsAreCutWithoutSplittingATwoByteCharacter_ViewFramesKeepAtMost33Values)
{
    CSkillActive s;
    // 30 ASCII bytes then a two-byte character: it would need bytes 30 and 31.
    std::string name(30, 'a');
    name += "\xbc\xbc";
    // The name has room for 31 bytes and the terminator. The character after the 30 letters would
    // need bytes 30 and 31, so it is dropped whole and no half of it stays at the end.
    s.SetName(name);
    EXPECT_EQ(std::string(s.GetName()), std::string(30, 'a'));
    s.SetName("\xbc\xbc\xc4\xdc");
    EXPECT_STREQ(s.GetName(), "\xbc\xbc\xc4\xdc");
    // The description keeps 499 bytes of the 600.
    s.SetDesc(std::string(600, 'd'));
    EXPECT_EQ(std::string(s.GetDesc()).size(), 499u);

    struct Case {
        size_t uCount;
        int32_t lMode;
        int32_t lLastDelay;  // in slot 29
    };
    // Slot 29 is the last delay and holds value 3 + 30 = 33 when the list is long enough; values
    // 34 to 40 are dropped. The cases share one object and run from short to long, so slot 29 has
    // not been filled yet when the five-value case expects 0 there.
    const Case cases[] = {{3, 0, 0}, {5, 1, 0}, {40, 1, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uCount);
        std::vector<int32_t> v(c.uCount);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<int32_t>(i) + 1;
        s.SetViewActFrame(v);
        const SActSkillData& f = s.GetViewActFrame();
        EXPECT_EQ(f.lMode, c.lMode);
        EXPECT_EQ(f.lFirstFrame, c.lMode ? 1 : 0);
        EXPECT_EQ(f.lHitFrame, c.lMode ? 3 : 0);
        // The fourth value is the first delay, so lDelay[0] is 4 as soon as more than three values
        // are given.
        EXPECT_EQ(f.lDelay[0], c.uCount > 3 ? 4 : 0);
        EXPECT_EQ(f.lDelay[29], c.lLastDelay);
    }
}

}  // namespace
