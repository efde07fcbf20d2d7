// The hero view: its commands, its actions under a shape, and what it draws in each pass —
// the body in the look type's order, the HP bar, the highlight outline and the skill icons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "display/ActorView.h"
#include "display/BasicMgr.h"
#include "display/Magic.h"
#include "engine/Canvas.h"
#include "tests/support/ActorViewKit.h"
#include "tests/support/TestEnv.h"
#include "tools/ArtGen.h"

namespace {

using test::ActorViewTest;
using test::HeroView;

constexpr uint16_t YELLOW = 0xFFE0;
constexpr uint16_t BASE_COLOR = 0x07E0;  // the item base picture's green
constexpr int BASE_SIZE = 20;

class ActorViewDrawTest : public test::ActorViewTest {
protected:
    static constexpr int SCREEN_W = 320;
    static constexpr int SCREEN_H = 240;
    const POINT ANCHOR{100, 150};

    void SetUp() override
    {
        ActorViewTest::SetUp();
        if (HasFatalFailure())
            return;
        UseCanvas(SCREEN_W, SCREEN_H);
        // The temporary canvas the outline is found on: the screen's size, not a fixed one.
        m_pTempBitmap = g_pCanvasMgr->CreateIBitmap();
        ASSERT_TRUE(m_pTempBitmap->Create(SCREEN_W, SCREEN_H));
        m_pTemp = g_pCanvasMgr->CreateICanvas();
        m_pTemp->SetTarget(m_pTempBitmap);
        g_pTempScreen = m_pTemp;
        g_pBloodBack = Solid(8, 2, 0x001F);
        g_pBlood = Solid(8, 2, 0xF800);
        std::vector<uint32_t> green(BASE_SIZE * BASE_SIZE, 0xFF00FF00u);
        const std::string tga = tools::WriteTga32(green, BASE_SIZE, BASE_SIZE);
        m_UIFs.Add("Common\\WuPinDi.TGA", std::vector<uint8_t>(tga.begin(), tga.end()));
    }

    void TearDown() override
    {
        CActorView::ReleaseItemBase();
        for (IBitmap* p : m_Bitmaps)
            p->Release();
        g_pBloodBack = g_pBlood = nullptr;
        g_pTempScreen = nullptr;
        if (m_pTemp)
            m_pTemp->Release();
        if (m_pTempBitmap)
            m_pTempBitmap->Release();
        ActorViewTest::TearDown();
    }

    IBitmap* Solid(int w, int h, uint16_t wColor)
    {
        IBitmap* p = g_pCanvasMgr->CreateIBitmap();
        EXPECT_TRUE(p->Create(w, h));
        p->Fill(wColor, nullptr);
        m_Bitmaps.push_back(p);
        return p;
    }

    // A hero that shows at once: the fade-in is not waited for.
    HeroView* ShownHero(int32_t lBody, int32_t lType = 0)
    {
        HeroView* pView = NewHero(lBody, lType);
        pView->SetFlag(MAP_ITEM_FLAG_SHOW_HIDDEN);
        return pView;
    }

    // Whether the pass drew anything on a cleared canvas.
    template <typename Pass>
    bool Draws(Pass pass)
    {
        ClearCanvas();
        pass();
        return !CanvasUntouched();
    }

