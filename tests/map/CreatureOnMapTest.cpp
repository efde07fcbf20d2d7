// The sample hero and monster as creature views on the sample map: placed near the base tile,
// driven by the view commands the game logic sends (face, walk, stop on a tile, attack, hurt
// flash), drawn through the map manager and saved as screenshots for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/ActionId.h"
#include "display/CreatureView.h"
#include "display/ResLoader.h"
#include "display/ViewProxy.h"
#include "display/ViewSkillHost.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CreatureViewKit.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEnv.h"
#include "tests/support/SamplePacks.h"

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr int32_t HERO_LOOK = 10669;
constexpr int32_t MONSTER_LOOK = 1981;
constexpr POINT BASE_TILE{96, 95};

// What the later hero and monster views draw, in short: every loaded part's current frame at
// the view's screen point, in part order, with the part's palette and alpha. Frames advance
// every 100 ms so walks and attacks play on the screenshots.
class MapFigure : public test::TestView {
public:
    static constexpr int32_t FRAME_MS = 100;

    MapFigure(int32_t lLookType, int32_t lCID) : TestView(lLookType, lCID)
    {
        AddViewTimer(TIMER_STATE, FRAME_MS, "MapFigure");
    }

    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override
    {
        const POINT pt = ScreenPoint(ptAnchor);
        DrawLookParts(pCanvas, pt, lFlags);
    }

    void OnTimer(int nTimerId) override
    {
        if (nTimerId == TIMER_STATE && m_Frame.lFrameCount > 0)
            m_Frame.lFrame = (m_Frame.lFrame + 1) % m_Frame.lFrameCount;
        TestView::OnTimer(nTimerId);
    }

    // The anchor's point on the canvas: the tile's point plus the walk's offset, raised by the height.
    POINT ScreenPoint(const POINT& ptTileOnScreen) const
    {
        return POINT{ptTileOnScreen.x + m_ptTileOffset.x,
                     ptTileOnScreen.y + m_ptTileOffset.y - m_lItemProp[ViewProp::Height]};
    }
};

// The skill side of an attack: every attack plays the looks' attack action once.
class AttackHost : public IViewSkillHost {
public:
    int32_t GetSkillParam(CSkill*, int32_t lParam, const SActHitData*) override
    {
        switch (lParam) {
        case SKILL_PARAM_VIEW_ACT_ID:
            return ToInt(ActionId::Attack);
        case SKILL_PARAM_ATTACK_NUM:
            return 1;
        default:
            return 0;
        }
    }
    const SActSkillData* GetViewActFrame(CSkill*) override { return nullptr; }
    bool Fire(CSkill*, SActAttackData*) override
    {
        ++m_nFires;
        return true;
    }
    int m_nFires = 0;
};

// Pixels of a box of the screen, row by row.
struct Box {
    RECT rc;
    std::vector<uint16_t> pixels;
};

// Brightness of a 565 pixel, the channels on one scale.
int Luma(uint16_t w)
{
    return ((w >> 11) & 31) * 2 + ((w >> 5) & 63) + (w & 31) * 2;
}

class CreatureOnMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::SamplePacksMade())
            GTEST_SKIP() << "no sample packs in the run folder";
        Platform::SetHeadless(true);
        ASSERT_TRUE(kx::CreateEngine(&m_pEngine, 0, (m_dir.Path() / "Log.txt").string().c_str(), 0));
        g_pLog = &m_log;
        g_pCanvasMgr = m_pEngine->CreateCanvasMgr();
        g_pTimeAxis = m_pEngine->CreateTimeAxis();
        g_pTimeAxisNormal = m_pEngine->CreateTimeAxis();
        ASSERT_NE(g_pTimeAxis, nullptr);
        g_pTimeAxis->OnCheck();
        g_pTimeAxisNormal->OnCheck();
        ASSERT_TRUE(test::OpenSamplePacks(m_pEngine));
        ASSERT_TRUE(g_ResLoader.LoadAllData());
        m_pOldSkillHost = g_pViewSkillHost;
        g_pViewSkillHost = &m_Skills;
        m_lOldW = g_GlobalSetting.m_lWidth;
        m_lOldH = g_GlobalSetting.m_lHeight;
        g_GlobalSetting.m_lWidth = SCREEN_W;
        g_GlobalSetting.m_lHeight = SCREEN_H;
        m_pScreenBitmap = g_pCanvasMgr->CreateIBitmap();
        ASSERT_TRUE(m_pScreenBitmap->Create(SCREEN_W, SCREEN_H));
        m_pScreen = g_pCanvasMgr->CreateICanvas();
        m_pScreen->SetTarget(m_pScreenBitmap);
        m_pMgr = std::make_unique<CMapMgr>();
        m_bReady = true;
    }

    void TearDown() override
    {
        if (!m_bReady && !m_pEngine)
            return;
        // Views first: they leave the map they stand on.
        ReleaseFigure(m_pHero);
        ReleaseFigure(m_pMonster);
        m_pMgr.reset();
        if (m_pScreen)
            m_pScreen->Release();
        if (m_pScreenBitmap)
            m_pScreenBitmap->Release();
        g_ResLoader.ReleaseAllData();
        g_pViewSkillHost = m_pOldSkillHost;
        if (m_bReady) {
            g_GlobalSetting.m_lWidth = m_lOldW;
            g_GlobalSetting.m_lHeight = m_lOldH;
        }
        for (IFileSystem*& pFs : g_pFileSystem)
            pFs = nullptr;  // the engine's own
        if (m_pEngine)
            m_pEngine->Release();
        ClearEngineGlobals();
        Platform::Reset();
    }

    static void ReleaseFigure(MapFigure*& pView)
    {
        if (pView)
            pView->Release();
        pView = nullptr;
    }

    // A view of the sample look with its parts and palette shifts, set through the view commands.
    MapFigure* NewFigure(int32_t lLook, int32_t lCID, const POINT& ptTile)
    {
        int32_t lType = -1;
        int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
        if (!g_ResLoader.GetLookType(lLook, &lType) || !g_ResLoader.GetLookParts(lLook, ids, alphas, shifts))
            return nullptr;
        MapFigure* pView = new MapFigure(lType, lCID);
        CViewProxy proxy(pView);
        for (int32_t i = 0; i < VIEW_PARTS; ++i) {
            proxy.SetDefaultBodyPart(i, ids[i]);
            proxy.SetBodyPartParam(i, shifts[i]);
        }
        if (!pView->AddToMap(ptTile)) {
            pView->Release();
            return nullptr;
        }
        return pView;
    }

    // Advances the clock in 5 ms ticks and draws a frame every 40 ms; stops early when asked.
    template <typename Stop>
    void Run(uint32_t uMs, Stop stop)
    {
        for (uint32_t t = 5; t <= uMs; t += 5) {
            m_clock.Advance(5);
            g_pTimeAxis->OnCheck();
            g_pTimeAxisNormal->OnCheck();
            if (t % 40 == 0)
                DrawFrame();
            if (stop())
                return;
        }
    }
    void Run(uint32_t uMs)
    {
        Run(uMs, [] { return false; });
    }

    void DrawFrame()
    {
        m_pScreen->Fill(0, nullptr);
        m_pMgr->Draw(m_pScreen);
        m_pMgr->DrawTopLayer(m_pScreen);
    }

    POINT ScreenPoint(const MapFigure& view) { return view.ScreenPoint(m_pMgr->TileToScreen(view.GetTile())); }

    // The box a figure stands in: its feet at the bottom middle.
    Box Grab(const POINT& pt)
    {
        Box box{RECT{pt.x - 48, pt.y - 112, pt.x + 48, pt.y + 16}, {}};
        for (LONG y = box.rc.top; y < box.rc.bottom; ++y)
            for (LONG x = box.rc.left; x < box.rc.right; ++x)
                box.pixels.push_back(m_pScreen->GetPixel(x, y));
        return box;
    }

    // Where the figures are drawn: each box against the same frame with the figures hidden.
    struct Shown {
        size_t nDiffer = 0;
        double dMeanX = 0.0, dMeanY = 0.0;  // of the differing pixels, from the figure's point
    };
    std::vector<Shown> CompareWithoutFigures(const std::vector<POINT>& points)
    {
        DrawFrame();
        std::vector<Box> with;
        for (const POINT& pt : points)
            with.push_back(Grab(pt));
        m_pHero->SetFlag(MAP_ITEM_FLAG_HIDDEN);
        m_pMonster->SetFlag(MAP_ITEM_FLAG_HIDDEN);
        DrawFrame();
        m_pHero->ClearFlag(MAP_ITEM_FLAG_HIDDEN);
        m_pMonster->ClearFlag(MAP_ITEM_FLAG_HIDDEN);
        std::vector<Shown> shown;
        for (size_t i = 0; i < points.size(); ++i) {
            const Box without = Grab(points[i]);
            Shown s;
            const LONG w = with[i].rc.right - with[i].rc.left;
            for (size_t p = 0; p < without.pixels.size(); ++p) {
                if (without.pixels[p] == with[i].pixels[p])
                    continue;
                ++s.nDiffer;
                s.dMeanX += static_cast<double>(with[i].rc.left + static_cast<LONG>(p) % w - points[i].x);
                s.dMeanY += static_cast<double>(with[i].rc.top + static_cast<LONG>(p) / w - points[i].y);
            }
            if (s.nDiffer) {
                s.dMeanX /= static_cast<double>(s.nDiffer);
                s.dMeanY /= static_cast<double>(s.nDiffer);
            }
            shown.push_back(s);
        }
        DrawFrame();  // the screen shows the figures again
        return shown;
    }

    void ExpectFiguresShown(const char* szWhen)
    {
        const std::vector<Shown> shown = CompareWithoutFigures({ScreenPoint(*m_pHero), ScreenPoint(*m_pMonster)});
        const char* szWho[] = {"hero", "monster"};
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(std::string(szWhen) + ", " + szWho[i]);
            EXPECT_GT(shown[i].nDiffer, 300u) << "the figure does not show at its point";
            // Standing on its point: centred over it, the body above the feet.
            EXPECT_LT(std::abs(shown[i].dMeanX), 20.0);
            EXPECT_LT(shown[i].dMeanY, 0.0);
            EXPECT_GT(shown[i].dMeanY, -90.0);
        }
    }

    void Save(const char* szName)
    {
        EXPECT_TRUE(m_pScreen->SaveToFile((std::string(test::OutputFolder()) + "/" + szName).c_str()));
    }

    test::ManualClock m_clock{1000};
    test::TempDir m_dir;
    test::CaptureLog m_log;
    IKxEngine* m_pEngine = nullptr;
    IBitmap* m_pScreenBitmap = nullptr;
    ICanvas* m_pScreen = nullptr;
    std::unique_ptr<CMapMgr> m_pMgr;
    AttackHost m_Skills;
    IViewSkillHost* m_pOldSkillHost = nullptr;
    int32_t m_lOldW = 0, m_lOldH = 0;
    bool m_bReady = false;
    MapFigure* m_pHero = nullptr;
    MapFigure* m_pMonster = nullptr;
};

