// The tile module on Battle02 (base (100, 50)) in the headless world: the lines, placement cells
// and hero tiles worked out from the base, the cell under the mouse on either side of a cell's
// border, and what is drawn over the field: outlines whose dashes march, the line highlight
// that brightens and dims, and only when a hero is dragged or the battle is on.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/CursorItem.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "map/MapMgr.h"
#include "platform/win/WinPlatform.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrTile.h"
#include "scene/SceneWndHost.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WorldKit.h"

namespace {

constexpr uint16_t YELLOW = 0xFFE0;

// The windows as a test wants them: what the cursor carries, a control under the mouse.
class TestWndHost : public ISceneWndHost {
public:
    int32_t GetCursorItemType() override { return m_lCursorItem; }
    bool HasHoverCtrl() override { return m_bHover; }
    int32_t m_lCursorItem = CURSOR_ITEM_NONE;
    bool m_bHover = false;
};

constexpr int32_t BATTLE02_SCENE = 104;  // base (100, 50)

class SceneTileTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (!m_bReady || IsSkipped())
            return;
        m_pOldHost = g_pSceneWndHost;
        g_pSceneWndHost = &m_host;
        m_ptOldCursor = g_GlobalSetting.m_ptCursor;
        ASSERT_TRUE(g_pSceneMgr->LoadScene(BATTLE02_SCENE));
        CentreOn(g_pSceneMgr->GetSceneInfo().m_ptBase);
        ASSERT_TRUE(g_pSceneMgrTile->Init());  // the timers, on this world's normal axis
        ASSERT_NO_FATAL_FAILURE(m_screen.Start());
        Clear();
    }
    void TearDown() override
    {
        if (m_bReady && m_pOldHost) {
            m_screen.Stop();
            g_pSceneWndHost = m_pOldHost;
            g_GlobalSetting.m_ptCursor = m_ptOldCursor;
        }
        WorldTest::TearDown();
    }

    static void CentreOn(const POINT& ptTile)
    {
        const POINT pt = g_pMapMgr->TileToScreen(ptTile);
        g_pMapMgr->CenterViewAt(pt.x, pt.y);
    }
    static POINT Screen(const POINT& ptTile) { return g_pMapMgr->TileToScreen(ptTile); }
    static void MouseAt(const POINT& ptScreen) { g_GlobalSetting.m_ptCursor = ptScreen; }
    void Clear() { m_screen.Get()->Fill(0, nullptr); }
    void Draw()
    {
        Clear();
        g_pSceneMgr->DrawTile(m_screen.Get());
    }
    uint16_t Pixel(const POINT& pt) const { return m_screen.Get()->GetPixel(pt.x, pt.y); }
    // The yellow pixels within a box about a point.
    std::set<std::pair<int, int>> YellowAbout(const POINT& pt, int nHalfW, int nHalfH) const
    {
        std::set<std::pair<int, int>> out;
        for (int y = pt.y - nHalfH; y <= pt.y + nHalfH; ++y)
            for (int x = pt.x - nHalfW; x <= pt.x + nHalfW; ++x)
                if (m_screen.Get()->GetPixel(x, y) == YELLOW)
                    out.insert({x, y});
        return out;
    }
    bool AnyDrawn() const
    {
        for (int y = 0; y < test::world_kit::SCREEN_H; ++y)
            for (int x = 0; x < test::world_kit::SCREEN_W; ++x)
                if (m_screen.Get()->GetPixel(x, y) != 0)
                    return true;
        return false;
    }

    TestWndHost m_host;
    ISceneWndHost* m_pOldHost = nullptr;
    POINT m_ptOldCursor{};
    test::BattleScreen m_screen;
};

// A middle cell of Battle02 and a tile of its line well away from its outline.
constexpr POINT CELL{99, 50};
constexpr POINT ALONG_LINE{106, 50};

