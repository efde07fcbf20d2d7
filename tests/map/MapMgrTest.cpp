// The map manager over map files made by the map writer and a real engine's canvases: loading
// and its failures, the screen shake, darkening and overlays, run-time items and the three draw
// lists, the conversions at the map's edges, the view following across blocks, and the sample
// map rendered at two views.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/CreaturePreView.h"
#include "display/MapItem.h"
#include "display/MapItemHost.h"
#include "display/MapItemThing.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "map/MapFormat.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/FileRead.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "tests/support/SamplePacks.h"
#include "tools/MapWriter.h"
#include "tools/MemFileSystem.h"

// Where gtest's comparisons look for it: beside POINT.
static bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t WHITE = 0xFFFF;
// Differs from white, black and the grid colours, so a pixel that still holds it was not painted.
constexpr uint16_t BACK = 0x1234;

// A run-time item that fills its rect with its colour and counts what the map asks of it.
class TestItem : public CMapItem {
public:
    TestItem(int32_t lLayer, RECT rc, uint16_t wColor) : m_rc(rc), m_wColor(wColor) { m_lLayerValue = lLayer; }

    void Release() override {}  // the test owns it
    void SetLoc(const POINT& ptTile) override { SetLocWithFootprint(ptTile, POINT{0, 0}, POINT{0, 0}); }
    // The rect is relative to the point handed in, which the manager makes the centre of the
    // item's tile on screen. The last point and flags are kept so that tests can check them.
    void Draw(ICanvas* pCanvas, const POINT& pt, int32_t lFlags) override
    {
        ++m_nDraws;
        m_lFlags = lFlags;
        m_ptLast = pt;
        const RECT rc{m_rc.left + pt.x, m_rc.top + pt.y, m_rc.right + pt.x, m_rc.bottom + pt.y};
        pCanvas->FillRect(&rc, m_wColor, DRAW_MODE_OPAQUE, 255);
    }
    void DrawOver(ICanvas*, const POINT&, int32_t) override { ++m_nOvers; }
    void DrawTop(ICanvas*, const POINT&, int32_t) override { ++m_nTops; }
    bool OnEnterViewport(bool bEnter) override
    {
        ++(bEnter ? m_nEnters : m_nLeaves);
        return true;
    }
    RECT& GetRect(RECT& rcOut) override { return rcOut = m_rc; }
    // The rect comes relative to the item's own point, like m_rc, so nothing is shifted here. The
    // comparisons are strict: rects that only share an edge do not hit.
    bool HitTest(const RECT& rc) override
    {
        return rc.left < m_rc.right && m_rc.left < rc.right && rc.top < m_rc.bottom && m_rc.top < rc.bottom;
    }

    RECT m_rc;
    uint16_t m_wColor;
    int m_nDraws = 0, m_nOvers = 0, m_nTops = 0, m_nEnters = 0, m_nLeaves = 0;
    int32_t m_lFlags = -1;
    POINT m_ptLast{0, 0};
};

// Draws nothing and notes where it was asked to draw, so the number of points is the number of
// frames that showed it.
class TestOverlay : public ICreaturePreView {
public:
    void Release() override {}
    bool SetPart(int32_t, int32_t, int32_t, int32_t) override { return false; }
    void SetDir(int32_t) override {}
    void SetState(int32_t) override {}
    void Draw(ICanvas*, const POINT& pt, int32_t lFlags, int32_t) override
    {
        m_points.push_back(pt);
        m_lFlags = lFlags;
    }
    std::vector<POINT> m_points;
    int32_t m_lFlags = -1;
};

// Shared by all the TouchedThings; a test clears it before each pick.
std::vector<IMapItemThing*> g_Touched;
// A thing that writes down each touch it gets.
struct TouchedThing : IMapItemThing {
    explicit TouchedThing(int32_t lUID) : m_lUID(lUID) {}
    int32_t GetUID() const override { return m_lUID; }
    void OnPick() override { g_Touched.push_back(this); }
    int32_t m_lUID;
};

// A thing that owns its item as the world's things own their views: deleting it takes the item
// off the map. Its touch may delete another thing.
struct OwningThing final : IMapItemThing {
    OwningThing(CMapMgr& mgr, int32_t lUID, const POINT& ptTile, std::vector<int32_t>& touched)
        : m_mgr(mgr),
          m_lUID(lUID),
          m_touched(touched)
    {
        // The flag and the thing are set before the item goes on the map, so it is pickable from
        // the moment it is filed.
        m_item.SetFlag(MAP_ITEM_FLAG_PICKABLE);
        m_item.SetThing(this);
        m_mgr.AddItem(ptTile, &m_item);
    }
    // The destructor body runs before m_item is destroyed, so the manager drops its pointer while
    // the item still exists. The thing must therefore be deleted before the manager.
    ~OwningThing() { m_mgr.RemoveItem(m_item.GetTile(), &m_item); }
    int32_t GetUID() const override { return m_lUID; }
    void OnPick() override
    {
        m_touched.push_back(m_lUID);
        // The pointer is cleared as it is taken, so a second touch deletes null, which does
        // nothing, and not the same thing again.
        delete std::exchange(m_pVictim, nullptr);
    }

    CMapMgr& m_mgr;
    int32_t m_lUID;
    std::vector<int32_t>& m_touched;
    TestItem m_item{100, RECT{-20, -20, 20, 20}, WHITE};
    OwningThing* m_pVictim = nullptr;
};

bool Contains(const std::vector<CMapItem*>& list, const CMapItem* pItem)
{
    for (const CMapItem* p : list)
        if (p == pItem)
            return true;
    return false;
}

// Gives each test an engine with a canvas, a file system in memory in place of the Area one, and a
// fresh manager. The screen size lives in global settings, so the old values are kept and put
// back.
class MapMgrTest : public test::CanvasTest {
protected:
    void SetUp() override
    {
        // StartEngine's own fatal failures would only leave that function; the wrapper ends SetUp
        // too, before the engine's globals are used.
        ASSERT_NO_FATAL_FAILURE(StartEngine());
        g_pFileSystem[FS_AREA] = &m_fs;
        m_lOldW = g_GlobalSetting.m_lWidth;
        m_lOldH = g_GlobalSetting.m_lHeight;
        SetScreen(1024, 600);
        m_pMgr = std::make_unique<CMapMgr>();
    }

    void TearDown() override
    {
        // The manager goes first, while the engine that its canvases come from is still running.
        m_pMgr.reset();
        StopCanvas();
        g_GlobalSetting.m_lWidth = m_lOldW;
        g_GlobalSetting.m_lHeight = m_lOldH;
    }

    // The settings and the test canvas are changed together, because the manager takes its view
    // size from one and draws on the other.
    void SetScreen(int w, int h)
    {
        g_GlobalSetting.m_lWidth = w;
        g_GlobalSetting.m_lHeight = h;
        ASSERT_NO_FATAL_FAILURE(UseCanvas(w, h, BACK));
    }

    // A map of empty tiles; its ground has no pieces and draws black.
    bool Load(int32_t w, int32_t h, RECT rcView = RECT{0, 0, 1024, 600})
    {
        // The same name is used for each load, so a second call replaces the file. No m.mai is
        // ever added: these maps load without a piece index.
        m_fs.Add("m.map", tools::MapWriter(w, h, "M").Write());
        SMapLoadInfo info{"m.map", "m.mai", 0, rcView};
        return m_pMgr->LoadMap(info);
    }