TEST_F(CreatureOnMapTest, HeroWalksToTheMonsterAndBothAttackOnTheSampleMap)
{
    SMapLoadInfo info{"Battle01.map", "Battle01.mai", 0, RECT{0, 0, SCREEN_W, SCREEN_H}};
    ASSERT_TRUE(m_pMgr->LoadMap(info));
    const POINT ptBase = m_pMgr->TileToScreen(BASE_TILE);
    m_pMgr->CenterViewAt(ptBase.x, ptBase.y);
    const POINT ptBaseNow = m_pMgr->TileToScreen(BASE_TILE);
    ASSERT_EQ(ptBaseNow.x, SCREEN_W / 2);
    ASSERT_EQ(ptBaseNow.y, SCREEN_H / 2);

    // Six tiles apart along the screen's x, on either side of the base.
    const POINT ptBaseWorld = m_pMgr->TileToWorld(BASE_TILE);
    const POINT ptHeroTile = m_pMgr->WorldToTile(POINT{ptBaseWorld.x - 192, ptBaseWorld.y});
    const POINT ptMonsterTile = m_pMgr->WorldToTile(POINT{ptBaseWorld.x + 192, ptBaseWorld.y});
    // Where the hero stops: one tile short of the monster.
    const POINT ptStopTile = m_pMgr->WorldToTile(POINT{ptBaseWorld.x + 128, ptBaseWorld.y});
    m_pHero = NewFigure(HERO_LOOK, 5, ptHeroTile);
    m_pMonster = NewFigure(MONSTER_LOOK, 4, ptMonsterTile);
    ASSERT_NE(m_pHero, nullptr);
    ASSERT_NE(m_pMonster, nullptr);
    for (const auto& [pView, lLook] : {std::pair{m_pHero, HERO_LOOK}, std::pair{m_pMonster, MONSTER_LOOK}}) {
        int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
        ASSERT_TRUE(g_ResLoader.GetLookParts(lLook, ids, alphas, shifts));
        for (int32_t lPart = 0; lPart < VIEW_PARTS; ++lPart)
            if (ids[lPart] != 0) {
                ASSERT_NE(pView->GetLoadedPart(lPart), nullptr) << "part " << lPart << " of CID " << pView->GetCID();
            }
    }
    m_pHero->SetItemPropNum(ViewProp::Facing, 2);
    m_pMonster->SetItemPropNum(ViewProp::Facing, 6);

    // Faded in, standing.
    Run(700);
    EXPECT_EQ(m_pHero->GetFadeAlpha(), -1);
    ExpectFiguresShown("standing");
    Save("creatures_on_map_start.bmp");
    const POINT ptHeroFrom = ScreenPoint(*m_pHero);
    const POINT ptMonster = ScreenPoint(*m_pMonster);

    // The hero walks right, tile by tile, until it reaches the stop tile's centre, where the
    // logic stops it on that tile.
    CViewProxy hero(m_pHero), monster(m_pMonster);
    EXPECT_EQ(hero.SetDir(2), 1);
    EXPECT_TRUE(m_pHero->IsMoving());
    const LONG lStopX = m_pMgr->TileToWorld(ptStopTile).x;
    int nTileChanges = 0;
    POINT ptLastTile = m_pHero->GetTile();
    Run(3000, [&] {
        const POINT& ptTile = m_pHero->GetTile();
        if (ptTile.x != ptLastTile.x || ptTile.y != ptLastTile.y)
            ++nTileChanges;
        ptLastTile = ptTile;
        POINT ptWorld;
        return m_pHero->GetRealWorld(ptWorld).x >= lStopX;
    });
    EXPECT_GE(nTileChanges, 4) << "five tiles along the screen's x";
    EXPECT_EQ(m_pHero->GetItemPropNum(ViewProp::Action), ToInt(ActionId::Walk));
    Save("creatures_on_map_walk.bmp");
    EXPECT_EQ(hero.MoveTo(ptStopTile), 1);
    EXPECT_FALSE(m_pHero->IsMoving());
    // Stopped, it stands in the hero's idle: the ready stance its look type has.
    EXPECT_EQ(m_pHero->GetItemPropNum(ViewProp::Action), ToInt(ActionId::IdleAlt));
    ASSERT_EQ(m_pHero->GetTile().x, ptStopTile.x);
    ASSERT_EQ(m_pHero->GetTile().y, ptStopTile.y);
    EXPECT_TRUE(m_pMgr->GetTile(ptStopTile).Contains(m_pHero));
    EXPECT_FALSE(m_pMgr->GetTile(ptHeroTile).Contains(m_pHero));
    // On its own tile the view keeps the little it walked past the centre in the last tick.
    POINT ptOffset{0, 0};
    m_pHero->GetTileOffset(ptOffset);
    EXPECT_GE(ptOffset.x, 0);
    EXPECT_LE(ptOffset.x, 2);
    EXPECT_EQ(ptOffset.y, 0);

    const POINT ptHeroTo = ScreenPoint(*m_pHero);
    EXPECT_EQ(ptHeroTo.x - ptHeroFrom.x, 320 + ptOffset.x) << "the hero walked five tiles right";
    EXPECT_EQ(ptHeroTo.y, ptHeroFrom.y);
    EXPECT_LT(std::abs(ptMonster.x - ptHeroTo.x), std::abs(ptMonster.x - ptHeroFrom.x));
    EXPECT_EQ(ScreenPoint(*m_pMonster).x, ptMonster.x) << "the monster stayed";

    // Both attack; the monster flashes when the blow lands.
    SActAttackData blow{};
    blow.pSkill = reinterpret_cast<CSkill*>(&m_Skills);  // any skill: the host answers for it
    blow.ptCasterTile = ptStopTile;
    blow.ptTargetTile = ptMonsterTile;
    EXPECT_EQ(hero.ShowAttack(&blow), 1);
    blow.ptCasterTile = ptMonsterTile;
    blow.ptTargetTile = ptStopTile;
    EXPECT_EQ(monster.ShowAttack(&blow), 1);
    for (MapFigure* pView : {m_pHero, m_pMonster}) {
        EXPECT_EQ(pView->GetItemPropNum(ViewProp::Action), ToInt(ActionId::Attack)) << pView->GetCID();
        EXPECT_GT(pView->GetFrameCount(), 1) << pView->GetCID();
    }
    Run(250);
    DrawFrame();
    const Box plain = Grab(ScreenPoint(*m_pMonster));
    EXPECT_EQ(monster.HurtFlash(), 1);
    DrawFrame();
    const Box flash = Grab(ScreenPoint(*m_pMonster));
    long long llPlain = 0, llFlash = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i) {
        llPlain += Luma(plain.pixels[i]);
        llFlash += Luma(flash.pixels[i]);
    }
    EXPECT_GT(llFlash, llPlain) << "the hurt flash brightens the monster";
    Save("creatures_on_map.bmp");
    ExpectFiguresShown("attacking");

    // Without a thing the views deliver no hit.
    EXPECT_EQ(m_Skills.m_nFires, 0);
    // Gone from the map when released, and the map unloads with nothing left on it.
    const POINT ptHeroAt = m_pHero->GetTile();
    m_pHero->Release();
    m_pHero = nullptr;
    m_pMonster->Release();
    m_pMonster = nullptr;
    EXPECT_EQ(m_pMgr->GetTile(ptHeroAt).GetItemCount(), 0);
    EXPECT_EQ(m_pMgr->GetTile(ptMonsterTile).GetItemCount(), 0);
    m_pMgr->UnloadMap();
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
}

}  // namespace