TEST_F(SceneTileTest, TheTilesOfALevelComeFromItsBase)
{
    for (int32_t i = 0; i < BATTLE_LINE_NUM; ++i) {
        POINT pt{};
        ASSERT_TRUE(g_pSceneMgr->GetLineTile(i, pt));
        EXPECT_EQ(pt.x, 91) << i;
        EXPECT_EQ(pt.y, 46 + 2 * i) << i;
    }
    const std::vector<POINT>& cells = g_pSceneMgr->GetPlaceTiles();
    ASSERT_EQ(cells.size(), 45u);
    const struct {
        size_t nIndex;
        POINT pt;
    } someCells[] = {{0, {93, 46}}, {8, {109, 46}}, {9, {93, 48}}, {22, {101, 50}}, {44, {109, 54}}};
    for (const auto& c : someCells) {
        EXPECT_EQ(cells[c.nIndex].x, c.pt.x) << c.nIndex;
        EXPECT_EQ(cells[c.nIndex].y, c.pt.y) << c.nIndex;
    }
    const POINT heroTiles[] = {{100, 41}, {102, 39}, {100, 39}, {102, 41}, {98, 41},  {102, 37}, {96, 41},
                               {98, 39},  {100, 37}, {102, 35}, {104, 41}, {104, 39}, {104, 37}, {94, 41},
                               {96, 39},  {98, 37},  {100, 35}, {106, 41}, {106, 39}, {108, 41}};
    const std::vector<POINT>& got = g_pSceneMgrTile->GetHeroTiles();
    ASSERT_EQ(got.size(), std::size(heroTiles));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, heroTiles[i].x) << i;
        EXPECT_EQ(got[i].y, heroTiles[i].y) << i;
    }
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);

    g_pSceneMgr->Release();
    POINT pt{-1, -1};
    EXPECT_FALSE(g_pSceneMgr->GetLineTile(0, pt));
    EXPECT_TRUE(g_pSceneMgr->GetPlaceTiles().empty());
    EXPECT_FALSE(g_pSceneMgr->GetFreeHeroTile(pt));
}

TEST_F(SceneTileTest, AFreeHeroTileIsOneNoMonsterHolds)
{
    const std::vector<POINT>& tiles = g_pSceneMgrTile->GetHeroTiles();
    std::vector<int32_t> holders;
    for (const POINT& pt : tiles) {
        test::STestThingRecord rec;
        rec.ptTile = pt;
        holders.push_back(NewCreature(ThingKind::Monster, rec)->GetUID());
    }
    POINT pt{};
    EXPECT_FALSE(g_pSceneMgr->GetFreeHeroTile(pt));
    EXPECT_FALSE(g_pSceneMgr->GetRandFreeHeroTile(pt));

    // Two given back: the first free is the earlier, the random one either.
    IMapThing::Destroy(Thing(holders[12]));
    IMapThing::Destroy(Thing(holders[5]));
    ASSERT_TRUE(g_pSceneMgr->GetFreeHeroTile(pt));
    EXPECT_EQ(pt.x, tiles[5].x);
    EXPECT_EQ(pt.y, tiles[5].y);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(g_pSceneMgr->GetRandFreeHeroTile(pt));
        EXPECT_TRUE((pt.x == tiles[5].x && pt.y == tiles[5].y) || (pt.x == tiles[12].x && pt.y == tiles[12].y));
    }
    for (int32_t lUID : holders)
        IMapThing::Destroy(Thing(lUID));
}

TEST_F(SceneTileTest, TilesOffTheMapAreLeftOutAndALineStartOffItFailsTheLoad)
{
    // Near the map's lower corner the hero tiles above the base fall off it; the field stays on.
    // The module hears the changed record itself: a load failing on it would end the program.
    SceneInfo info = g_pSceneMgr->GetSceneInfo();
    info.m_ptBase = POINT{132, 50};
    info.m_rcBattle = RECT{123, 46, 141, 54};
    m_scenes.Get()->PutScene(info);
    m_log.errors.clear();
    ASSERT_TRUE(g_pSceneMgrTile->OnLoadScene());
    const std::vector<POINT>& tiles = g_pSceneMgrTile->GetHeroTiles();
    EXPECT_EQ(tiles.size(), 12u);
    for (const POINT& pt : tiles)
        EXPECT_TRUE(g_pMapMgr->IsTileOnMap(pt)) << pt.x << "," << pt.y;
    EXPECT_EQ(g_pSceneMgr->GetPlaceTiles().size(), 45u);
    ASSERT_EQ(m_log.errors.size(), 8u);
    EXPECT_EQ(m_log.errors[0], "CSceneMgrTile::OnLoadScene, hero tile (134, 37) is off the map Battle02.map!");

    // Near the left corner a line's start is off the map: no level can be played there.
    info.m_ptBase = POINT{60, 47};
    info.m_rcBattle = RECT{51, 43, 69, 51};
    m_scenes.Get()->PutScene(info);
    EXPECT_FALSE(g_pSceneMgrTile->OnLoadScene());
    POINT pt{};
    EXPECT_FALSE(g_pSceneMgr->GetLineTile(0, pt));
}