    TestItem& NewItem(int32_t lLayer, RECT rc = RECT{-8, -8, 8, 8}, uint16_t wColor = WHITE)
    {
        // A deque does not move its elements when it grows at the end, so references from earlier
        // calls, and the item pointers the map holds, stay valid.
        return m_items.emplace_back(lLayer, rc, wColor);
    }
    // The tile whose centre is the world point.
    POINT Tile(LONG x, LONG y) { return m_pMgr->WorldToTile(POINT{x, y}); }
    LONG ViewLeft() const { return m_pMgr->GetViewRect().left; }

    tools::MemFileSystem m_fs;
    int32_t m_lOldW = 0, m_lOldH = 0;
    std::deque<TestItem> m_items;  // outlive the manager
    std::unique_ptr<CMapMgr> m_pMgr;
};

TEST_F(MapMgrTest, LoadFailuresLeaveTheMapUnloaded)
{
    Bytes good = tools::MapWriter(3072, 1536, "M").Write();
    Bytes badVersion = good;
    badVersion[4] = 0x01;  // 0x10101
    Bytes shortSize = good;
    // The size word is the first four bytes, low byte first, so 100, 0, 0, 0 reads as 100. The
    // version follows at byte 4, where only the low byte is changed.
    shortSize[0] = 100;
    shortSize[1] = shortSize[2] = shortSize[3] = 0;
    struct Case {
        const char* szName;
        const Bytes* pFile;  // none: the file is missing
        RECT rcView;
    } cases[] = {
        {"missing map file", nullptr, {0, 0, 1024, 600}},
        {"wrong version", &badVersion, {0, 0, 1024, 600}},
        {"size word below 145", &shortSize, {0, 0, 1024, 600}},
        {"view outside the map", &good, {5000, 3000, 6024, 3600}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(3072, 1536)) << c.szName;  // a good map first: the failed load unloads it
        // The bad file of the case before must not remain, or a case without a file would load it.
        m_fs.Remove("bad.map");
        if (c.pFile)
            m_fs.Add("bad.map", *c.pFile);
        SMapLoadInfo info{"bad.map", "bad.mai", 0, c.rcView};
        EXPECT_FALSE(m_pMgr->LoadMap(info)) << c.szName;
        EXPECT_FALSE(m_pMgr->IsLoaded()) << c.szName;
        EXPECT_EQ(m_pMgr->GetMapCanvas(), nullptr) << c.szName;
        EXPECT_EQ(m_pMgr->GetMap().GetRowLength(), 0) << c.szName;
        EXPECT_FALSE(m_pMgr->GetActiveWnd().IsActive()) << c.szName;
        EXPECT_FALSE(m_pMgr->MoveView(10, 0)) << c.szName;
    }
    // Covers the failed loads too: each way out of LoadMap has to close the file it opened.
    EXPECT_EQ(m_fs.GetOpenCount(), 0);
}

TEST_F(MapMgrTest, MissingPieceIndexStillLoadsTheMap)
{
    ASSERT_TRUE(Load(3072, 1536));
    EXPECT_TRUE(m_pMgr->IsLoaded());
    // Cell i gets piece i: 8 columns of 400 pixels.
    EXPECT_EQ(m_pMgr->GetGround().GetPiece(2, 1)->nNumber, 10);
    EXPECT_EQ(m_fs.GetOpenCount(), 0);
}

TEST_F(MapMgrTest, UnloadedMapDrawsAndMovesNothing)
{
    TestItem& item = NewItem(100);
    EXPECT_FALSE(m_pMgr->AddItem(POINT{10, 10}, &item));
    EXPECT_TRUE(m_log.HasError("m_pMap->AddItem false [10,10]"));
    m_pMgr->Draw(m_pCanvas);
    m_pMgr->DrawTopLayer(m_pCanvas);
    EXPECT_FALSE(m_pMgr->MoveView(5, 5));
    m_pMgr->CenterViewAt(0, 0);
    // A shake asked for without a map must not bring the next Draw to touch the canvas or a view
    // that is not there.
    m_pMgr->StartShake(2, 6, 6, 1, 1);
    m_pMgr->Draw(m_pCanvas);
    EXPECT_EQ(m_pCanvas->GetPixel(0, 0), BACK);
    EXPECT_EQ(m_pCanvas->GetPixel(1023, 599), BACK);
    EXPECT_EQ(item.m_nDraws, 0);

    ASSERT_TRUE(Load(3072, 1536));
    m_pMgr->UnloadMap();
    m_pMgr->UnloadMap();  // twice is harmless
    // Back to the background colour, so that the pixel below shows what Draw does after the unload
    // and not an earlier frame.
    m_pCanvas->Fill(BACK, nullptr);
    m_pMgr->Draw(m_pCanvas);
    EXPECT_EQ(m_pCanvas->GetPixel(512, 300), BACK);
    EXPECT_EQ(m_pMgr->GetCentre(), (POINT{0, 0}));
}

TEST_F(MapMgrTest, ShakeSwingsTheViewAndReturnsItExceptWhereTheEdgeClampedIt)
{
    struct Case {
        const char* szName;
        LONG lStart;                 // view left before the shake
        std::vector<LONG> offsets;   // view left minus lStart after each frame
    } cases[] = {
        {"middle of the map", 1000, {-6, 6, -6, 4, -2, 0, 0}},
        // The first swing is clamped at 0, so the undo leaves the view 6 pixels right.
        {"left edge", 0, {0, 12, 0, 10, 4, 6, 6}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(3072, 1536)) << c.szName;
        m_pMgr->MoveView(c.lStart, 0);
        ASSERT_EQ(ViewLeft(), c.lStart) << c.szName;
        m_pMgr->StartShake(2, 6, 0, 2.0, 0.0);
        std::vector<LONG> seen;
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            // Each frame undoes the last swing and makes the next. From the left edge: -6 is
            // clamped to 0, then +6 and +6 give 12, -6 and -6 give 0, +6 and +4 give 10, -4 and -2
            // give 4, and the last undo of +2 leaves 6.
            m_pMgr->Draw(m_pCanvas);
            seen.push_back(ViewLeft() - c.lStart);
        }
        EXPECT_EQ(seen, c.offsets) << c.szName;
        // The vertical swing is 0, so the top has to stay where it was in each frame.
        EXPECT_EQ(m_pMgr->GetViewRect().top, 0) << c.szName;
    }
}

TEST_F(MapMgrTest, ShakeStillRunningWhenTheMapGoesNeverMovesTheNextMap)
{
    ASSERT_TRUE(Load(3072, 1536));
    m_pMgr->MoveView(1000, 0);
    m_pMgr->StartShake(5, 6, 6, 1.0, 1.0);
    // One frame leaves the view displaced, with a swing still to undo. If the load kept that
    // state, the undo would shift the new map's view.
    m_pMgr->Draw(m_pCanvas);  // mid-swing
    ASSERT_TRUE(Load(3072, 1536));
    m_pMgr->MoveView(1000, 0);
    for (int i = 0; i < 4; ++i) {
        m_pMgr->Draw(m_pCanvas);
        EXPECT_EQ(ViewLeft(), 1000) << "frame " << i;
        EXPECT_EQ(m_pMgr->GetViewRect().top, 0) << "frame " << i;
    }
}

