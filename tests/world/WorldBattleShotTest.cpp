// A hero and a monster near the base of the sample battle after trading damage, drawn through
// the map manager with their HP bars and saved for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/BasicMgr.h"
#include "display/ViewProxy.h"
#include "engine/Canvas.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WorldKit.h"
#include "ui/ImageLoader.h"
#include "world/ThingMsgHandler.h"

namespace {

constexpr int32_t HERO_LOOK = 10669;
constexpr int32_t MONSTER_LOOK = 1981;
// Used only to place the checked rectangle; the view never passes it to DrawHPBar, so it has to
// agree with where that call puts the bar.
constexpr LONG HP_BAR_RISE = 110;  // the bar's centre above the view's point

// The kit's views draw nothing; this one wears its look's parts and draws its HP bar.
class ShotView : public test::TestView {
public:
    using TestView::TestView;

    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override
    {
        const POINT pt = ScreenPoint(ptAnchor);
        DrawLookParts(pCanvas, pt, lFlags);
        DrawHPBar(pCanvas, pt);
    }

    POINT ScreenPoint(const POINT& ptTileOnScreen) const
    {
        // Screen y grows downwards, so height is subtracted to lift the view: tile y 300, offset 4
        // and height 20 give 284.
        return POINT{ptTileOnScreen.x + m_ptTileOffset.x,
                     ptTileOnScreen.y + m_ptTileOffset.y - m_lItemProp[ViewProp::Height]};
    }
};

// A hero or monster of the sample looks, standing where its record says.
class ShotCreature : public IMonster {
public:
    explicit ShotCreature(ThingKind eKind) : m_eKind(eKind) {}

    bool Create(const void* pParams, int32_t lSize) override
    {
        // The size is checked first, so a short record fails before anything is registered or
        // read.
        if (lSize < static_cast<int32_t>(sizeof(test::STestThingRecord)) || !Register())
            return false;
        const auto* pRec = static_cast<const test::STestThingRecord*>(pParams);
        SetName(pRec->szName);
        const bool bHero = m_eKind == ThingKind::Actor;
        const int32_t lLook = bHero ? HERO_LOOK : MONSTER_LOOK;
        int32_t lType = 0;
        int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
        if (!g_ResLoader.GetLookType(lLook, &lType) || !g_ResLoader.GetLookParts(lLook, ids, alphas, shifts))
            return false;
        ShotView* pView = new ShotView(lType, bHero ? 5 : 4);
        m_pView = pView;
        pView->SetThing(this);
        CViewProxy proxy(pView);
        for (int32_t i = 0; i < VIEW_PARTS; ++i) {
            proxy.SetDefaultBodyPart(i, ids[i]);
            proxy.SetBodyPartParam(i, shifts[i]);
        }
        pView->SetItemPropNum(ViewProp::Facing, bHero ? 2 : 6);  // facing each other
        if (!pView->AddToMap(pRec->ptTile))
            return false;
        m_aProps[CrtProp::Level] = 1;
        m_aProps[CrtProp::Camp] = bHero ? 2 : 1;
        m_aProps[CrtProp::BaseMaxHP] = pRec->lBaseMaxHP;
        m_aProps[CrtProp::BaseMoveSpeed] = 100;
        // Order matters: MaxHP is worked out here from the base values above, and only then copied
        // to HP. Copying earlier would start the creature with a stale HP.
        RecalcProps();
        m_aProps[CrtProp::HP] = m_aProps[CrtProp::MaxHP];
        UpdateView();
        return true;
    }
    ThingKind GetKind() override { return m_eKind; }
    EventClass GetEventClass() override { return m_eKind == ThingKind::Actor ? EventClass::Hero : EventClass::Monster; }
    int32_t GetMonsterId() override { return 0; }
    // The cast holds because Create puts nothing but a ShotView in m_pView; call it only after
    // Create has succeeded.
    ShotView* GetShotView() const { return static_cast<ShotView*>(m_pView); }

private:
    ThingKind m_eKind;
};

class WorldBattleShotTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested for here.
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(m_screen.Start());
        m_pScreen = m_screen.Get();
        // Put back by the world's tear-down.
        g_pThingMgr->SetThingClass(ThingKind::Actor,
                                   [] { return static_cast<IMapThing*>(new ShotCreature(ThingKind::Actor)); });
        g_pThingMgr->SetThingClass(ThingKind::Monster,
                                   [] { return static_cast<IMapThing*>(new ShotCreature(ThingKind::Monster)); });
    }

    void TearDown() override
    {
        // Also runs when SetUp returned early, so Stop may come without a Start.
        m_screen.Stop();
        WorldTest::TearDown();
    }

    void DrawFrame()
    {
        // Clears the last frame; otherwise a creature just hidden could leave its old pixels
        // behind and count as unchanged.
        m_pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(m_pScreen);
        g_pMapMgr->DrawTopLayer(m_pScreen);
    }

    POINT ScreenPoint(ShotCreature* pCrt)
    {
        ShotView* pView = pCrt->GetShotView();
        return pView->ScreenPoint(g_pMapMgr->TileToScreen(pView->GetTile()));
    }

    // Pixels of the rect that change when both creatures are hidden.
    size_t Shown(const RECT& rc)
    {
        // Right and bottom are excluded. Both grabs go row by row over the same rect, so equal
        // indexes mean the same pixel.
        auto grab = [&] {
            std::vector<uint16_t> pixels;
            for (LONG y = rc.top; y < rc.bottom; ++y)
                for (LONG x = rc.left; x < rc.right; ++x)
                    pixels.push_back(m_pScreen->GetPixel(x, y));
            return pixels;
        };
        DrawFrame();
        const std::vector<uint16_t> with = grab();
        // No tick passes between the two frames, so game time does not add differences. The flags
        // are cleared afterwards for the next call and the saved picture.
        for (ShotCreature* p : {m_pHero, m_pMonster})
            p->GetView()->SetFlag(MAP_ITEM_FLAG_HIDDEN);
        DrawFrame();
        const std::vector<uint16_t> without = grab();
        for (ShotCreature* p : {m_pHero, m_pMonster})
            p->GetView()->ClearFlag(MAP_ITEM_FLAG_HIDDEN);
        size_t n = 0;
        for (size_t i = 0; i < with.size(); ++i)
            n += with[i] != without[i];
        return n;
    }

    test::BattleScreen m_screen;
    ICanvas* m_pScreen = nullptr;
    ShotCreature* m_pHero = nullptr;
    ShotCreature* m_pMonster = nullptr;
};