    ICanvas* m_pTemp = nullptr;
    IBitmap* m_pTempBitmap = nullptr;
    std::vector<IBitmap*> m_Bitmaps;
};

TEST_F(ActorViewTest, BodyPartAndSkillLookCommandsRefuseWhatIsOutOfRange)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = NewHero();
    int icon = 0;
    const intptr_t pIcon = reinterpret_cast<intptr_t>(&icon);
    struct Case {
        int32_t lCmd;
        intptr_t a, b;
        int32_t lResult;
    };
    const Case cases[] = {
        {ViewCmd::SetBodyPart, 22, HERO_BODY, 0},       {ViewCmd::SetBodyPart, -1, HERO_BODY, 0},
        {ViewCmd::SetBodyPart, 21, HERO_BODY, 1},       {ViewCmd::SetDefaultBodyPart, 22, HERO_BODY, 0},
        {ViewCmd::SetDefaultBodyPart, 0, HERO_BODY, 1}, {ViewCmd::SetBodyPartParam, 5, 15, 0},
        {ViewCmd::SetBodyPartParam, 22, 1, 0},          {ViewCmd::SetBodyPartParam, 5, 14, 1},
        {ViewCmd::SetBodyPartAlpha, 5, 256, 0},         {ViewCmd::SetBodyPartAlpha, 22, 10, 0},
        {ViewCmd::SetBodyPartAlpha, 5, 255, 1},         {ViewCmd::SetSkillLook, 4, pIcon, 0},
        {ViewCmd::SetSkillLook, -1, pIcon, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pView->OnCommand(c.lCmd, c.a, c.b), c.lResult) << c.lCmd << " (" << c.a << ", " << c.b << ")";
    EXPECT_EQ(pView->GetPartRes(21), HERO_BODY);
    EXPECT_NE(pView->GetLoadedPart(21), nullptr);
    EXPECT_EQ(pView->GetPartDefRes(0), HERO_BODY);
    EXPECT_FALSE(pView->IsSkillLookSet()) << "a refused place sets nothing";
    EXPECT_EQ(pView->OnCommand(ViewCmd::SetSkillLook, 3, pIcon), 1);
    EXPECT_TRUE(pView->IsSkillLookSet());
    EXPECT_EQ(pView->GetSkillLook(3), reinterpret_cast<IBitmap*>(&icon));
    delete pView;

    // Made by its class id from a look type; without one there is nothing to make.
    CMapItem* pItem = g_pBasicMgr->NewItem(CID_ACTOR_VIEW);
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->GetCID(), 5);
    EXPECT_FALSE(pItem->OnCreateItem(nullptr, 0));
    const int32_t lType = 0;
    EXPECT_TRUE(pItem->OnCreateItem(&lType, sizeof(lType)));
    EXPECT_TRUE(static_cast<CActorView*>(pItem)->IsInAction(0)) << "it starts idle";
    pItem->Release();
}

TEST_F(ActorViewTest, SecondDeathIsLoggedAndDoesNotRestartTheDeath)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = NewHero();
    CCreatureView* pWatch = pView;
    pView->AddWatch(&pWatch);
    EXPECT_EQ(pView->OnCommand(ViewCmd::Die, 0, 0), 1);
    Ticks(50);
    EXPECT_EQ(CountErrors("die re die!"), 0);
    EXPECT_EQ(pView->OnCommand(ViewCmd::Die, 0, 0), 1);
    EXPECT_EQ(CountErrors("die re die!"), 1);
    EXPECT_EQ(pView->GetStopCount(), 1);
    EXPECT_EQ(pView->GetDieTick(), 50);
    Ticks(41);
    EXPECT_EQ(pWatch, nullptr) << "gone on the first death's time";
}

TEST_F(ActorViewTest, ShapeWithoutTheActionShowsAStandInTimedAsAsked)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = NewHero();
    pView->ShowLookType(1);  // has 0, 1 and 4
    EXPECT_EQ(pView->GetViewFrame().lAction, 1) << "its idle";
    struct Case {
        const char* szName;
        int32_t lAction;
        bool bRecord;
        int32_t lShown, lPeriod;
    };
    const Case cases[] = {
        {"a missing attack shows 8", 9, true, 8, 70},
        {"a missing action without a record shows the idle", 2, false, 1, 0},
        {"an action the shape has", 4, false, 4, pView->GetMoveDelay()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const SActParam attack = Attack(1);
        pView->StartAction(c.lAction, c.bRecord ? &attack : nullptr);
        EXPECT_TRUE(pView->IsInAction(c.lAction));
        EXPECT_EQ(pView->GetViewFrame().lAction, c.lShown);
        EXPECT_EQ(pView->GetActionPeriod(), c.lPeriod);
    }
    pView->ShowLookType(0);
    const SActParam attack = Attack(1);
    pView->StartAction(9, &attack);
    EXPECT_EQ(pView->GetViewFrame().lAction, 9) << "its own look has the attack";
    EXPECT_EQ(pView->GetActionPeriod(), 40);
    delete pView;
}