TEST_F(MapMgrTest, LargestMaskDarkensTheWholeScreenOfAnySize)
{
    // Not the 1024 x 600 the darkening once assumed.
    SetScreen(1280, 720);
    ASSERT_TRUE(Load(3072, 1536, RECT{0, 0, 1280, 720}));
    // A white item far larger than the screen, so that every pixel has a known colour before the
    // darkening.
    TestItem& cover = NewItem(100, RECT{-2000, -2000, 4000, 4000});
    ASSERT_TRUE(m_pMgr->AddItem(Tile(640, 352), &cover));

    // Only the addresses count: the manager tells the owners of a mask apart by pointer.
    int a = 0, b = 0;
    // What white darkened by each level looks like on this engine.
    auto expected = [&](int32_t lLevel) {
        IBitmap* pBitmap = g_pCanvasMgr->CreateIBitmap();
        pBitmap->Create(1, 1);
        ICanvas* pCanvas = g_pCanvasMgr->CreateICanvas();
        pCanvas->SetTarget(pBitmap);
        pCanvas->Fill(WHITE, nullptr);
        const RECT rc{0, 0, 1, 1};
        pCanvas->FillRect(&rc, 0, DRAW_MODE_BLEND, lLevel);
        const uint16_t w = pCanvas->GetPixel(0, 0);
        pCanvas->Release();
        pBitmap->Release();
        return w;
    };
    struct Step {
        const void* pOwner;
        int32_t lLevel;
        // The largest level of all owners is shown. When a goes to 90, b's 120 still wins; when b
        // gives 0, a's 90 comes through; and -1 withdraws the last one, which leaves 0.
        int32_t lShown;
    } steps[] = {{&a, 80, 80}, {&b, 120, 120}, {&a, 90, 120}, {&b, 0, 90}, {&a, -1, 0}};
    for (const Step& s : steps) {
        m_pMgr->SetScreenMask(s.pOwner, s.lLevel);
        EXPECT_EQ(m_pMgr->GetMaskLevel(), s.lShown);
        m_pMgr->Draw(m_pCanvas);
        const uint16_t w = s.lShown > 0 ? expected(s.lShown) : WHITE;
        EXPECT_EQ(m_pCanvas->GetPixel(10, 10), w) << "level " << s.lShown;
        // The last pixel of the screen lies outside 1024 x 600, so a darkening of a fixed size
        // would fail here.
        EXPECT_EQ(m_pCanvas->GetPixel(1279, 719), w) << "level " << s.lShown;
    }
    // Guards the test itself: if both levels gave the same colour, the pixel checks could not tell
    // them apart.
    EXPECT_NE(expected(80), expected(120));
    m_pMgr->RemoveItem(cover.GetTile(), &cover);
}

TEST_F(MapMgrTest, OverlayIsDrawnAtItsPointUntilTheUnsetPoint)
{
    ASSERT_TRUE(Load(3072, 1536));
    TestOverlay overlay;
    m_pMgr->SetOverlayObj(&overlay, 100, 50);
    m_pMgr->Draw(m_pCanvas);
    m_pMgr->SetOverlayObj(&overlay, 300, 400);
    m_pMgr->Draw(m_pCanvas);
    m_pMgr->SetOverlayObj(&overlay, 0, 0);
    m_pMgr->Draw(m_pCanvas);
    // Three frames were drawn but only two points noted: (0, 0) stands for no overlay, so the
    // third frame skipped it.
    ASSERT_EQ(overlay.m_points.size(), 2u);
    EXPECT_EQ(overlay.m_points[0], (POINT{100, 50}));
    EXPECT_EQ(overlay.m_points[1], (POINT{300, 400}));
    EXPECT_EQ(overlay.m_lFlags, DRAW_COLORKEY);
}

TEST_F(MapMgrTest, ItemsAreFiledByUnsignedLayerAndDrawnInTheirPasses)
{
    ASSERT_TRUE(Load(3072, 1536));
    enum { LOW, MIDDLE, TOP };
    struct Case {
        int32_t lLayer;
        int eList;
    } cases[] = {{0, LOW}, {9, LOW}, {10, MIDDLE}, {100, MIDDLE}, {99999, MIDDLE}, {100000, TOP}, {-1, TOP}};
    std::vector<TestItem*> items;
    LONG x = 96;
    for (const Case& c : cases) {
        TestItem& item = NewItem(c.lLayer);
        ASSERT_TRUE(m_pMgr->AddItem(Tile(x, 320), &item)) << c.lLayer;
        // The steps of 128 pixels keep all seven small items apart and inside the 1024-pixel view,
        // the last one at x 864.
        x += 128;
        items.push_back(&item);
        EXPECT_EQ(item.m_nEnters, 1);
        EXPECT_EQ(Contains(m_pMgr->GetLowList(), &item), c.eList == LOW) << c.lLayer;
        EXPECT_EQ(Contains(m_pMgr->GetMiddleList(), &item), c.eList == MIDDLE) << c.lLayer;
        EXPECT_EQ(Contains(m_pMgr->GetTopList(), &item), c.eList == TOP) << c.lLayer;
    }
    // Two frames tell an item that is drawn again each time from one that is drawn once and kept.
    for (int frame = 0; frame < 2; ++frame) {
        m_pMgr->Draw(m_pCanvas);
        m_pMgr->DrawTopLayer(m_pCanvas);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const TestItem& item = *items[i];
        const int32_t lLayer = cases[i].lLayer;
        switch (cases[i].eList) {
        case LOW:  // into the map canvas once: it does not scroll
            EXPECT_EQ(item.m_nDraws, 1) << lLayer;
            EXPECT_EQ(item.m_nOvers + item.m_nTops, 0) << lLayer;
            break;
        case MIDDLE:
            EXPECT_EQ(item.m_nDraws, 2) << lLayer;
            EXPECT_EQ(item.m_nOvers, 2) << lLayer;
            EXPECT_EQ(item.m_nTops, 2) << lLayer;
            break;
        case TOP:
            EXPECT_EQ(item.m_nDraws, 2) << lLayer;
            EXPECT_EQ(item.m_nOvers, 2) << lLayer;
            EXPECT_EQ(item.m_nTops, 0) << lLayer;
            break;
        }
        EXPECT_EQ(item.m_lFlags, DRAW_COLORKEY);
        // Holds for the low items as well: the view has not moved since the load, so a point on
        // the map canvas is the same point on screen.
        EXPECT_EQ(item.m_ptLast, m_pMgr->TileToScreen(item.GetTile())) << lLayer;
    }
    // A low item shows where it was drawn into the map canvas; a hidden middle item does not draw.
    const POINT ptLow = m_pMgr->TileToScreen(items[0]->GetTile());
    EXPECT_EQ(m_pCanvas->GetPixel(ptLow.x, ptLow.y), WHITE);
    items[3]->SetFlag(MAP_ITEM_FLAG_HIDDEN);
    m_pMgr->Draw(m_pCanvas);
    // Still the two draws of the loop above; the third frame passed the hidden item by.
    EXPECT_EQ(items[3]->m_nDraws, 2);

    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_TRUE(m_pMgr->RemoveItem(items[i]->GetTile(), items[i])) << cases[i].lLayer;
        EXPECT_EQ(items[i]->m_nLeaves, 1);
    }
    EXPECT_TRUE(m_pMgr->GetLowList().empty());
    EXPECT_TRUE(m_pMgr->GetMiddleList().empty());
    EXPECT_TRUE(m_pMgr->GetTopList().empty());
}