TEST_F(WorldBattleShotTest, HeroAndMonsterAfterTradingDamageShowTheirHPBars)
{
    ASSERT_NE(g_pBloodBack, nullptr);
    ASSERT_NE(g_pBlood, nullptr);
    // Two tiles either side of the base along the screen's x.
    const POINT ptBase = g_pMapMgr->TileToWorld(Scene().m_ptBase);
    test::STestThingRecord rec;
    rec.ptTile = g_pMapMgr->WorldToTile(POINT{ptBase.x - 128, ptBase.y});
    rec.lBaseMaxHP = 200;
    m_pHero = static_cast<ShotCreature*>(New(ThingKind::Actor, rec));
    rec.ptTile = g_pMapMgr->WorldToTile(POINT{ptBase.x + 128, ptBase.y});
    rec.lBaseMaxHP = 100;
    // The cast relies on the classes installed in SetUp, and keeps a null result null for the
    // asserts below.
    m_pMonster = static_cast<ShotCreature*>(New(ThingKind::Monster, rec));
    ASSERT_NE(m_pHero, nullptr);
    ASSERT_NE(m_pMonster, nullptr);
    Tick(700);  // faded in

    // The blows each dealt.
    const int64_t llToHero = 50, llToMonster = 70;
    EXPECT_EQ(m_pHero->SendMsg(ThingMsg::Damage, &llToHero, sizeof(llToHero)), 1);
    EXPECT_EQ(m_pMonster->SendMsg(ThingMsg::Damage, &llToMonster, sizeof(llToMonster)), 1);
    EXPECT_EQ(m_pHero->GetCrtPropNum(CrtProp::HP), 150);
    EXPECT_EQ(m_pMonster->GetCrtPropNum(CrtProp::HP), 30);
    // 150 of 200 is 75, which tells a percentage from raw HP; the monster's 30 of 100 reads the
    // same either way.
    EXPECT_EQ(m_pHero->GetShotView()->GetHPPercent(), 75);
    EXPECT_EQ(m_pMonster->GetShotView()->GetHPPercent(), 30);
    Tick(100);

    const int32_t lBarW = g_pBlood->GetWidth();
    const int32_t lBarH = std::max(g_pBlood->GetHeight(), g_pBloodBack->GetHeight());
    const char* szWho[] = {"hero", "monster"};
    int i = 0;
    for (ShotCreature* p : {m_pHero, m_pMonster}) {
        SCOPED_TRACE(szWho[i++]);
        ASSERT_TRUE(p->GetShotView()->IsHPBarShown());
        const POINT pt = ScreenPoint(p);
        // Keeps the body's rect, 48 to each side and 90 up, on the screen, with room above for the
        // bar. A failed assert here ends the test before the picture is saved.
        ASSERT_TRUE(pt.x > 64 && pt.x < g_GlobalSetting.m_lWidth - 64 && pt.y > 160) << pt.x << "," << pt.y;
        EXPECT_GT(Shown(RECT{pt.x - 48, pt.y - 90, pt.x + 48, pt.y + 16}), 300u) << "the body";
        // The bar stands at the foot of its pictures, which may hang it below their centre.
        const LONG lBarBottom = pt.y - HP_BAR_RISE - lBarH / 2 + lBarH;
        // Looks at the bottom 8 rows and wants more than two rows' worth changed: for a width of
        // 60, over 120 of 480 pixels.
        EXPECT_GT(Shown(RECT{pt.x - lBarW / 2, lBarBottom - 8, pt.x + lBarW / 2, lBarBottom}),
                  static_cast<size_t>(lBarW * 2))
            << "the bar";
    }
    // Shown leaves its last frame, with both creatures hidden, on the canvas, so the scene is
    // drawn again before saving.
    DrawFrame();
    EXPECT_TRUE(m_pScreen->SaveToFile((std::string(test::OutputFolder()) + "/world_battle.bmp").c_str()));
}

}  // namespace
