// The tooltip texts as markup, byte for byte, in both languages: goods with what they add, who
// may wear them from which level, worn or priced by the sell tool; skill levels with their cost,
// their descriptions cut at "|" and the next level or its end.
#include <gtest/gtest.h>

#include <string>

#include "common/CursorItem.h"
#include "common/GlobalSetting.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/WndGoodsKit.h"
#include "wnd/ToolTipMaker.h"
#include "wnd/WndMgr.h"
#include "world/ConfigMgr.h"

namespace test {
namespace {

// The ids are rows of the goods table. With the hero at level 5 from SetUp, the amulet's level 4
// is met and the staff's 10 is not, so level lines come out in both colours.
constexpr int32_t AMULET_1 = 5501;     // "Amulet": any class, level 4
constexpr int32_t LONGSWORD_1 = 1001;  // the knight's, level 1
constexpr int32_t STAFF_2 = 3002;      // the mage's, level 10
constexpr int32_t MAGE = 2;

// Colours go into the markup as decimal "r,g,b". Green marks the name and a requirement the hero
// meets, red one he doesn't meet and the end of the levels, white the facts, orange the worn or
// price part, yellow what a skill level does.
constexpr const char* GREEN = "50,255,50";
constexpr const char* WHITE = "255,255,255";
constexpr const char* RED = "255,0,0";
constexpr const char* ORANGE = "255,163,0";
constexpr const char* YELLOW = "255,255,41";
constexpr const char* DASHES_UTF8 = "——————";

// One element as the makers write it, in their face and size; align 0 writes none.
std::string El(const std::string& strBody, const char* szColor, int nAlign)
{
    // The attributes must come in the order align, face, size, color, because the texts are
    // compared as whole strings and a swapped pair would fail every case.
    std::string str = "<text";
    if (nAlign > 0)
        str += " align=\"" + std::to_string(nAlign) + "\"";
    return str + " face=\"??\" size=\"12\" color=\"" + szColor + "\">" + strBody + "</text>";
}
// Adds the line feed that ends a line. El alone is for an element that shares its line with the
// next, as a skill's name does with its level.
std::string Line(const std::string& strBody, const char* szColor, int nAlign = 1)
{
    return El(strBody, szColor, nAlign) + "\n";
}
// The separator the makers put between parts: a single space in a colour of its own, with no align
// attribute.
const std::string BLANK = Line(" ", "237,230,175", 0);

// The makers and the tables give GBK, while the expected strings here are written in UTF-8, so
// both sides pass through this before they are compared. Plain ASCII comes through unchanged.
std::string Utf8(const char* szGbk)
{
    return Platform::GbkToUtf8(szGbk);
}

// Builds tooltips for a level 5 mage. The expected texts take goods and class names from the same
// tables the makers read, so a test fixes the wording, order and colours without repeating the
// names.
class TipMakerTest : public WndGoodsTest {
protected:
    void SetUp() override
    {
        // A failed ASSERT only leaves the function it stands in. The wrapper makes SetUp stop too,
        // so the hero isn't set on managers that were never started.
        ASSERT_NO_FATAL_FAILURE(WndGoodsTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartWindows());
        g_GlobalSetting.m_lHeroIndex = MAGE;
        g_pUserMgr->SetHeroLv(MAGE, 5);
    }
    // lArg goes on to the maker unchanged: 1 means the goods are worn, 0 that they aren't.
    static std::string GoodsTip(CGoods* pGoods, intptr_t lArg)
    {
        return Utf8(CToolTipMaker::Build(pGoods, lArg, static_cast<int32_t>(ToolTipKind::Goods)));
    }
    static std::string SkillTip(const ST_SkillTip& tip)
    {
        return Utf8(CToolTipMaker::Build(&tip, 0, static_cast<int32_t>(ToolTipKind::Skill)));
    }
    // Reads the table at the moment of the call, so after ReadTables in another language the
    // expected name changes along with the tooltip's. The id must exist, as the row isn't checked
    // for null.
    static std::string GoodsName(int32_t lId) { return Utf8(g_pConfigMgr->GetGoods(lId)->szName); }
    static std::string ClassName(int32_t lClass) { return Utf8(g_pConfigMgr->GetActor(lClass)->szName); }
    // Puts a sell tool on the cursor. The closing check matters: if the item at index 7 weren't
    // the one the manager reports as carried, the price cases would fail for a reason that has
    // nothing to do with the tooltip.
    void CarrySellTool()
    {
        auto* pItem = new CCursorItem;
        pItem->SetType(CURSOR_ITEM_SELL_TOOL);
        g_pWndMgr->SetCursorItemByIndex(7, pItem);
        ASSERT_EQ(g_pWndMgr->GetCursorItemType(), CURSOR_ITEM_SELL_TOOL);
    }
};

// The two blank lines are those that otherwise enclose the bonuses; with none to show they meet.
// There is no class line, as any hero may wear the amulet, and level 4 against the hero's 5 gives
// green.
TEST_F(TipMakerTest, GoodsWithNothingToAddForAnyHeroShowTheirNameTwoBlankLinesAndTheLevel)
{
    CGoods* pAmulet = MakeGoods(AMULET_1);
    ASSERT_NE(pAmulet, nullptr);
    // The whole text once as it is written, attribute order and all.
    EXPECT_EQ(
        CToolTipMaker::Build(pAmulet, 0, 2),
        std::string("<text align=\"1\" face=\"??\" size=\"12\" color=\"50,255,50\">Amulet</text>\n"
                    "<text face=\"??\" size=\"12\" color=\"237,230,175\"> </text>\n"
                    "<text face=\"??\" size=\"12\" color=\"237,230,175\"> </text>\n"
                    "<text align=\"1\" face=\"??\" size=\"12\" color=\"50,255,50\">(Required Level: 4)</text>\n"));
    // Worn, the separator is six full-width dashes in either language.
    for (int32_t lLanguage : {0, 1}) {
        // Only the setting changes here, the tables stay as they were. That is enough, because
        // just the dashes are looked for, as raw GBK bytes: the pair a1 aa is one dash, and six
        // pairs follow each other.
        g_GlobalSetting.m_lLanguage = lLanguage;
        EXPECT_NE(std::string(CToolTipMaker::Build(pAmulet, 1, 2))
                      .find("color=\"255,163,0\">\xa1\xaa\xa1\xaa\xa1\xaa\xa1\xaa\xa1\xaa\xa1\xaa</text>\n"),
                  std::string::npos)
            << lLanguage;
    }
    // These goods were put in no container, so the test has to destroy them itself.
    IMapThing::Destroy(pAmulet);
}

// Checks the order of the parts: name, blank, bonuses that aren't 0, blank, class, level, and then
// dashes with either the worn mark or the price.
TEST_F(TipMakerTest, GoodsTellWhoWearsThemFromWhichLevelAndWhetherWornOrWhatTheySellFor)
{
    struct Case {
        const char* szWhy;
        int32_t lId;
        uint16_t wDamage, wDefense, wHP;
        intptr_t lArg;
        bool bSellTool;
        int32_t lLanguage;
        // A function and not a finished string, since the names and the value are known only after
        // the loop has read the tables and made the goods. The lambdas capture nothing, which lets
        // them convert to this pointer.
        std::string (*expected)(int32_t lId, CGoods* pGoods);
    };
    const Case cases[] = {
        {"another class's, bonuses left out when 0", LONGSWORD_1, 12, 0, 30, 0, false, 0,
         [](int32_t lId, CGoods*) {
             return Line(GoodsName(lId), GREEN) + BLANK + Line("Damage: 12", WHITE) + Line("HP: 30", WHITE) + BLANK +
                 Line("(" + ClassName(0) + " Only)", RED) + Line("(Required Level: 1)", GREEN);
         }},
        {"the hero's own, above his level", STAFF_2, 20, 5, 40, 0, false, 0,
         [](int32_t lId, CGoods*) {
             // Class and level are coloured apart from each other: the staff is the mage's own, so
             // its class line is green, while level 10 against the hero's 5 turns the level line
             // red.
             return Line(GoodsName(lId), GREEN) + BLANK + Line("Damage: 20", WHITE) + Line("Defense: 5", WHITE) +
                 Line("HP: 40", WHITE) + BLANK + Line("(" + ClassName(MAGE) + " Only)", GREEN) +
                 Line("(Required Level: 10)", RED);
         }},
        {"equipped", AMULET_1, 0, 3, 0, 1, false, 0,
         [](int32_t lId, CGoods*) {
             return Line(GoodsName(lId), GREEN) + BLANK + Line("Defense: 3", WHITE) + BLANK +
                 Line("(Required Level: 4)", GREEN) + Line(DASHES_UTF8, ORANGE) + Line("(Equiped)", ORANGE);
         }},
        {"the sell tool carried", AMULET_1, 0, 3, 0, 0, true, 0,
         [](int32_t lId, CGoods* pGoods) {
             // The price is taken from the goods themselves, so the case holds whatever the tables
             // make them worth.
             return Line(GoodsName(lId), GREEN) + BLANK + Line("Defense: 3", WHITE) + BLANK +
                 Line("(Required Level: 4)", GREEN) + Line(DASHES_UTF8, ORANGE) +
                 Line("Souls Stored: " + std::to_string(pGoods->GetValue()), ORANGE);
         }},
        {"equipped wins over the sell tool", AMULET_1, 0, 3, 0, 1, true, 0,
         [](int32_t lId, CGoods*) {
             return Line(GoodsName(lId), GREEN) + BLANK + Line("Defense: 3", WHITE) + BLANK +
                 Line("(Required Level: 4)", GREEN) + Line(DASHES_UTF8, ORANGE) + Line("(Equiped)", ORANGE);
         }},
        {"Chinese, another class's", LONGSWORD_1, 12, 7, 30, 0, true, 1,
         [](int32_t lId, CGoods* pGoods) {
             return Line(GoodsName(lId), GREEN) + BLANK + Line("攻击力: 12", WHITE) + Line("防御力: 7", WHITE) +
                 Line("生命值: 30", WHITE) + BLANK + Line("(" + ClassName(0) + "专用)", RED) +
                 Line("(等级需求: 1)", GREEN) + Line(DASHES_UTF8, ORANGE) +
                 Line("获得魂魄: " + std::to_string(pGoods->GetValue()), ORANGE);
         }},
        {"Chinese, equipped, above the level", STAFF_2, 1, 0, 0, 1, false, 1,
         [](int32_t lId, CGoods*) {
             return Line(GoodsName(lId), GREEN) + BLANK + Line("攻击力: 1", WHITE) + BLANK +
                 Line("(" + ClassName(MAGE) + "专用)", GREEN) + Line("(等级需求: 10)", RED) +
                 Line(DASHES_UTF8, ORANGE) + Line("(当前装备)", ORANGE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Names differ by language, so the tables are read again when it changes. The list keeps
        // its English cases together ahead of the Chinese ones, which leaves a single change
        // between them.
        if (c.lLanguage != g_GlobalSetting.m_lLanguage) {
            ASSERT_NO_FATAL_FAILURE(ReadTables(c.lLanguage));
        }
        // Each case starts with nothing carried, whatever the one before put on the cursor.
        g_pWndMgr->ClearCursorItem();
        if (c.bSellTool) {
            ASSERT_NO_FATAL_FAILURE(CarrySellTool());
        }
        CGoods* pGoods = MakeGoods(c.lId, c.wDamage, c.wDefense, c.wHP);
        ASSERT_NE(pGoods, nullptr);
        // Makes sure a price line shows a real amount and not a 0 that would match by accident.
        EXPECT_GT(pGoods->GetValue(), 0);
        EXPECT_EQ(GoodsTip(pGoods, c.lArg), c.expected(c.lId, pGoods));
        IMapThing::Destroy(pGoods);
    }
}

// ST_SkillTip holds the skill, its level, then two flags: the first adds the next level or the end
// mark, the second leaves the cost out. So {FIRE, 1, 1, 0} is level 1 with both its cost and the
// next level.
TEST_F(TipMakerTest, SkillLevelsShowNameAndLevelOnOneLineCostDescriptionsAndTheNextLevel)
{
    constexpr int32_t FIRE = 7;
    constexpr int32_t QUIET = 8;
    // Each call for the same skill adds one more level, so the order counts: the first FIRE call
    // is level 1, the second level 2. The last argument is the cost.
    AddSkillLevel(FIRE, "Fire Rain", "Calls fire|on a row", "Burns for 10", 25);
    AddSkillLevel(FIRE, "Fire Rain", "Calls fire|on a row", "Burns for 20", 30);
    AddSkillLevel(QUIET, "Stillness", "", "Nothing moves", 0);
    // The name with no line feed, the level at the right of the same line.
    const std::string head1 = El("Fire Rain", GREEN, 0) + Line("Level 1", WHITE, 2);
    // The "|" in "Calls fire|on a row" is gone from the text and splits it into two white lines.
    // What the level does follows in yellow after a blank line.
    const std::string descs1 =
        BLANK + El("Calls fire", WHITE, 1) + "\n" + Line("on a row", WHITE) + BLANK + Line("Burns for 10", YELLOW);
    struct Case {
        const char* szWhy;
        ST_SkillTip tip;
        int32_t lLanguage;
        std::string strExpected;
    };
    const Case cases[] = {
        {"a quick slot: no cost", {FIRE, 1, 0, 1}, 0, head1 + descs1},
        {"a giving button: the cost", {FIRE, 1, 0, 0}, 0, head1 + Line("Magic Elements Cost: 25", WHITE, 0) + descs1},
        {"the skill page: the next level",
         {FIRE, 1, 1, 0},
         0,
         head1 + Line("Magic Elements Cost: 25", WHITE, 0) + descs1 + BLANK + Line("Next Level", WHITE) +
             Line("Burns for 20", YELLOW)},
        {"the skill page at the last level",
         {FIRE, 2, 1, 1},
         0,
         El("Fire Rain", GREEN, 0) + Line("Level 2", WHITE, 2) + BLANK + El("Calls fire", WHITE, 1) + "\n" +
             Line("on a row", WHITE) + BLANK + Line("Burns for 20", YELLOW) + BLANK + Line("MAX Level", RED)},
        {"an empty description: a blank line and one more line feed",
         {QUIET, 1, 0, 1},
         0,
         El("Stillness", GREEN, 0) + Line("Level 1", WHITE, 2) + BLANK + BLANK + "\n\n" + BLANK +
             Line("Nothing moves", YELLOW)},
        {"no such level", {FIRE, 3, 1, 0}, 0, ""},
        {"no such skill", {99, 1, 1, 0}, 0, ""},
        {"Chinese, the cost and the next level",
         {FIRE, 1, 1, 0},
         1,
         El("Fire Rain", GREEN, 0) + Line("等级 1", WHITE, 2) + Line("消耗魔法元素: 25", WHITE, 0) + descs1 + BLANK +
             Line("下一级", WHITE) + Line("Burns for 20", YELLOW)},
        {"Chinese, the last level",
         {FIRE, 2, 1, 1},
         1,
         El("Fire Rain", GREEN, 0) + Line("等级 2", WHITE, 2) + BLANK + El("Calls fire", WHITE, 1) + "\n" +
             Line("on a row", WHITE) + BLANK + Line("Burns for 20", YELLOW) + BLANK + Line("已达到最大等级", RED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Switching the setting alone changes the fixed words, such as "Level" to "等级". Skill
        // names and descriptions stay in English, since they come from the AddSkillLevel calls
        // above.
        g_GlobalSetting.m_lLanguage = c.lLanguage;
        EXPECT_EQ(SkillTip(c.tip), c.strExpected);
    }
}

// The makers answer with an empty string and not with null, which EXPECT_STREQ tells apart.
// ShowToolTip gets the same kinds of input, and hides the tooltip when there is no text.
TEST_F(TipMakerTest, KindsWithoutAMakerAndMissingObjectsGiveAnEmptyText)
{
    CGoods* pAmulet = MakeGoods(AMULET_1);
    ASSERT_NE(pAmulet, nullptr);
    // Skill 7 has the id used for FIRE in the test above, but this test adds no levels, so the
    // record is valid while the lookup finds nothing.
    const ST_SkillTip tip{7, 1, 0, 0};
    struct Case {
        const char* szWhy;
        const void* pObject;
        int32_t lKind;
    };
    const Case cases[] = {
        {"kind 0", pAmulet, 0},   {"a kind past the last", pAmulet, 3}, {"a negative kind", pAmulet, -1},
        {"no goods", nullptr, 2}, {"no skill record", nullptr, 1},      {"a skill the manager lacks", &tip, 1},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CToolTipMaker::Build(c.pObject, 0, c.lKind), "") << c.szWhy;
    IMapThing::Destroy(pAmulet);
}

}  // namespace
}  // namespace test