TEST_F(MapMgrTest, LowItemReachesTheScreenOnlyWhereTheViewScrolls)
{
    ASSERT_TRUE(Load(3072, 1536));
    // The first frame paints the whole map canvas. An item filed after it is missing from that
    // picture until its part is painted again.
    m_pMgr->Draw(m_pCanvas);
    // Around (512, 288) this covers the whole view, so any pixel repainted from now on turns
    // white.
    TestItem& low = NewItem(5, RECT{-600, -600, 600, 600});
    ASSERT_TRUE(m_pMgr->AddItem(Tile(512, 288), &low));
    m_pMgr->Draw(m_pCanvas);
    EXPECT_EQ(low.m_nDraws, 0);
    EXPECT_NE(m_pCanvas->GetPixel(512, 300), WHITE);
    m_pMgr->MoveView(10, 0);  // uncovers a 10-pixel strip at the right
    m_pMgr->Draw(m_pCanvas);
    // The view moved by 10, so only columns 1014 to 1023 were repainted. Column 1020 shows the
    // item, while column 512 still shows the old picture.
    EXPECT_EQ(m_pCanvas->GetPixel(1020, 300), WHITE);
    EXPECT_NE(m_pCanvas->GetPixel(512, 300), WHITE);
    // From 10 to 2010, which is short of the limit 3072 - 1024 = 2048, so the way back ends at 10
    // again.
    m_pMgr->MoveView(2000, 0);
    m_pMgr->Draw(m_pCanvas);
    m_pMgr->MoveView(-2000, 0);  // further than the screen: all of it is repainted
    m_pMgr->Draw(m_pCanvas);
    EXPECT_EQ(m_pCanvas->GetPixel(512, 300), WHITE);
    EXPECT_TRUE(m_pMgr->RemoveItem(low.GetTile(), &low));
}

TEST_F(MapMgrTest, MovesRefusedByTheMapAreLoggedAndLeaveTheItemInPlace)
{
    ASSERT_TRUE(Load(3072, 1536));
    TestItem& item = NewItem(100);
    const POINT ptHome = Tile(512, 320);
    ASSERT_TRUE(m_pMgr->AddItem(ptHome, &item));

    // Its own tile: nothing happens.
    EXPECT_TRUE(m_pMgr->MoveItem(ptHome, ptHome, &item));
    EXPECT_EQ(item.m_nEnters, 1);
    EXPECT_EQ(item.m_nLeaves, 0);

    const POINT ptNext = Tile(576, 320);
    EXPECT_TRUE(m_pMgr->MoveItem(ptHome, ptNext, &item));
    EXPECT_EQ(item.GetTile(), ptNext);
    EXPECT_TRUE(m_pMgr->GetTile(ptNext).Contains(&item));
    EXPECT_FALSE(m_pMgr->GetTile(ptHome).Contains(&item));
    EXPECT_TRUE(Contains(m_pMgr->GetMiddleList(), &item));
    // A move between two visible tiles is no leave and enter: the single enter is still that of
    // AddItem.
    EXPECT_EQ(item.m_nEnters + item.m_nLeaves, 1);

    const POINT ptOff{-500, -500};
    // The new tile is refused, and the item must end up where it was, both on its tile and in its
    // own location.
    EXPECT_FALSE(m_pMgr->MoveItem(ptNext, ptOff, &item));
    EXPECT_TRUE(m_log.HasError("CMapMgr::MoveItem m_pMap->AddItem false [-500,-500]"));
    EXPECT_TRUE(m_pMgr->GetTile(ptNext).Contains(&item));
    EXPECT_EQ(item.GetTile(), ptNext);

    TestItem& stranger = NewItem(100);
    // The stranger was never put on the map, so taking it off the source tile fails and the move
    // ends there.
    EXPECT_FALSE(m_pMgr->MoveItem(ptHome, ptNext, &stranger));
    EXPECT_TRUE(m_log.HasError("CMapMgr::MoveItem m_pMap->RemoveItem false"));
    EXPECT_FALSE(m_pMgr->RemoveItem(ptHome, &stranger));
    EXPECT_TRUE(m_log.HasError("m_pMap->RemoveItem false"));
    EXPECT_FALSE(m_pMgr->AddItem(ptOff, &stranger));
    EXPECT_TRUE(m_log.HasError("m_pMap->AddItem false [-500,-500]"));
    EXPECT_FALSE(m_pMgr->AddItem(ptHome, nullptr));

    EXPECT_TRUE(m_pMgr->RemoveItem(ptNext, &item));
}

TEST_F(MapMgrTest, PickTouchesEachThingUnderThePointOnce)
{
    ASSERT_TRUE(Load(3072, 1536));
    // Two things share five items. Two visible pickable items belong to the first; the second
    // thing's items are hidden, not pickable or too far away, so it must not be touched at all.
    TouchedThing thingA{1}, thingB{2};
    IMapItemThing* pA = &thingA;
    IMapItemThing* pB = &thingB;
    const POINT ptTile = Tile(512, 320);
    TestItem& first = NewItem(100, RECT{-20, -20, 20, 20});
    TestItem& second = NewItem(100, RECT{-20, -20, 20, 20});
    TestItem& hidden = NewItem(100, RECT{-20, -20, 20, 20});
    TestItem& plain = NewItem(100, RECT{-20, -20, 20, 20});
    TestItem& far = NewItem(100, RECT{-20, -20, 20, 20});
    for (TestItem* p : {&first, &second, &hidden, &far})
        p->SetFlag(MAP_ITEM_FLAG_PICKABLE);
    first.SetThing(pA);
    second.SetThing(pA);
    hidden.SetThing(pB);
    hidden.SetFlag(MAP_ITEM_FLAG_HIDDEN);
    plain.SetThing(pB);
    far.SetThing(pB);
    for (TestItem* p : {&first, &second, &hidden, &plain})
        ASSERT_TRUE(m_pMgr->AddItem(ptTile, p));
    ASSERT_TRUE(m_pMgr->AddItem(Tile(896, 320), &far));

    g_Touched.clear();
    const POINT pt = m_pMgr->TileToScreen(ptTile);
    m_pMgr->HitTestAtPoint(pt.x + 21, pt.y);  // the 6 x 6 rect still reaches the items
    // Both items of the thing are hit, yet it is touched once.
    EXPECT_EQ(g_Touched, std::vector<IMapItemThing*>{pA});
    g_Touched.clear();
    // The rect reaches 3 pixels to each side. At +21 it spans 18 to 24 and overlaps the items'
    // right edge at 20; at +24 it begins at 21 and misses.
    m_pMgr->HitTestAtPoint(pt.x + 24, pt.y);
    EXPECT_TRUE(g_Touched.empty());
    for (TestItem* p : {&first, &second, &hidden, &plain, &far})
        m_pMgr->RemoveItem(p->GetTile(), p);
}