TEST_F(ActorViewDrawTest, DyingHeroShowsOnlyItsBody)
{
    ASSERT_TRUE(LoadActorData());
    struct Case {
        const char* szName;
        bool bDying;
        DWORD dwFlags;
        bool bDraw, bOver, bTop;
    };
    const Case cases[] = {
        {"plain: the body, and the bar below full", false, 0, true, true, false},
        {"highlighted: body, outline and bar over the map", false, MAP_ITEM_FLAG_VIEW_16, false, true, true},
        {"dying and highlighted: the body alone", true, MAP_ITEM_FLAG_VIEW_16 | MAP_ITEM_FLAG_VIEW_32, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        HeroView* pView = ShownHero(HERO_BODY);
        pView->SetFlag(c.dwFlags);
        int32_t lHP = 50, lMax = 100;
        pView->OnCommand(ViewCmd::SetHP, reinterpret_cast<intptr_t>(&lHP), reinterpret_cast<intptr_t>(&lMax));
        if (c.bDying) {
            pView->SetItemPropNum(ViewProp::Action, ACT_DIE);
            pView->OnCommand(ViewCmd::Die, 0, 0);
        }
        EXPECT_EQ(Draws([&] { pView->Draw(m_pCanvas, ANCHOR, 0); }), c.bDraw);
        EXPECT_EQ(Draws([&] { pView->DrawOver(m_pCanvas, ANCHOR, 0); }), c.bOver);
        EXPECT_EQ(Draws([&] { pView->DrawTop(m_pCanvas, ANCHOR, 0); }), c.bTop);
        delete pView;
    }
}

TEST_F(ActorViewDrawTest, SkillIconsSitOnFourItemBases)
{
    ASSERT_TRUE(LoadActorData());
    IBitmap* pIcon = Solid(8, 8, 0xF800);
    // Three bases in a row 103 above the anchor, the fourth centred 63 above it.
    const POINT bases[4] = {{70, 47}, {90, 47}, {110, 47}, {90, 87}};
    struct Case {
        const char* szName;
        DWORD dwFlags;
        bool bIcon;
        bool bBases;
    };
    const Case cases[] = {
        {"flag 32 without icons: empty bases", MAP_ITEM_FLAG_VIEW_32, false, true},
        {"highlighted with an icon set", MAP_ITEM_FLAG_VIEW_16, true, true},
        {"highlighted without icons", MAP_ITEM_FLAG_VIEW_16, false, false},
        {"an icon set, not highlighted", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        HeroView* pView = ShownHero(SMALL_BODY);
        pView->SetFlag(c.dwFlags);
        if (c.bIcon)
            pView->OnCommand(ViewCmd::SetSkillLook, 1, reinterpret_cast<intptr_t>(pIcon));
        ClearCanvas();
        pView->DrawTop(m_pCanvas, ANCHOR, 0);
        for (const POINT& pt : bases) {
            EXPECT_EQ(Pixel(pt.x + 1, pt.y + 1) == BASE_COLOR, c.bBases) << pt.x << ", " << pt.y;
            EXPECT_EQ(Pixel(pt.x + BASE_SIZE - 1, pt.y + BASE_SIZE - 1) == BASE_COLOR, c.bBases);
        }
        EXPECT_EQ(Pixel(90 + 3, 47 + 3) == 0xF800, c.bIcon && c.bBases) << "the icon 3 pixels in";
        EXPECT_EQ(Pixel(70 + 3, 47 + 3) == 0xF800, false) << "only its own place";
        EXPECT_NE(Pixel(130, 50), BASE_COLOR) << "three in the row";
        delete pView;
    }
}

TEST_F(ActorViewDrawTest, BodyPartsAreDrawnInTheLookTypesOrder)
{
    m_Orders[0] = {3, 5};
    m_Orders[2] = {5, 3};
    ASSERT_TRUE(LoadActorData());
    const std::vector<uint16_t> pal = test::MakePalette(64);
    struct Case {
        int32_t lType;
        uint16_t wOnTop;
    };
    for (const Case& c : {Case{0, pal[20]}, Case{2, pal[2]}}) {
        SCOPED_TRACE(c.lType);
        HeroView* pView = ShownHero(SMALL_BODY, c.lType);
        pView->OnCommand(ViewCmd::SetBodyPart, 5, CAPE);
        ClearCanvas();
        pView->Draw(m_pCanvas, ANCHOR, 0);
        // The anchor (10, 20) puts the frames' top left at (90, 130).
        EXPECT_EQ(Pixel(93, 135), c.wOnTop);
        delete pView;
    }
}

TEST_F(ActorViewDrawTest, HighlightOutlinesTheFigureItself)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = ShownHero(SMALL_BODY);
    pView->SetFlag(MAP_ITEM_FLAG_VIEW_16);
    ClearCanvas();
    pView->DrawTop(m_pCanvas, ANCHOR, 0);
    // The frame at (90, 130) is 6 x 10 with its first column clear: the figure is x 91..95,
    // y 130..139, and its rim turns yellow.
    int nYellow = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            nYellow += Pixel(x, y) == YELLOW ? 1 : 0;
    EXPECT_EQ(nYellow, 2 * 5 + 2 * 8);
    for (POINT pt : {POINT{91, 130}, POINT{95, 130}, POINT{91, 139}, POINT{95, 139}, POINT{91, 135}, POINT{93, 130}})
        EXPECT_EQ(Pixel(pt.x, pt.y), YELLOW) << pt.x << ", " << pt.y;
    EXPECT_NE(Pixel(93, 135), YELLOW) << "the inside keeps its colour";
    EXPECT_NE(Pixel(93, 135), test::BACK) << "the body is drawn";
    EXPECT_EQ(Pixel(90, 135), test::BACK) << "nothing beside the figure";
    delete pView;
}

// Counts its draws; stands in for a ground shadow.
struct CountedMagic : CMagic {
    void Draw(ICanvas*, const POINT& pt, int32_t) override { points.push_back(pt); }
    std::vector<POINT> points;
};

// An attached object whose copies each have a draw order; each draw notes whether the body
// was already on the canvas under the anchor.
struct OrderedAttach : test::FakeAttach {
    OrderedAttach(std::vector<int32_t> orders, ICanvas* pCanvas, int* pReleased)
        : FakeAttach(SViewMagicRecord{}, pReleased), m_Orders(std::move(orders)), m_pCanvas(pCanvas)
    {
    }
    int32_t GetDrawOrder(int32_t lCopy) override { return m_Orders[static_cast<size_t>(lCopy)]; }
    int32_t GetCopyCount() override { return static_cast<int32_t>(m_Orders.size()); }
    void Draw(ICanvas*, const POINT& pt, int32_t lFlags, int32_t lCopy) override
    {
        drawn.push_back({lCopy, lFlags, m_pCanvas->GetPixel(93, 135) != test::BACK});
        at = pt;
    }
    struct Drawn {
        int32_t lCopy, lFlags;
        bool bOverBody;
        bool operator==(const Drawn&) const = default;
    };
    std::vector<int32_t> m_Orders;
    ICanvas* m_pCanvas;
    std::vector<Drawn> drawn;
    POINT at{};
};

TEST_F(ActorViewDrawTest, GroundShadowFollowsTheLookTypeFlightAndPosture)
{
    ASSERT_TRUE(LoadActorData());
    CountedMagic shadows[COMMON_MAGIC_SLOTS];
    for (int i = 1; i < COMMON_MAGIC_SLOTS; ++i)
        g_pCommonMagic[i] = &shadows[i];
    struct Case {
        const char* szName;
        int32_t lType;
        bool bFlying, bPosture, bDying;
        int32_t lSlot;  // 0: none
    };
    const Case cases[] = {
        {"the look type's", 2, false, false, false, 2},   {"none in the look type", 0, false, false, false, 0},
        {"flying", 2, true, true, false, 4},             {"the other posture", 0, false, true, false, 3},
        {"dying: none", 2, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        for (CountedMagic& m : shadows)
            m.points.clear();
        HeroView* pView = ShownHero(SMALL_BODY, c.lType);
        pView->SetTileOffset(POINT{3, 4});
        pView->SetItemPropNum(ViewProp::Height, 30);
        if (c.bFlying)
            pView->SetFlying();
        if (c.bPosture)
            pView->SetItemPropNum(ViewProp::Posture, 1);
        if (c.bDying)
            pView->OnCommand(ViewCmd::Die, 0, 0);
        pView->Draw(m_pCanvas, ANCHOR, 0);
        for (int i = 1; i < COMMON_MAGIC_SLOTS; ++i) {
            ASSERT_EQ(shadows[i].points.size(), i == c.lSlot ? 1u : 0u) << "slot " << i;
            if (i == c.lSlot) {
                EXPECT_EQ(shadows[i].points[0].x, ANCHOR.x + 3) << "on the ground, not raised";
                EXPECT_EQ(shadows[i].points[0].y, ANCHOR.y + 4);
            }
        }
        delete pView;
    }
    for (CMagic*& p : g_pCommonMagic)
        p = nullptr;
}

TEST_F(ActorViewDrawTest, AttachedCopiesGoBehindInFrontAndOverTheBody)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = ShownHero(SMALL_BODY);
    pView->SetItemPropNum(ViewProp::Height, 30);
    int nReleased = 0;
    // Copies 0 and 2 behind, 1 in front; the second object is drawn over everything.
    auto* pAround = new OrderedAttach({0, 1, 0}, m_pCanvas, &nReleased);
    auto* pOver = new OrderedAttach({3}, m_pCanvas, &nReleased);
    pView->AttachForTest(pAround);
    pView->AttachForTest(pOver);
    const POINT raised{ANCHOR.x, ANCHOR.y + 30};  // raised by its height, the body lands at (90, 130)
    ClearCanvas();
    pView->Draw(m_pCanvas, raised, 0);
    using D = OrderedAttach::Drawn;
    EXPECT_EQ(pAround->drawn, (std::vector<D>{{0, 0, false}, {2, 0, false}, {1, 0, true}}));
    EXPECT_EQ(pAround->at.y, ANCHOR.y);
    EXPECT_TRUE(pOver->drawn.empty());
    pView->DrawOver(m_pCanvas, raised, 0);
    EXPECT_EQ(pOver->drawn, (std::vector<D>{{0, DRAW_COLORKEY, true}}));
    EXPECT_EQ(pOver->at.y, ANCHOR.y);
    delete pView;
    EXPECT_EQ(nReleased, 2);
}

TEST_F(ActorViewDrawTest, SpinTurnsOneDirectionPerDrawAndTheFreezeWins)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = ShownHero(HERO_BODY);
    pView->SetTurning(2, 1, 1);
    std::vector<int32_t> facings;
    for (int i = 0; i < 3; ++i) {
        pView->Draw(m_pCanvas, ANCHOR, 0);
        facings.push_back(pView->GetFacing());
    }
    EXPECT_EQ(facings, (std::vector<int32_t>{0, 7, 6}));
    EXPECT_EQ(pView->GetViewFrame().lAction, 0) << "the shown action is the draw's own";
    EXPECT_EQ(pView->GetViewFrame().lDir, 0) << "the frame record is put back";
    delete pView;
}

