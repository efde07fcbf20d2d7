/*
 * Tests objects that stand still on the map: a plain picture object, its window variant, a thrown
 * box and a guard cover that hold magics. Pictures and magics are registered first, then LoadData
 * makes them available, and only then can OnCreateItem find them. Pixels on the canvas, the
 * resource cache's in-use count and the map's adds and removes show whether each object draws,
 * gives back and takes away what it should. Objects that end with Release are made with new, and
 * their pointers are dead afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/BasicMgr.h"
#include "display/Magic.h"
#include "display/Pic.h"
#include "display/StaticObj.h"
#include "display/StaticObjArticle.h"
#include "tests/support/DisplayObjKit.h"

namespace {

using test::DisplayObjTest;

class StaticObjTest : public DisplayObjTest {
protected:
    // An 8 x 6 white picture whose top-left 2 x 2 corner is transparent, anchored at (4, 5).
    void AddCornerPic(int32_t lId, int32_t lLayer = 0)
    {
        // Pixels are stored row by row, so with a width of 8 the corner is indices 0, 1, 8 and 9.
        tools::SpriteFrame image = test::MakeFrame(8, 6, 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                image.indices[static_cast<size_t>(y) * 8 + x] = test::CLEAR;
        AddPic(lId, image, POINT{4, 5}, lLayer);
    }
};

TEST_F(StaticObjTest, DrawsItsPictureAtItsAnchor)
{
    AddCornerPic(3, 0);
    ASSERT_TRUE(LoadData());
    CStaticObj obj;
    // The creation block is just the picture id as a 32-bit number.
    const int32_t lId = 3;
    ASSERT_TRUE(obj.OnCreateItem(&lId, sizeof(lId)));
    EXPECT_EQ(obj.GetLayerValue(), 0) << "layer 0 files it with the ground";
    obj.Draw(m_pCanvas, POINT{20, 20}, 4);
    // The picture's top-left lies at (16, 15); its column 0 and the corner are transparent.
    EXPECT_EQ(Pixel(16, 17), test::BACK);
    EXPECT_EQ(Pixel(17, 16), test::BACK);
    EXPECT_EQ(Pixel(18, 15), test::WHITE);
    EXPECT_EQ(Pixel(23, 20), test::WHITE);
    // The picture covers x 16 to 23 and y 15 to 20, so this pixel and the next one probed lie just
    // past its right and bottom edges.
    EXPECT_EQ(Pixel(24, 20), test::BACK);
    EXPECT_EQ(Pixel(23, 21), test::BACK);
    RECT rc;
    obj.GetRect(rc);
    // The box is relative to the anchor and its right and bottom are exclusive: 0 - 4, 0 - 5, 8 -
    // 4 and 6 - 5.
    EXPECT_EQ(rc.left, -4);
    EXPECT_EQ(rc.top, -5);
    EXPECT_EQ(rc.right, 4);
    EXPECT_EQ(rc.bottom, 1);
}

TEST_F(StaticObjTest, HitTestFindsOnlyOpaquePixels)
{
    AddCornerPic(3);
    ASSERT_TRUE(LoadData());
    CStaticObj obj;
    const int32_t lId = 3;
    ASSERT_TRUE(obj.OnCreateItem(&lId, sizeof(lId)));
    ASSERT_NE(obj.GetBitmap(), nullptr);
    // Adding the anchor (4, 5) turns a box into picture pixels. The first becomes columns 0 to 1
    // and rows 0 to 1, all clear; the second also takes in column 2, which is opaque. A box that
    // reaches outside the picture must not read past its pixels.
    struct Case {
        RECT rc;  // relative to the anchor
        bool bHit;
    };
    const Case cases[] = {
        {{-4, -5, -2, -3}, false},  // the transparent corner
        {{-4, -5, -1, -3}, true},   // one opaque column more
        {{0, 0, 1, 1}, true},
        {{4, 1, 10, 10}, false},    // past the picture
        {{-100, -100, -90, -90}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(obj.HitTest(c.rc), c.bHit) << c.rc.left << "," << c.rc.top;
}

TEST_F(StaticObjTest, MissingPictureStillCreatesButDrawsNothing)
{
    ASSERT_TRUE(LoadData());
    CStaticObj obj;
    const int32_t lId = 44;
    EXPECT_TRUE(obj.OnCreateItem(&lId, sizeof(lId)));
    obj.Draw(m_pCanvas, POINT{20, 20}, 4);
    EXPECT_TRUE(CanvasUntouched());
    RECT rc;
    obj.GetRect(rc);
    EXPECT_EQ(rc.right - rc.left, 0);
    EXPECT_FALSE(obj.HitTest(RECT{-3, -3, 3, 3}));
    // Each GetRect needs the picture and could look for it again. The single logged error below
    // shows that the failure is remembered.
    for (int i = 0; i < 3; ++i)
        obj.GetRect(rc);
    EXPECT_TRUE(obj.OnEnterViewport(false));
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u) << "the failed load is given back once";
    EXPECT_EQ(m_log.errors.size(), 1u) << "and looked for once";
    EXPECT_FALSE(obj.OnCreateItem(nullptr, 0)) << "no creation block";
}

TEST_F(StaticObjTest, UIVariantTakesTheWindowPictureUnderAKeyOfItsOwn)
{
    AddCornerPic(5);
    // The window picture has the same id 5 but is 3 wide where the map's is 8, so the width tells
    // which of the two an object got.
    const std::vector<uint16_t> pal = test::MakePalette(16);
    m_PicUIFs.Add("5.sfp", tools::WritePicFile(test::MakeFrame(3, 2, 1), pal.data(), 16));
    ASSERT_TRUE(LoadData());
    const int32_t lId = 5;
    CStaticObj onMap;
    CStaticObjUI inWindow;
    ASSERT_TRUE(onMap.OnCreateItem(&lId, sizeof(lId)));
    ASSERT_TRUE(inWindow.OnCreateItem(&lId, sizeof(lId)));
    EXPECT_EQ(inWindow.GetCID(), 11);
    ASSERT_NE(onMap.GetPic(), nullptr);
    ASSERT_NE(inWindow.GetPic(), nullptr);
    EXPECT_EQ(onMap.GetPic()->GetWidth(), 8);
    EXPECT_EQ(inWindow.GetPic()->GetWidth(), 3) << "the same id, a picture of its own";
    // Both are released before the count is read. If the two shared a key, or one gave back under
    // the other's, an entry would stay in use or be given back twice.
    inWindow.ReleaseRes();
    onMap.ReleaseRes();
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u) << "each given back under its own key";
}

TEST_F(StaticObjTest, LeavingTheViewportGivesThePictureBack)
{
    AddCornerPic(3);
    ASSERT_TRUE(LoadData());
    auto* pObj = new CStaticObj;
    const int32_t lId = 3;
    ASSERT_TRUE(pObj->OnCreateItem(&lId, sizeof(lId)));
    ASSERT_TRUE(pObj->AddToMap(POINT{1, 1}));
    // False means the object leaves the viewport. It stays on the map and keeps its id, which is
    // how entering again can load the same picture.
    EXPECT_TRUE(pObj->OnEnterViewport(false));
    EXPECT_EQ(pObj->GetPic(), nullptr);
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u);
    EXPECT_TRUE(pObj->OnEnterViewport(true));
    EXPECT_NE(pObj->GetPic(), nullptr);
    // Takes the object off the map, gives its picture back and ends the object, so pObj must not
    // be used below.
    pObj->Release();
    EXPECT_EQ(m_Map.m_nRemoves, 1);
    EXPECT_EQ(g_ResLoader.GetCache().GetInUseCount(), 0u);
}

// Boxes and guard covers hold magics.
class MagicHolderTest : public StaticObjTest {
protected:
    void SetUp() override
    {
        StaticObjTest::SetUp();
        // The second argument is the number of frames. With 50 ms a frame, four frames run for 200
        // ms, while 702 with its three ends after 150 ms.
        AddMagic(CStaticObjArticle::BODY_MAGIC, 4, "Delay = 50");
        AddMagic(CStaticObjArticle::TOP_MAGIC, 4, "Delay = 50");
        AddMagic(700, 4, "Delay = 50");
        AddMagic(701, 4, "Delay = 50");
        AddMagic(702, 3, "Delay = 50");
        ASSERT_TRUE(LoadData());
    }
    // Magics on the map now, counted by the map's adds and removes.
    int OnMap() const { return m_Map.m_nAdds - m_Map.m_nRemoves; }
};

TEST_F(MagicHolderTest, ThrownArticleRisesToItsTopAndLandsAfterTwentyTicks)
{
    auto* pBox = new CStaticObjArticle;
    ASSERT_TRUE(pBox->OnCreateItem(nullptr, 0));
    EXPECT_EQ(pBox->GetLayerValue(), 10);
    ASSERT_TRUE(pBox->AddToMap(POINT{3, 3}));
    std::vector<int32_t> heights;
    for (int i = 0; i < 21; ++i) {
        // Each call moves the throw on by one step at most.
        Tick(31);
        heights.push_back(pBox->GetThrowHeight());
    }
    // The heights mirror around the eleventh entry: 57 and 57, 54 and 54, down to 21 and 21. The
    // 11 of the second entry has no partner, because the twentieth tick lands the box at 0.
    const std::vector<int32_t> expected = {0,  11, 21, 30, 38, 44, 50, 54, 57, 59, 59,
                                           59, 57, 54, 50, 44, 38, 30, 21, 0,  0};
    EXPECT_EQ(heights, expected);
    // Twenty-one ticks have passed but the step stops at 20, so a landed box does not start to
    // rise again.
    EXPECT_EQ(pBox->GetThrowStep(), 20);
    pBox->Release();
    Tick(100);
}

TEST_F(MagicHolderTest, ArticleFailsWithoutItsMagics)
{
    // SetUp has already loaded both magics. The loaded data and the collected text must both go,
    // or the top magic would still be found.
    g_ResLoader.ReleaseAllData();
    m_strMagicRes.clear();
    AddMagic(CStaticObjArticle::BODY_MAGIC, 4, "Delay = 50");
    ASSERT_TRUE(LoadData());
    CStaticObjArticle box;
    EXPECT_FALSE(box.OnCreateItem(nullptr, 0));
    // The body magic could be had, but a creation that fails halfway must not leave the box
    // holding it.
    EXPECT_EQ(box.GetBodyMagic(), nullptr);
}

TEST_F(MagicHolderTest, GuardCoverKeepsThreeMagicsAndPlaysItsClosingMagicOnce)
{
    auto* pCover = new CStaticObjMagic;
    ASSERT_TRUE(pCover->OnCreateItem(nullptr, 0));
    EXPECT_FALSE(pCover->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_HOLD, 700))
        << "not on the map yet: its tile is (0, 0)";
    ASSERT_TRUE(pCover->AddToMap(POINT{4, 2}));
    const int nBase = OnMap();
    // All four commands report success, yet the cover has room for three. The return value
    // therefore does not say that a magic was kept.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pCover->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_HOLD, 700));
    EXPECT_EQ(pCover->GetHeldCount(), 3);
    EXPECT_EQ(OnMap() - nBase, 3) << "the fourth is released at once";
    // The closing magic is only noted here. The map count below still shows the three held ones
    // until the cover is released.
    EXPECT_TRUE(pCover->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_CLOSE, 702));
    // Refused for a magic id of 0, and the next command because 4 is not the magic command.
    // Neither may change what is held.
    EXPECT_FALSE(pCover->OnCommand(CStaticObjMagic::CMD_MAGIC, CStaticObjMagic::MAGIC_HOLD, 0));
    EXPECT_FALSE(pCover->OnCommand(4, CStaticObjMagic::MAGIC_HOLD, 700));
    // Long enough for a four-frame magic of 200 ms to run five times over, so one that played just
    // once would be gone.
    Tick(1000);
    EXPECT_EQ(OnMap() - nBase, 3) << "held magics repeat";

    const int nAddsBefore = m_Map.m_nAdds;
    pCover->Release();
    EXPECT_EQ(m_Map.m_nAdds - nAddsBefore, 1) << "the closing magic, once";
    // The cover and its three held magics have left, so the one object still on the map is the
    // closing magic, which outlives the cover that started it.
    EXPECT_EQ(OnMap(), 1);
    Tick(150);  // three frames of 50 ms: the closing magic ends itself
    EXPECT_EQ(OnMap(), 0);
    Tick(500);
}

}  // namespace