// A touch that takes another touched thing away: that one is not touched after it, and the
// rest still are.
TEST_F(MapMgrTest, PickThatDeletesAnotherTouchedThingSkipsIt)
{
    ASSERT_TRUE(Load(3072, 1536));
    const POINT ptTile = Tile(512, 320);
    std::vector<int32_t> touched;
    // Made with new because a touch deletes one of them; the test deletes only the two that
    // remain.
    auto* pFirst = new OwningThing(*m_pMgr, 1, ptTile, touched);
    auto* pSecond = new OwningThing(*m_pMgr, 2, ptTile, touched);
    auto* pThird = new OwningThing(*m_pMgr, 3, ptTile, touched);
    ASSERT_EQ(m_pMgr->GetMiddleList().size(), 3u);
    // The outcome depends on this order: the first thing must be touched before the one it
    // deletes.
    ASSERT_EQ(m_pMgr->GetMiddleList()[0], &pFirst->m_item) << "touched in the order filed";
    pFirst->m_pVictim = pSecond;
    const POINT pt = m_pMgr->TileToScreen(ptTile);
    m_pMgr->HitTestAtPoint(pt.x, pt.y);
    // The second thing was under the point too, but it was gone when its turn came. The pick must
    // not use its pointer, nor stop before the third.
    EXPECT_EQ(touched, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(m_pMgr->GetMiddleList().size(), 2u);
    delete pFirst;
    delete pThird;
}

TEST_F(MapMgrTest, TileFlagsNeedAMapAndGoWithIt)
{
    const POINT ptTile{40, 40};
    EXPECT_FALSE(m_pMgr->AddTileFlag(ptTile, MAP_TILE_FLAG_BLOCKED)) << "nothing loaded";
    ASSERT_TRUE(Load(3072, 1536));
    const POINT ptNear = Tile(512, 320);
    ASSERT_TRUE(m_pMgr->AddTileFlag(ptNear, MAP_TILE_FLAG_SHIELD));
    EXPECT_TRUE(m_pMgr->GetTile(ptNear).TestFlag(MAP_TILE_FLAG_SHIELD));
    // The same map is loaded again, so the flag could only come back if the manager had kept it
    // through the unload.
    m_pMgr->UnloadMap();
    ASSERT_TRUE(Load(3072, 1536));
    EXPECT_FALSE(m_pMgr->GetTile(ptNear).TestFlag(MAP_TILE_FLAG_SHIELD));
    EXPECT_FALSE(m_pMgr->RemoveTileFlag(ptNear, MAP_TILE_FLAG_SHIELD)) << "the unload forgot it";
}

TEST_F(MapMgrTest, NewScreenSizeRemakesTheMapCanvasAndTheView)
{
    ASSERT_TRUE(Load(3072, 1536));
    m_pMgr->MoveView(3000, 0);  // at the right edge: a smaller view stays there
    m_pMgr->SetScreenSize(800, 480);
    EXPECT_EQ(g_GlobalSetting.m_lWidth, 800);
    ASSERT_NE(m_pMgr->GetMapCanvas(), nullptr);
    EXPECT_EQ(m_pMgr->GetMapCanvas()->GetWidth(), 800);
    EXPECT_EQ(m_pMgr->GetMapCanvas()->GetHeight(), 480);
    const RECT& rc = m_pMgr->GetViewRect();
    EXPECT_EQ(rc.right - rc.left, 800);
    EXPECT_EQ(rc.bottom - rc.top, 480);
    // The centre is kept as a value of its own, so a new size has to bring it back in line with
    // the view rect.
    EXPECT_EQ(m_pMgr->GetCentre(), (POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
    // The next frame repaints all of it: a low item anywhere on screen shows.
    TestItem& low = NewItem(5, RECT{-2000, -2000, 2000, 2000});
    ASSERT_TRUE(m_pMgr->AddItem(m_pMgr->ScreenToTile(POINT{400, 240}), &low));
    // The manager has its new size already; this makes the test's own canvas match it, which the
    // corner pixels below need.
    SetScreen(800, 480);
    m_pMgr->Draw(m_pCanvas);
    EXPECT_EQ(m_pCanvas->GetPixel(0, 0), WHITE);
    EXPECT_EQ(m_pCanvas->GetPixel(799, 479), WHITE);
    EXPECT_TRUE(m_pMgr->RemoveItem(low.GetTile(), &low));
}

TEST_F(MapMgrTest, ConversionsRoundTripAtTheMapEdges)
{
    const LONG W = 3072, H = 1536;
    ASSERT_TRUE(Load(W, H));
    struct View {
        const char* szName;
        LONG dx, dy;       // asked of MoveView from the top-left
        POINT ptOrigin;    // where the view ends up
    } views[] = {
        {"top-left", 0, 0, {0, 0}},
        {"past the bottom-right", 100000, 100000, {W - 1024, H - 600}},
        {"past the top-left again", -100000, -100000, {0, 0}},
    };
    const POINT worlds[] = {{0, 0}, {32, 16}, {W - 1, H - 1}, {W - 32, H - 16}, {0, H - 1}, {W - 1, 0}, {1500, 700}};
    for (const View& v : views) {
        // MoveView takes a distance and stops at the edge. The views follow one another: 100000
        // each way ends at (2048, 936), and the way back from there ends at the origin.
        m_pMgr->MoveView(v.dx, v.dy);
        EXPECT_EQ((POINT{m_pMgr->GetViewRect().left, m_pMgr->GetViewRect().top}), v.ptOrigin) << v.szName;
        EXPECT_EQ(m_pMgr->GetCentre(), (POINT{v.ptOrigin.x + 512, v.ptOrigin.y + 300})) << v.szName;
        for (const POINT& ptWorld : worlds) {
            const POINT ptTile = m_pMgr->WorldToTile(ptWorld);
            // A tile is a diamond of 64 x 32. A point is inside while |dx| * 16 + |dy| * 32 <=
            // 512, so the tips at (32, 0) and (0, 16) both give exactly 512.
            const POINT ptCentre = m_pMgr->TileToWorld(ptTile);
            // The centre of the diamond that holds the point, no further than half a tile.
            EXPECT_LE(std::abs(ptCentre.x - ptWorld.x) * 16 + std::abs(ptCentre.y - ptWorld.y) * 32, 32 * 16)
                << v.szName << " " << ptWorld.x << "," << ptWorld.y;
            // The centre must lie in its own tile, otherwise repeated conversions would drift from
            // tile to tile.
            EXPECT_EQ(m_pMgr->WorldToTile(ptCentre), ptTile);
            const POINT ptScreen = m_pMgr->WorldToScreen(ptWorld);
            EXPECT_EQ(ptScreen, (POINT{ptWorld.x - v.ptOrigin.x, ptWorld.y - v.ptOrigin.y}));
            EXPECT_EQ(m_pMgr->ScreenToWorld(ptScreen), ptWorld);
            EXPECT_EQ(m_pMgr->ScreenToTile(ptScreen), ptTile);
            EXPECT_EQ(m_pMgr->TileToScreen(ptTile), m_pMgr->WorldToScreen(ptCentre));
        }
    }
    EXPECT_EQ(m_pMgr->TileToWorld(m_pMgr->WorldToTile(POINT{32, 16})), (POINT{32, 16}));
    // The view is back at the origin, where screen and world points agree, and the new view from
    // (512, 300) to (1536, 900) fits the map without being clamped.
    m_pMgr->CenterViewAt(1024, 600);  // the screen point (1024, 600) comes to the centre
    EXPECT_EQ(m_pMgr->GetCentre(), (POINT{1024, 600}));
}

TEST_F(MapMgrTest, ViewFollowingAcrossBlocksKeepsRunTimeItems)
{
    // 12 x 12 blocks: the 5 x 5 windows have to move.
    ASSERT_TRUE(Load(12288, 6144));
    TestItem& near = NewItem(100);
    TestItem& low = NewItem(5);
    TestItem& gone = NewItem(100);
    // All three tiles lie in block (0, 0), x below 1024 and y below 512, so they leave and come
    // back together.
    const POINT ptNear = Tile(512, 320);
    const POINT ptLow = Tile(640, 320);
    const POINT ptGone = Tile(768, 320);
    ASSERT_TRUE(m_pMgr->AddItem(ptNear, &near));
    ASSERT_TRUE(m_pMgr->AddItem(ptLow, &low));
    ASSERT_TRUE(m_pMgr->AddItem(ptGone, &gone));

    // Walk the view right in half-block steps until block column 0 leaves the visible rect.
    for (int i = 0; i < 16 && m_pMgr->GetActiveWnd().GetVisibleRect().left == 0; ++i)
        m_pMgr->MoveView(512, 0);
    // The walk also ends after 16 steps, so that a window that never moves fails here and does not
    // hang the test.
    ASSERT_GT(m_pMgr->GetActiveWnd().GetVisibleRect().left, 0);
    // The block left the visible rect, which takes its items out of the draw lists and tells each
    // of them once.
    EXPECT_EQ(near.m_nLeaves, 1);
    EXPECT_EQ(low.m_nLeaves, 1);
    EXPECT_FALSE(Contains(m_pMgr->GetMiddleList(), &near));
    EXPECT_FALSE(Contains(m_pMgr->GetLowList(), &low));
    m_pMgr->Draw(m_pCanvas);
    EXPECT_EQ(near.m_nDraws, 0);

    // Far enough that the load window drops the block, then back.
    m_pMgr->MoveView(6000, 0);
    // The tile has gone with its block, while the item is kept aside until the block is loaded
    // again.
    EXPECT_FALSE(m_pMgr->GetTile(ptNear).Contains(&near));
    // Taken off while its block is away: it does not leave the viewport a second time.
    EXPECT_TRUE(m_pMgr->RemoveItem(ptGone, &gone));
    // It was told when its block left, so this removal takes it from the items kept aside without
    // telling it again.
    EXPECT_EQ(gone.m_nLeaves, 1);
    m_pMgr->MoveView(-100000, 0);
    EXPECT_EQ(m_pMgr->GetActiveWnd().GetVisibleRect().left, 0);
    // Once when added and once when its block came back. The removed item must not return with the
    // block, so its count stays at 1.
    EXPECT_EQ(near.m_nEnters, 2);
    EXPECT_EQ(low.m_nEnters, 2);
    EXPECT_EQ(gone.m_nEnters, 1);
    EXPECT_FALSE(Contains(m_pMgr->GetMiddleList(), &gone));
    EXPECT_TRUE(m_pMgr->GetTile(ptNear).Contains(&near));
    EXPECT_TRUE(m_pMgr->GetTile(ptLow).Contains(&low));
    EXPECT_TRUE(Contains(m_pMgr->GetMiddleList(), &near));
    EXPECT_TRUE(Contains(m_pMgr->GetLowList(), &low));
    m_pMgr->Draw(m_pCanvas);
    // Only this last frame counts: of the two frames in this test, the first was drawn while the
    // item was out of view.
    EXPECT_EQ(near.m_nDraws, 1);

    EXPECT_TRUE(m_pMgr->RemoveItem(ptNear, &near));
    EXPECT_TRUE(m_pMgr->RemoveItem(ptLow, &low));
}

// The sample map from the run folder's Area pack, with its decorations and ground, drawn at two
// views and saved for a person to look at.
// The tiles of a map file that hold at least one item.
std::set<std::pair<LONG, LONG>> DecoratedTiles(const std::vector<uint8_t>& map)
{
    std::set<std::pair<LONG, LONG>> tiles;
    SMapFileHeader header;
    SMapLayout layout;
    // The header has to be read before its layout is checked, and CheckMapLayout returns a true
    // value for a bad one. Either failure gives an empty set, which the caller asserts against.
    if (!ReadMapHeader(map, header) || CheckMapLayout(header, map.size(), layout))
        return tiles;
    for (int32_t b = 0; b < layout.lBlocks; ++b) {
        const POINT ptBlock = GetMapBlockOrigin(layout, b);
        int32_t lRows = 0, lSteps = 0;
        // The rows and steps are asked for block by block, and their product is the number of
        // tiles the parser is given for that block.
        GetMapBlockSize(layout, ptBlock.x, ptBlock.y, lRows, lSteps);
        uint32_t dwOffset = 0;
        std::vector<SMapTileData> data;
        if (!ReadMapBlockOffset(map, b, dwOffset) || !ParseMapBlock(map, dwOffset, lRows * lSteps, {}, data))
            continue;
        const POINT ptCorner = MapCornerTile(layout.lHeight, ptBlock.x, ptBlock.y);
        for (const SMapTileData& tile : data)
            if (!tile.items.empty()) {
                // A tile in the file carries only its step number within the block. The block's
                // corner tile and the steps in a row turn it into a tile of the map.
                const POINT pt = MapZigzagTile(ptCorner, lSteps, tile.lStep);
                tiles.insert({pt.x, pt.y});
            }
    }
    return tiles;
}

TEST(MapMgrSample, RendersTheSampleMapAtTwoViews)
{
    if (!test::SamplePacksMade())
        GTEST_SKIP() << "no sample packs in the run folder";
    test::TempDir dir;
    test::CaptureLog log;
    test::ManualClock clock(1000);
    Platform::SetHeadless(true);
    IKxEngine* pEngine = nullptr;
    ASSERT_TRUE(kx::CreateEngine(&pEngine, 0, (dir.Path() / "Log.txt").string().c_str(), 0));
    g_pLog = &log;
    g_pCanvasMgr = pEngine->CreateCanvasMgr();
    g_pTimeAxis = pEngine->CreateTimeAxis();
    g_pTimeAxisNormal = pEngine->CreateTimeAxis();
    g_pTimeAxis->OnCheck();
    g_pTimeAxisNormal->OnCheck();
    // The resources are loaded only if the packs opened. When either fails, the map is still
    // rendered but the checks on decorations are skipped.
    const bool bResources = test::OpenSamplePacks(pEngine) && g_ResLoader.LoadAllData();
    const int32_t lOldW = g_GlobalSetting.m_lWidth, lOldH = g_GlobalSetting.m_lHeight;
    g_GlobalSetting.m_lWidth = 1024;
    g_GlobalSetting.m_lHeight = 600;
    // A failed assertion leaves the lambda only, so the engine is still released below.
    IBitmap* pBitmap = g_pCanvasMgr->CreateIBitmap();
    ICanvas* pScreen = g_pCanvasMgr->CreateICanvas();
    [&] {
        ASSERT_TRUE(pBitmap->Create(1024, 600));
        pScreen->SetTarget(pBitmap);
        // Lives inside the lambda, so it is destroyed on every way out before the canvases and the
        // engine are released.
        CMapMgr mgr;
        SMapLoadInfo info{"Battle01.map", "Battle01.mai", 0, RECT{0, 0, 1024, 600}};
        ASSERT_TRUE(mgr.LoadMap(info));
        EXPECT_GE(mgr.GetMapWidth(), 4096);
        if (bResources) {
            const size_t nItems = mgr.GetLowList().size() + mgr.GetMiddleList().size() + mgr.GetTopList().size();
            EXPECT_GT(nItems, 0u) << "no decoration in the first view";
        }

        const std::string out = test::OutputFolder();
        std::vector<std::vector<uint16_t>> frames;
        const POINT views[] = {{0, 0}, {2600, 1200}};
        for (size_t v = 0; v < 2; ++v) {
            // MoveView takes a distance, so the present corner is subtracted to reach the wanted
            // one.
            mgr.MoveView(views[v].x - mgr.GetViewRect().left, views[v].y - mgr.GetViewRect().top);
            pScreen->Fill(0, nullptr);
            mgr.Draw(pScreen);
            mgr.DrawTopLayer(pScreen);
            char szName[64];
            std::snprintf(szName, sizeof(szName), "/MapMgr_Battle01_view%zu.bmp", v + 1);
            EXPECT_TRUE(pScreen->SaveToFile((out + szName).c_str()));
            std::vector<uint16_t> pixels;
            size_t nBlack = 0;
            // Every fourth pixel each way gives 256 * 150 = 38400 samples, of which fewer than
            // 3840 may be black.
            for (int y = 0; y < 600; y += 4)
                for (int x = 0; x < 1024; x += 4) {
                    pixels.push_back(pScreen->GetPixel(x, y));
                    nBlack += pixels.back() == 0;
                }
            EXPECT_LT(nBlack, pixels.size() / 10) << "view " << v + 1 << " is mostly blank";
            frames.push_back(std::move(pixels));
        }
        // Two equal frames would mean that the view did not move or that the second draw did not
        // repaint.
        EXPECT_NE(frames[0], frames[1]);

        // Every decorated tile of the file reaches the draw lists once the view passes over it.
        if (bResources) {
            const std::set<std::pair<LONG, LONG>> inFile =
                DecoratedTiles(test::ReadWhole(g_pFileSystem[FS_AREA], "Battle01.map"));
            ASSERT_FALSE(inFile.empty());
            std::set<std::pair<LONG, LONG>> seen;
            for (LONG y = 0; y < mgr.GetMapHeight(); y += 256)
                for (LONG x = 0; x < mgr.GetMapWidth(); x += 512) {
                    // The steps are half a block, smaller than the view in both directions, so no
                    // part of the map is passed over; near the far edges the view is clamped.
                    mgr.MoveView(x - mgr.GetViewRect().left, y - mgr.GetViewRect().top);
                    for (const auto* pList : {&mgr.GetLowList(), &mgr.GetMiddleList(), &mgr.GetTopList()})
                        for (const CMapItem* pItem : *pList)
                            seen.insert({pItem->GetTile().x, pItem->GetTile().y});
                }
            // Compared both ways: a decorated tile that never showed fails, and so does a listed
            // item on a tile that the file leaves empty.
            EXPECT_EQ(seen, inFile);
        }
        mgr.UnloadMap();
    }();
    pScreen->Release();
    pBitmap->Release();
    // The resources, like the two canvas objects above, are given back while the engine still
    // exists.
    g_ResLoader.ReleaseAllData();
    g_GlobalSetting.m_lWidth = lOldW;
    g_GlobalSetting.m_lHeight = lOldH;
    for (IFileSystem*& pFs : g_pFileSystem)
        pFs = nullptr;  // the engine's own
    pEngine->Release();
    ClearEngineGlobals();
    Platform::Reset();
}

constexpr uint16_t GRID_GREEN = 0x07E0;
constexpr uint16_t GRID_BLUE = 0x001F;
// The ground's grid takes no colour argument, so this has to equal the one it draws with.
constexpr uint16_t GRID_YELLOW = 0xFFE0;

int CountOtherThan(ICanvas* pCanvas, uint16_t wColor)
{
    int n = 0;
    for (int y = 0; y < pCanvas->GetHeight(); ++y)
        for (int x = 0; x < pCanvas->GetWidth(); ++x)
            n += pCanvas->GetPixel(x, y) != wColor;
    return n;
}

TEST_F(MapMgrTest, DebugGridMarksEveryBlockCornerOverTheView)
{
    ASSERT_TRUE(Load(3072, 1536, RECT{1000, 500, 2024, 1100}));
    ASSERT_EQ(ViewLeft(), 1000);
    ASSERT_EQ(m_pMgr->GetViewRect().top, 500);
    m_pCanvas->Fill(BACK, nullptr);
    m_pMgr->DrawDebugGrid(m_pCanvas, 1024, 512, GRID_GREEN, GRID_BLUE);

    // Block column 1 begins at world x 1024 (screen 24), rows 1 and 2 at y 512 and 1024.
    EXPECT_EQ(m_pCanvas->GetPixel(24, 300), GRID_GREEN);
    EXPECT_EQ(m_pCanvas->GetPixel(24, 599), GRID_GREEN);
    // The pixels to both sides stay untouched: a grid line is exactly one pixel wide.
    EXPECT_EQ(m_pCanvas->GetPixel(23, 300), BACK);
    EXPECT_EQ(m_pCanvas->GetPixel(25, 300), BACK);
    EXPECT_EQ(m_pCanvas->GetPixel(600, 12), GRID_GREEN);
    EXPECT_EQ(m_pCanvas->GetPixel(1023, 524), GRID_GREEN);
    EXPECT_EQ(m_pCanvas->GetPixel(600, 11), BACK);
    EXPECT_EQ(m_pCanvas->GetPixel(600, 13), BACK);
    EXPECT_EQ(m_pCanvas->GetPixel(0, 0), BACK);

    // Each crossing: a 50 x 12 box of the line colour at alpha 150 with the block's column
    // and row written 2 pixels in, compared with the same drawn on a canvas of its own.
    const struct {
        LONG x, y;
        const char* szLabel;
    } boxes[] = {{24, 12, "1,1"}, {24, 524, "1,2"}};
    IBitmap* pBitmap = g_pCanvasMgr->CreateIBitmap();
    ASSERT_TRUE(pBitmap->Create(50, 12));
    ICanvas* pBox = g_pCanvasMgr->CreateICanvas();
    pBox->SetTarget(pBitmap);
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.szLabel);
        pBox->Fill(BACK, nullptr);
        const RECT rc{0, 0, 50, 12};
        pBox->FillRect(&rc, GRID_GREEN, DRAW_MODE_BLEND, 150);
        // The last pixel of the box lies clear of the label. It has to be a mix, neither the
        // background nor the plain line colour, or the blend did nothing.
        const uint16_t wBoxed = pBox->GetPixel(49, 11);
        EXPECT_NE(wBoxed, BACK);
        EXPECT_NE(wBoxed, GRID_GREEN);
        pBox->DrawText(2, 2, b.szLabel, GRID_BLUE);
        int nText = 0, nDiffer = 0;
        // Row 0 and column 0 lie over the grid lines themselves.
        for (int y = 1; y < 12; ++y)
            for (int x = 1; x < 50; ++x) {
                const uint16_t w = m_pCanvas->GetPixel(b.x + x, b.y + y);
                nText += w == GRID_BLUE;
                nDiffer += w != pBox->GetPixel(x, y);
            }
        // Equal boxes alone could both lack their text, so some label pixels must really be on the
        // screen.
        EXPECT_GT(nText, 4);
        EXPECT_EQ(nDiffer, 0);
        // The first column to the right of the 50-pixel box.
        EXPECT_EQ(m_pCanvas->GetPixel(b.x + 50, b.y + 5), BACK);
    }
    pBox->Release();
    pBitmap->Release();

    // The settings switch puts both grids over a drawn frame.
    const int32_t bOld = g_GlobalSetting.m_bShowMapGrid;
    for (int32_t bOn : {0, 1}) {
        g_GlobalSetting.m_bShowMapGrid = bOn;
        m_pMgr->Draw(m_pCanvas);
        // Checked off and then on over the same view, so the green can only come from the switch.
        EXPECT_EQ(m_pCanvas->GetPixel(24, 300) == GRID_GREEN, bOn == 1);
    }
    // The settings are global and outlive this test.
    g_GlobalSetting.m_bShowMapGrid = bOld;
}

TEST_F(MapMgrTest, DebugGridDrawsAtMostOneHundredLinesAndNothingForSizesBelowOne)
{
    ASSERT_TRUE(Load(3072, 1536, RECT{1000, 500, 2024, 1100}));
    const struct {
        const char* szWhat;
        int32_t lWidth, lHeight;
        POINT ptLast, ptNone;  // the last line drawn and where the next would be
    } lines[] = {
        {"columns", 1, 1000000, {99, 300}, {100, 300}},
        {"rows", 1000000, 1, {600, 99}, {600, 100}},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.szWhat);
        m_pCanvas->Fill(BACK, nullptr);
        // The view begins at (1000, 500). With a width of 1 each column is a line, so the first
        // hundred fill screen x 0 to 99. The other size, 1000000, has no line inside the view.
        m_pMgr->DrawDebugGrid(m_pCanvas, c.lWidth, c.lHeight, GRID_GREEN, GRID_BLUE);
        EXPECT_EQ(m_pCanvas->GetPixel(0, 0), GRID_GREEN);
        EXPECT_EQ(m_pCanvas->GetPixel(c.ptLast.x, c.ptLast.y), GRID_GREEN);
        EXPECT_EQ(m_pCanvas->GetPixel(c.ptNone.x, c.ptNone.y), BACK);
        // Counts the whole canvas: 100 full columns of 600 pixels, or 100 full rows of 1024, and
        // nothing besides them.
        EXPECT_EQ(CountOtherThan(m_pCanvas, BACK), 100 * (c.lWidth == 1 ? 600 : 1024));
    }
    const struct {
        // One bad size is enough to draw nothing, even when the other is good. The last pair is
        // valid, but its lines fall outside the view; with INT32_MIN it also covers the ends of
        // the integer range.
        int32_t lWidth, lHeight;
    } empty[] = {{0, 512}, {1024, 0}, {-1024, -512}, {INT32_MIN, 1}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : empty) {
        SCOPED_TRACE(testing::Message() << c.lWidth << " x " << c.lHeight);
        m_pCanvas->Fill(BACK, nullptr);
        m_pMgr->DrawDebugGrid(m_pCanvas, c.lWidth, c.lHeight, GRID_GREEN, GRID_BLUE);
        EXPECT_EQ(CountOtherThan(m_pCanvas, BACK), 0);
    }
}