TEST_F(SceneTileTest, AMapThatDoesNotLoadLeavesNoSceneAndNoTiles)
{
    SceneInfo info = g_pSceneMgr->GetSceneInfo();
    info.m_lId = 9104;
    std::snprintf(info.m_szMapFile, sizeof(info.m_szMapFile), "Nowhere.map");
    m_scenes.Get()->PutScene(info);
    m_log.errors.clear();
    EXPECT_FALSE(g_pSceneMgr->LoadScene(info.m_lId));
    EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
    ASSERT_FALSE(m_log.errors.empty());
    EXPECT_EQ(m_log.errors.back(), "CSceneMgr::LoadScene false, LoadMap Nowhere.map!");
    POINT pt{};
    EXPECT_FALSE(g_pSceneMgr->GetLineTile(0, pt));
}

TEST_F(SceneTileTest, TheCursorCellIsTheDiamondAboutTheCellsTile)
{
    // A cell is a diamond of two tiles each way about its tile; past a border the mouse is in a
    // neighbour's, in each of the four quarters.
    const struct Case {
        const char* szWhat;
        POINT ptBy;    // from the cell's tile's screen point
        POINT ptCell;  // the cell found, as a step from CELL
    } cases[] = {
        {"on its point", {0, 0}, {0, 0}},
        {"inside the left corner", {-50, 0}, {0, 0}},
        {"past the left corner", {-78, 0}, {-2, -2}},
        {"inside the right corner", {50, 0}, {0, 0}},
        {"past the right corner", {78, 0}, {2, 2}},
        {"inside the top corner", {0, -26}, {0, 0}},
        {"past the top corner", {0, -38}, {-2, 2}},
        {"inside the bottom corner", {0, 26}, {0, 0}},
        {"past the bottom corner", {0, 38}, {2, -2}},
        {"inside the lower right edge", {30, 13}, {0, 0}},
        {"past the lower right edge", {34, 19}, {2, 0}},
        {"inside the upper left edge", {-30, -13}, {0, 0}},
        {"past the upper left edge", {-34, -19}, {-2, 0}},
        {"inside the lower left edge", {-30, 13}, {0, 0}},
        {"past the lower left edge", {-34, 19}, {0, -2}},
        {"inside the upper right edge", {30, -13}, {0, 0}},
        {"past the upper right edge", {34, -19}, {0, 2}},
    };
    const POINT ptCell = Screen(CELL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        MouseAt(POINT{ptCell.x + c.ptBy.x, ptCell.y + c.ptBy.y});
        POINT pt{};
        ASSERT_TRUE(g_pSceneMgr->GetCursorCell(pt));
        EXPECT_EQ(pt.x, CELL.x + c.ptCell.x);
        EXPECT_EQ(pt.y, CELL.y + c.ptCell.y);
    }
    // Left of the first column there is no cell.
    MouseAt(Screen(POINT{89, 50}));
    POINT pt{};
    EXPECT_FALSE(g_pSceneMgr->GetCursorCell(pt));
}

