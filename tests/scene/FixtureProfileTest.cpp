// The play-through's fixture profiles as the build wrote them, read back by the game's readers:
// Users.dat holds the one user, current, and its save holds what the description says, goods
// by location with their attributes, and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "scene/HeroLayout.h"
#include "scene/UserList.h"
#include "tests/support/FileRead.h"
#include "tests/support/FixtureProfiles.h"
#include "tests/support/SaveKit.h"

namespace {

// Where the sample battles' rows and columns lie from their base (Battle01's and Battle02's
// battles alike): the right edge 9 tiles right of it, the top row 4 above.
constexpr int32_t LAYOUT_RIGHT_COLUMN = 9;
constexpr int32_t LAYOUT_TOP_ROW = -4;

// SaveTest supplies the m_pData that each save is read into and the m_dir that takes the written
// descriptions; this class adds only the reading of a built file.
class FixtureProfileTest : public test::SaveTest {
protected:
    static std::vector<uint8_t> FileBytes(const std::string& strPath)
    {
        return test::ReadHostFile(strPath);
    }
};

TEST_F(FixtureProfileTest, EachFixtureReadsBackAsItsDescriptionSays)
{
    std::vector<test::SFixtureProfile> profiles;
    std::string strError;
    ASSERT_TRUE(test::ReadFixtureProfiles(test::FixtureDescription(), profiles, strError)) << strError;
    // A set, so the order of the fixtures in the description does not matter; two fixtures for one
    // scene would collapse into one entry here.
    std::set<int32_t> scenes;
    for (const test::SFixtureProfile& p : profiles)
        scenes.insert(p.lScene);
    EXPECT_EQ(scenes, (std::set<int32_t>{104, 108, 110})) << "the stretches start at these levels";

    for (const test::SFixtureProfile& p : profiles) {
        SCOPED_TRACE("fixture " + std::to_string(p.lScene));
        const std::string strFolder = test::FixtureFolder(p.lScene);
        CUserList list;
        ASSERT_TRUE(list.Read((strFolder + "/Users.dat").c_str())) << strFolder;
        // Asserted, because the lines below dereference slot 0.
        ASSERT_NE(list.GetUser(0), nullptr);
        EXPECT_EQ(list.GetUser(1), nullptr) << "one user";
        EXPECT_STREQ(list.GetUser(0)->m_szName, p.strUser.c_str());
        EXPECT_EQ(list.GetCurrentId(), list.GetUser(0)->m_wUserId) << "and current";

        char szSave[32];
        // The save's name follows the id in the list, so id 1 reads "/Save1.dat". Even the longest
        // 32-bit number, 11 characters, makes 20 and the terminator, within the 32.
        std::snprintf(szSave, sizeof(szSave), "/Save%d.dat", list.GetUser(0)->m_wUserId);
        std::vector<uint8_t> bytes = FileBytes(strFolder + szSave);
        ASSERT_FALSE(bytes.empty()) << szSave;
        // One m_pData serves all the profiles of the loop, so it is emptied first; values of the
        // profile before could otherwise pass for this one's.
        m_pData->Reset();
        SaveFault fault;
        ASSERT_TRUE(m_pData->GetFile().ReadFromBytes(bytes, &fault)) << fault.szReason;
        const CUserData& d = *m_pData;
        // This compares the description with itself; with the next check it ties the save's
        // MaxScene to the fixture's own scene.
        EXPECT_EQ(p.lFurthest, p.lScene) << "a player arrives at the fixture's level";
        EXPECT_EQ(d.GetUserValue(static_cast<int32_t>(UserValue::MaxScene)), p.lFurthest);
        EXPECT_EQ(d.GetUserValue(static_cast<int32_t>(UserValue::Souls)), p.lSouls);
        EXPECT_EQ(d.GetUserValue(static_cast<int32_t>(UserValue::Flag2)), p.lFlag2);
        EXPECT_EQ(d.GetUserValue(static_cast<int32_t>(UserValue::Flag3)), p.lFlag3);
        for (int32_t h = 0; h < USER_HEROES; ++h) {
            EXPECT_EQ(d.GetHeroLv(h), p.aHeroes[h].lLevel) << "hero " << h;
            EXPECT_EQ(d.GetHeroExp(h), p.aHeroes[h].lExp) << "hero " << h;
        }
        // Every key: the described skills, and no other.
        std::vector<std::string> skills, described;
        // A key counts as held when either its level or its experience is not zero. A skill
        // described with 0 and 0 would therefore be in the expected list and never in this one,
        // and fail the comparison. The keys are walked upwards, which leaves this list in numeric
        // order.
        for (int32_t lKey = 0; lKey < 256; ++lKey)
            if (d.GetSkillLv(lKey) != 0 || d.GetSkillExp(lKey) != 0)
                skills.push_back(std::to_string(lKey) + ": " + std::to_string(d.GetSkillLv(lKey)) + "/" +
                                 std::to_string(d.GetSkillExp(lKey)));
        for (const test::SFixtureSkill& s : p.vSkills)
            described.push_back(std::to_string(CUserData::SkillKey(s.lId)) + ": " + std::to_string(s.lLevel) + "/" +
                                std::to_string(s.lSouls));
        // Sorted by the number before the colon, where stoi stops, to match the walk above; sorted
        // as text, "10: 1/0" would come before "9: 1/0".
        std::sort(described.begin(), described.end(),
                  [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
        EXPECT_EQ(skills, described);
        std::vector<std::string> goods, expected;
        // Every location of every container is visited, so goods the description does not name
        // show up as an extra entry.
        for (int32_t c = 0; c < USER_CONTAINERS; ++c)
            for (int32_t lLoc = 0; lLoc < d.GetContainer(c)->GetMaxSize(); ++lLoc)
                if (const CGoods* pGoods = d.GetContainer(c)->GetGoods(lLoc))
                    goods.push_back(std::to_string(c) + " " + GoodsText(pGoods));
        // The text has to match GoodsText character for character: id 1101 at location 0 of
        // container 4 with attributes 6, 0 and 0 gives "4 1101@0:6/0/0".
        for (const test::SFixtureGoods& g : p.vGoods)
            expected.push_back(std::to_string(g.lContainer) + " " + std::to_string(g.lGoodsId) + "@" +
                               std::to_string(g.lLocation) + ":" + std::to_string(g.alAttr[0]) + "/" +
                               std::to_string(g.alAttr[1]) + "/" + std::to_string(g.alAttr[2]));
        // Both lists are sorted as text, which is enough since only equality matters; a duplicate
        // still counts, as the lists must also be equally long.
        std::sort(goods.begin(), goods.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(goods, expected);
        // The kept layout, its heroes on the tiles the scene table's columns and rows give.
        int32_t lLen = 0;
        const uint8_t* pLayout = d.GetLayoutBlob(lLen);
        HeroLayout layout;
        // Scene 0 in the description stands for no layout, and the blob must then be empty.
        if (p.lLayoutScene == 0) {
            EXPECT_EQ(lLen, 0) << "no layout kept";
        } else {
            ASSERT_TRUE(ReadHeroLayout(ByteSpan(pLayout, static_cast<size_t>(lLen)), layout));
            EXPECT_EQ(layout.wEnergy, p.lLayoutEnergy);
            std::vector<std::string> placed, described;
            // Not sorted, so the heroes must be stored in the order of vLayout. Only the first
            // skill of each is compared.
            for (const HeroLayoutRecord& r : layout.vecHeroes)
                placed.push_back(std::to_string(r.byClass) + " " + std::to_string(r.byX) + "+" + std::to_string(r.byY) +
                                 " " + std::to_string(r.wSkills[0]));
            // Columns count leftwards from the right edge and rows from the top, two tiles apart:
            // column 1 is +9, column 3 is +5 and column 9 is -7 from the base, while rows 1, 3 and
            // 5 are -4, 0 and +4. LAYOUT_OFFSET is added to both. A place without skills expects 0
            // as its first.
            for (const test::SFixturePlace& pl : p.vLayout)
                described.push_back(std::to_string(pl.lClass) + " " +
                                    std::to_string(LAYOUT_OFFSET + LAYOUT_RIGHT_COLUMN - 2 * (pl.lColumn - 1)) + "+" +
                                    std::to_string(LAYOUT_OFFSET + LAYOUT_TOP_ROW + 2 * (pl.lRow - 1)) + " " +
                                    std::to_string(pl.vSkills.empty() ? 0 : pl.vSkills[0]));
            EXPECT_EQ(placed, described);
        }
        for (int32_t c = 0; c < DROP_CLASSES; ++c)
            for (int32_t t = 0; t < DROP_TYPES; ++t)
                EXPECT_EQ(d.GetDropCount(c, t), 0u) << "the chapter's first levels drop no goods by chance";
    }
}

// A description that does not read names its line, and the build stops there.
TEST_F(FixtureProfileTest, ADescriptionThatDoesNotReadNamesItsLine)
{
    struct Case {
        const char* szText;
        const char* szError;
    };
    // Lines count from 1. A fault known only once the text ends, such as a missing user, is
    // reported at the last line.
    const Case cases[] = {
        {"user Warden\n", "line 1: \"user\" before the first fixture"},
        {"fixture 104\nfurthest 104\n", "line 2: fixture 104 lacks its user or furthest scene"},
        {"fixture 104\nuser Warden\nfurthest 104\nhero 4 1 0\n", "line 4: hero <class 0..3> <level 0..255> <experience>"},
        {"fixture 104\nuser Warden\nfurthest 104\ngoods 4 0 1101 0 6\n",
         "line 4: goods <container 0..4> <location> <id> <attack> <defence> <hp>"},
        {"fixture 104\nuser Warden\nfurthest 104\nsouls 5 6\n", "line 4: souls <count>"},
        {"fixture 104\nuser Warden\nfurthest 104\nlevel 3\n", "line 4: unknown key \"level\""},
        {"fixture 104\nuser Warden\nfurthest 104\nplace 0 1 3 101\n", "line 4: \"place\" before its \"layout\""},
        {"fixture 104\nuser Warden\nfurthest 104\nlayout 109 450\nplace 0 10 3 101\n",
         "line 5: place <class 0..3> <column 1..9> <row 1..5> <skill id>..."},
        {"fixture 104\nuser Warden\nfurthest 104\nlayout 109 450\nplace 0 1 3 101 102 103 104 105\n",
         "line 5: place: at most four skill ids, each 1..65535"},
        {"# nothing\n", "line 1: no fixture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText);
        const std::string strPath = m_dir.Write("fixtures.txt", c.szText);
        std::vector<test::SFixtureProfile> profiles;
        std::string strError;
        // Expected rather than asserted, so one failing case does not hide those after it.
        EXPECT_FALSE(test::ReadFixtureProfiles(strPath, profiles, strError));
        // The whole message is compared, so rewording one in the reader means changing it here
        // too.
        EXPECT_EQ(strError, c.szError);
    }
}

}  // namespace