// The tile diamonds' edges y = +-x / 2 + 16 + 32k, checked down columns across the whole view,
// at the start of a map and at the far end of a wide one.
TEST_F(MapMgrTest, GroundGridOutlinesTheTileDiamondsAcrossTheView)
{
    // The last view is the bottom right corner of its map: 40960 - 1024 = 39936 and 1024 - 600 =
    // 424. Far from the origin, an error in the slope would add up to a visible shift.
    const struct {
        int32_t lMapW, lMapH;
        RECT rcView;
    } cases[] = {
        {3072, 1536, {1000, 500, 2024, 1100}},
        {3072, 1536, {0, 0, 1024, 600}},
        {40960, 1024, {39936, 424, 40960, 1024}},
    };
    // Integer division in C++ cuts towards zero, which is wrong for the negative values of falling
    // edges. This rounds down: -1 / 64 gives -((1 + 63) / 64) = -1.
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "view at " << c.rcView.left << "," << c.rcView.top);
        ASSERT_TRUE(Load(c.lMapW, c.lMapH, c.rcView));
        const RECT rc = m_pMgr->GetViewRect();
        ASSERT_EQ(rc.left, c.rcView.left);
        ASSERT_EQ(rc.top, c.rcView.top);
        m_pCanvas->Fill(BACK, nullptr);
        m_pMgr->GetGround().DrawDebugGrid(m_pCanvas);

        int nChecked = 0, nMissing = 0;
        // Takes in both outermost columns and their neighbours, where a line that starts late or
        // stops early would show.
        for (LONG sx : {0, 1, 333, 700, 1022, 1023}) {
            const int64_t x = rc.left + sx;
            for (int s : {1, -1}) {
                // 2y = s x + 32 + 64k; a drawn line may round half a pixel either way.
                for (int64_t k = floorDiv(2 * rc.top - s * x - 32, 64) - 1;; ++k) {
                    // With the view at (1000, 500), column 0 and s = 1, k starts at -2. It gives
                    // screen y -48, then -16, then 16, the first one checked; from there a line
                    // follows every 32 pixels.
                    const int64_t y = floorDiv(s * x + 32 + 64 * k, 2) - rc.top;
                    // Together with the test below this keeps y between 1 and 598, so that the
                    // rows above and below it are still on the canvas.
                    if (y >= 599)
                        break;
                    if (y < 1)
                        continue;
                    bool bFound = false;
                    for (int64_t d = -1; d <= 1; ++d)
                        bFound |= m_pCanvas->GetPixel(sx, static_cast<int>(y + d)) == GRID_YELLOW;
                    ++nChecked;
                    nMissing += !bFound;
                }
            }
        }
        // Each slope crosses a column every 32 pixels, at least 18 times in 598 rows, so six
        // columns and two slopes give 216 or more. Fewer would mean that the loop skipped its
        // work.
        EXPECT_GT(nChecked, 200);
        EXPECT_EQ(nMissing, 0);
        // Tile centres lie 16 pixels from every edge.
        const POINT centres[] = {m_pMgr->TileToWorld(Tile(rc.left + 40, rc.top + 40)),
                                 m_pMgr->TileToWorld(Tile(rc.right - 40, rc.bottom - 40))};
        // The points were taken 40 pixels in from two opposite corners. A tile's centre is at most
        // 32 pixels across and 16 down from any of its points, so both lie inside the view.
        for (const POINT& pt : centres)
            EXPECT_EQ(m_pCanvas->GetPixel(pt.x - rc.left, pt.y - rc.top), BACK) << pt.x << "," << pt.y;
    }
}

}  // namespace