TEST_F(ActorViewDrawTest, AfterimageDrawsTheGivenFrameUnlessAStatusAlphaHolds)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pView = ShownHero(SMALL_BODY);
    pView->SetItemPropNum(ViewProp::Height, 30);
    SViewFrame frame = pView->GetViewFrame();
    frame.lAction = ACT_DIE;
    ClearCanvas();
    pView->DrawFrameAt(m_pCanvas, POINT{ANCHOR.x, ANCHOR.y + 30}, 0, frame, 0);
    EXPECT_NE(Pixel(93, 135), test::BACK);
    EXPECT_EQ(Pixel(93, 145), test::BACK) << "raised by the height";
    EXPECT_EQ(pView->GetViewFrame().lAction, 0) << "the view's own frame record stays";
    pView->SetStatusAlpha(100);
    EXPECT_FALSE(Draws([&] { pView->DrawFrameAt(m_pCanvas, POINT{ANCHOR.x, ANCHOR.y + 30}, 0, frame, 0); }));
    delete pView;
}

TEST_F(ActorViewDrawTest, HighlightedHeroScreenshot)
{
    ASSERT_TRUE(LoadActorData());
    HeroView* pShown = ShownHero(HERO_BODY);
    pShown->SetFlag(MAP_ITEM_FLAG_VIEW_16);
    const uint16_t colours[4] = {0xF800, 0xFD20, 0x001F, 0xFFFF};
    for (int k = 0; k < 4; ++k)
        pShown->OnCommand(ViewCmd::SetSkillLook, k, reinterpret_cast<intptr_t>(Solid(14, 14, colours[k])));
    HeroView* pPlain = ShownHero(SMALL_BODY);
    m_pCanvas->Fill(0x4208, nullptr);
    for (const auto& [pView, pt] : {std::pair{pShown, ANCHOR}, std::pair{pPlain, POINT{220, 150}}}) {
        pView->Draw(m_pCanvas, pt, 0);
        pView->DrawOver(m_pCanvas, pt, 0);
        pView->DrawTop(m_pCanvas, pt, 0);
    }
    int nYellow = 0, nIcon = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            nYellow += Pixel(x, y) == YELLOW ? 1 : 0;
            nIcon += Pixel(x, y) == 0x001F ? 1 : 0;
        }
    EXPECT_GT(nYellow, 0);
    EXPECT_GE(nIcon, 14 * 14) << "the third icon";
    const std::string strPath = (std::filesystem::path(test::OutputFolder()) / "hero_highlight.bmp").string();
    EXPECT_TRUE(m_pCanvas->SaveToFile(strPath.c_str()));
    EXPECT_GT(std::filesystem::file_size(strPath), 54u);
    delete pShown;
    delete pPlain;
}

}  // namespace
