// The screen-shake rows of Shake.res: read through the loader, refused rows and their lines, a
// missing file, and a magic that shakes the view of a real map by its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/GlobalSetting.h"
#include "display/Magic.h"
#include "display/ShakeTable.h"
#include "map/MapMgr.h"
#include "tests/support/DisplayObjKit.h"
#include "tools/MapWriter.h"

namespace {

using test::DisplayObjTest;

// A record spread out into named fields, so that expected rows can be written as plain numbers and
// compared field by field.
struct ShakeRow {
    int32_t lFrames, lAmpX, lAmpY;
    double dDecayX, dDecayY;
};

ShakeRow Unpack(const SShakeRecord& r)
{
    // Slots 0 to 2 hold the whole numbers. Slot 3 is left out here, and the two doubles take slots
    // 4-5 and 6-7.
    ShakeRow row{r.lValues[0], r.lValues[1], r.lValues[2], 0.0, 0.0};
    // Each double spans two int32_t slots, so its bytes are copied out; reading it through a cast
    // pointer would break the aliasing rules.
    std::memcpy(&row.dDecayX, &r.lValues[4], sizeof(double));
    std::memcpy(&row.dDecayY, &r.lValues[6], sizeof(double));
    return row;
}

// Tests the raw slots, so slot 3 and both halves of each double must be zero too.
bool IsZero(const SShakeRecord& r)
{
    for (int32_t v : r.lValues)
        if (v != 0)
            return false;
    return true;
}

// Builds one block of the script: Row("Sparse", 7, "AmpY = 5") gives "Sparse #7 {", then the
// property line, then "}". Several properties go in one string, parted by newlines.
std::string Row(const char* szName, int32_t lRow, const std::string& strProps)
{
    return std::string(szName) + " #" + std::to_string(lRow) + " {\n" + strProps + "\n}\n";
}

class ShakeTableTest : public DisplayObjTest {
protected:
    // The loader reads the script through the resource manager; the Script pack tells it the
    // file is there.
    bool LoadWithShakes(const std::string& strShakeRes)
    {
        m_dir.Write("Script/Shake.res", strShakeRes);
        m_ScriptFs.Add("Shake.res", {strShakeRes.begin(), strShakeRes.end()});
        // Both copies must be in place before this call, and its result goes back so that the test
        // can assert on it.
        return LoadData();
    }
};

TEST_F(ShakeTableTest, RowsReadWithTheirDecimalsAndTheRestStayZero)
{
    // Row 100 sits on the upper limits, 100 frames and 64 for amplitude and decay, which must
    // still be accepted.
    ASSERT_TRUE(LoadWithShakes(Row("Light", 1, "Frames = 2\nAmpX = 3\nAmpY = 3\nDecayX = 1.0\nDecayY = 1.0") +
                               Row("Heavy", 2, "Frames = 4\nAmpX = 8\nAmpY = 6\nDecayX = 2.0\nDecayY = 1.5") +
                               Row("Edge", 100, "Frames = 100\nAmpX = 64\nAmpY = 0\nDecayX = 64\nDecayY = 0.25") +
                               Row("Sparse", 7, "AmpY = 5")));
    struct Case {
        int32_t lRow;
        ShakeRow want;
    } cases[] = {
        {1, {2, 3, 3, 1.0, 1.0}},
        {2, {4, 8, 6, 2.0, 1.5}},
        {100, {100, 64, 0, 64.0, 0.25}},
        {7, {0, 0, 5, 0.0, 0.0}},  // keys left out read as 0
        {3, {0, 0, 0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        const SShakeRecord* p = g_ResLoader.GetShakeRecord(c.lRow);
        ASSERT_NE(p, nullptr) << c.lRow;
        const ShakeRow got = Unpack(*p);
        EXPECT_EQ(got.lFrames, c.want.lFrames) << c.lRow;
        EXPECT_EQ(got.lAmpX, c.want.lAmpX) << c.lRow;
        EXPECT_EQ(got.lAmpY, c.want.lAmpY) << c.lRow;
        // Exact comparison of doubles works because values such as 1.5 and 0.25 have exact binary
        // forms.
        EXPECT_EQ(got.dDecayX, c.want.dDecayX) << c.lRow;
        EXPECT_EQ(got.dDecayY, c.want.dDecayY) << c.lRow;
        EXPECT_EQ(p->lValues[3], 0) << c.lRow;
    }
    // Row numbers run from 1 to 100. Outside them the lookup gives null, while a row inside them
    // that the script never names, such as 3, gives a record of zeros.
    EXPECT_EQ(g_ResLoader.GetShakeRecord(0), nullptr);
    EXPECT_EQ(g_ResLoader.GetShakeRecord(101), nullptr);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
}

TEST_F(ShakeTableTest, RowsOutOfRangeAreRefusedWithTheirLineAndStayZero)
{
    // Some cases pair a bad value with a good one, such as Frames = 101 with AmpX = 3, to show
    // that a refused row keeps none of its values.
    struct Case {
        const char* szName;
        int32_t lRow;
        const char* szProps;
        const char* szLine;
    } cases[] = {
        {"frames above 100", 1, "Frames = 101\nAmpX = 3", "Shake.res, row 1 refused"},
        {"negative frames", 2, "Frames = -1", "Shake.res, row 2 refused"},
        {"amplitude above 64", 3, "AmpX = 65", "Shake.res, row 3 refused"},
        {"negative amplitude", 4, "AmpY = -2", "Shake.res, row 4 refused"},
        {"decay above 64", 5, "AmpX = 4\nDecayX = 64.5", "Shake.res, row 5 refused"},
        {"negative decay", 6, "DecayY = -0.5", "Shake.res, row 6 refused"},
        {"decay not a number", 7, "AmpX = 4\nDecayX = fast", "Shake.res, row 7 refused"},
        {"decay not a finite number", 8, "DecayY = nan", "Shake.res, row 8 refused"},
        {"frames with a tail", 9, "Frames = 3x", "Shake.res, row 9 refused"},
        {"row 0", 0, "AmpX = 4", "Shake.res, row 0 out of range"},
        {"row 101", 101, "AmpX = 4", "Shake.res, row 101 out of range"},
    };
    std::string strRes;
    for (const Case& c : cases)
        strRes += Row("Bad", c.lRow, c.szProps);
    // The same row again later: the first stands, the second is refused.
    strRes += Row("Good", 20, "AmpX = 2") + Row("Again", 20, "AmpX = 9");
    ASSERT_TRUE(LoadWithShakes(strRes)) << "a bad row never fails the load";
    for (const Case& c : cases) {
        EXPECT_EQ(CountErrors(c.szLine), 1) << c.szName;
        // Rows 0 and 101 have no record, so only their error line is checked.
        if (const SShakeRecord* p = g_ResLoader.GetShakeRecord(c.lRow)) {
            EXPECT_TRUE(IsZero(*p)) << c.szName;
        }
    }
    EXPECT_EQ(CountErrors("Shake.res, row 20 given twice"), 1);
    // Slot 1 is AmpX: 2 from the first block, not 9 from the second.
    EXPECT_EQ(g_ResLoader.GetShakeRecord(20)->lValues[1], 2);
}

TEST_F(ShakeTableTest, MissingFileReadsZerosWithoutAnErrorAndReleaseForgetsTheRows)
{
    ASSERT_TRUE(LoadWithShakes(Row("Heavy", 2, "AmpX = 8")));
    // Shows that the row was really loaded; without this, the zeros after the release would prove
    // nothing.
    EXPECT_EQ(g_ResLoader.GetShakeRecord(2)->lValues[1], 8);
    g_ResLoader.ReleaseAllData();
    EXPECT_TRUE(IsZero(*g_ResLoader.GetShakeRecord(2)));

    // Both copies that LoadWithShakes made have to go before the second load, or the file would
    // not be missing.
    m_ScriptFs.Remove("Shake.res");
    std::filesystem::remove(m_dir.Path() / "Script" / "Shake.res");
    ASSERT_TRUE(LoadData());
    for (int32_t lRow : {1, 2, 100})
        EXPECT_TRUE(IsZero(*g_ResLoader.GetShakeRecord(lRow))) << lRow;
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
}

// A map of empty tiles under a 1024 x 600 view, standing in for the host the magic calls.
class ShakeOnMapTest : public ShakeTableTest {
protected:
    void SetUp() override
    {
        ShakeTableTest::SetUp();
        // A fatal failure inside a helper returns only from that helper, so the macro is needed to
        // stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(UseCanvas(1024, 600));
        g_pFileSystem[FS_AREA] = &m_AreaFs;
        // The settings are global and outlive the test, so the old size is kept for TearDown to
        // put back.
        m_lOldW = g_GlobalSetting.m_lWidth;
        m_lOldH = g_GlobalSetting.m_lHeight;
        g_GlobalSetting.m_lWidth = 1024;
        g_GlobalSetting.m_lHeight = 600;
        m_AreaFs.Add("m.map", tools::MapWriter(3072, 1536, "M").Write());
        m_pMap = std::make_unique<CMapMgr>();
        SMapLoadInfo info{"m.map", "m.mai", 0, RECT{0, 0, 1024, 600}};
        ASSERT_TRUE(m_pMap->LoadMap(info));
        // Moves the view away from the map's corner, leaving room for swings to the left and up.
        m_pMap->MoveView(1000, 400);
    }
    void TearDown() override
    {
        // The map goes first, while the file system and view size it was loaded with are still in
        // place.
        m_pMap.reset();
        g_pFileSystem[FS_AREA] = nullptr;
        g_GlobalSetting.m_lWidth = m_lOldW;
        g_GlobalSetting.m_lHeight = m_lOldH;
        ShakeTableTest::TearDown();
    }
    POINT ViewAt() const
    {
        const RECT rc = m_pMap->GetViewRect();
        return POINT{rc.left, rc.top};
    }

    tools::MemFileSystem m_AreaFs;
    std::unique_ptr<CMapMgr> m_pMap;
    int32_t m_lOldW = 0, m_lOldH = 0;
};

TEST_F(ShakeOnMapTest, MagicWithShakeTwoSwingsTheViewByItsRow)
{
    AddMagic(20, 4, "Delay = 10\nShakeID = 2");
    ASSERT_TRUE(LoadWithShakes(Row("Heavy", 2, "Frames = 4\nAmpX = 8\nAmpY = 6\nDecayX = 2.0\nDecayY = 1.5")));
    // Taken before the magic is added, so the offsets below are measured from the view at rest.
    const POINT ptStart = ViewAt();
    ASSERT_NE(ptStart.x, 0) << "the view stands clear of the map's edges";

    CMagic magic;
    int32_t lId = 20;
    ASSERT_TRUE(magic.OnCreateItem(&lId, sizeof(lId)));
    ASSERT_TRUE(magic.AddToMap(m_pMap->WorldToTile(POINT{1500, 700})));
    // Four frames at full swing, then 8 and 6 shrink by 2 and 1.5 a frame (truncated) to rest.
    const std::vector<std::pair<LONG, LONG>> want = {{-8, -6}, {8, 6}, {-8, -6}, {8, 6}, {-8, -6},
                                                     {6, 4},   {-4, -3}, {2, 1},  {0, 0},  {0, 0}};
    std::vector<std::pair<LONG, LONG>> seen;
    // The fraction is kept between frames and only the shown offset is truncated: the vertical
    // swing runs 6, 4.5, 3, 1.5, 0 and shows as 6, 4, 3, 1, 0. Carrying on from the truncated 4
    // would give 2 instead of 3. The sign flips at each draw, and the second {0, 0} shows that the
    // view stays at rest.
    for (size_t i = 0; i < want.size(); ++i) {
        // Each Draw moves the shake on by one step, so the view is read after it, once per
        // expected pair.
        m_pMap->Draw(m_pCanvas);
        const POINT pt = ViewAt();
        seen.emplace_back(pt.x - ptStart.x, pt.y - ptStart.y);
    }
    EXPECT_EQ(seen, want);
    EXPECT_TRUE(magic.RemoveFromMap());
}

}  // namespace