TEST_F(SceneTileTest, NothingIsDrawnOutsideTheBattleWithoutADrag)
{
    MouseAt(Screen(CELL));
    const struct Case {
        const char* szWhat;
        ScenePhase ePhase;
        bool bHover;
        bool bDrawn;
    } cases[] = {
        {"the title", ScenePhase::TitleMenu, false, false},
        {"at the base", ScenePhase::AtBase, false, false},
        {"won", ScenePhase::BattleWon, false, false},
        {"the battle", ScenePhase::Battle, false, true},
        {"the battle under a control", ScenePhase::Battle, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_GlobalSetting.SetScenePhase(c.ePhase);
        m_host.m_bHover = c.bHover;
        Draw();
        EXPECT_EQ(AnyDrawn(), c.bDrawn);
    }
}

TEST_F(SceneTileTest, TheCellOutlinesDashesMarchEvery150ms)
{
    g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
    const POINT ptCell = Screen(CELL);
    MouseAt(ptCell);
    Draw();
    const auto first = YellowAbout(ptCell, 57, 29);
    EXPECT_GT(first.size(), 100u);
    EXPECT_TRUE(YellowAbout(ptCell, 20, 10).empty()) << "only the outline";
    EXPECT_EQ(Pixel(Screen(ALONG_LINE)), 0) << "no hero on the cell, no highlight";

    Tick(CSceneMgrTile::DASH_MS);
    Draw();
    const auto second = YellowAbout(ptCell, 57, 29);
    EXPECT_NE(second, first);
    // Eleven phases, 10 down to 0, and round again.
    Tick(CSceneMgrTile::DASH_MS * 10);
    Draw();
    EXPECT_EQ(YellowAbout(ptCell, 57, 29), first);
}

TEST_F(SceneTileTest, TheHighlightShowsForAHeroOrWithAltForAGateAndBreathes)
{
    g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
    MouseAt(Screen(CELL));
    const POINT ptBand = Screen(ALONG_LINE);

    test::STestThingRecord rec;
    rec.ptTile = CELL;
    const int32_t lHero = NewCreature(ThingKind::Actor, rec)->GetUID();
    Draw();
    const uint16_t wDim = Pixel(ptBand);
    EXPECT_NE(wDim, 0) << "a hero on the cell lights its line";
    // Alpha climbs 5 every 25 ms from 70 to 130, falls back to 70 and starts again.
    const struct {
        int nTicks;
        int32_t lAlpha;
    } steps[] = {{12, 130}, {11, 185}, {1, 70}};
    uint16_t wBright = 0;
    for (const auto& s : steps) {
        Tick(CSceneMgrTile::ALPHA_MS * static_cast<uint32_t>(s.nTicks));
        EXPECT_EQ(g_pSceneMgrTile->GetAlpha(), s.lAlpha);
        Draw();
        if (s.lAlpha == 130)
            wBright = Pixel(ptBand);
    }
    EXPECT_GT(wBright & 0x1F, wDim & 0x1F) << "brighter at the top of the breath";
    EXPECT_GT(wBright >> 11, wDim >> 11);
    EXPECT_EQ(Pixel(ptBand), wDim) << "and as dim as at first at its end";
    IMapThing::Destroy(Thing(lHero));

    // With Alt the line's gate decides, not a hero.
    Platform::SetKeyDown(VK_MENU, true);
    Draw();
    EXPECT_EQ(Pixel(ptBand), 0) << "no gate on the line";
    rec.ptTile = POINT{g_pSceneMgr->GetSceneInfo().m_lBaseColumn, CELL.y};
    rec.lMonsterId = 99;
    const int32_t lGate = NewCreature(ThingKind::Monster, rec)->GetUID();
    Draw();
    EXPECT_NE(Pixel(ptBand), 0) << "the gate's line lights";
    rec.ptTile = CELL;
    const int32_t lHeroAgain = NewCreature(ThingKind::Actor, rec)->GetUID();
    IMapThing::Destroy(Thing(lGate));
    Draw();
    EXPECT_EQ(Pixel(ptBand), 0) << "with Alt a hero does not light it";
    Platform::SetKeyDown(VK_MENU, false);
    IMapThing::Destroy(Thing(lHeroAgain));
}

TEST_F(SceneTileTest, ADraggedHeroShowsEveryCellOnBattle01)
{
    ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
    CentreOn(g_pSceneMgr->GetSceneInfo().m_ptBase);
    m_host.m_lCursorItem = CURSOR_ITEM_HERO;
    const std::vector<POINT>& cells = g_pSceneMgr->GetPlaceTiles();
    ASSERT_EQ(cells.size(), 45u);
    MouseAt(Screen(cells[22]));
    g_GlobalSetting.SetScenePhase(ScenePhase::AtBase);  // a drag shows them in any phase
    Draw();
    EXPECT_TRUE(m_screen.Get()->SaveToFile((std::string(test::OutputFolder()) + "/cells_drag.bmp").c_str()));
    // Every outline has its top edge, which no neighbour's outline shares.
    for (const POINT& c : cells) {
        const POINT pt = Screen(c);
        EXPECT_FALSE(YellowAbout(POINT{pt.x, pt.y - 28}, 5, 1).empty()) << c.x << "," << c.y;
    }
    POINT ptLine{};
    ASSERT_TRUE(g_pSceneMgr->GetLineTile(2, ptLine));
    EXPECT_NE(Pixel(Screen(POINT{ptLine.x + 12, ptLine.y})), 0) << "the cursor cell's line is lit";
    EXPECT_EQ(Pixel(Screen(POINT{ptLine.x + 12, ptLine.y - 2})), 0) << "the line above is not";
}

}  // namespace
