// The hero view: its commands, its actions under a shape, and what it draws in each pass —
// the body in the look type's order, the HP bar, the highlight outline and the skill icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "display/ActionId.h"
#include "display/ActorView.h"
#include "display/BasicMgr.h"
#include "display/Magic.h"
#include "display/StaticObjEx.h"
#include "engine/Canvas.h"
#include "tests/support/ActorViewKit.h"
#include "tests/support/TestEnv.h"
#include "tools/ArtGen.h"

namespace {

using test::ActorViewTest;
using test::HeroView;

// Canvas pixels are 16-bit values with 5, 6 and 5 bits for red, green and blue. This one is full
// red and green without blue, the colour of the outline.
constexpr uint16_t YELLOW = 0xFFE0;
constexpr uint16_t BASE_COLOR = 0x07E0;  // the item base picture's green
constexpr int BASE_SIZE = 20;

// Adds what the draw passes need to the hero fixture: a screen canvas, a temporary canvas of the
// same size, bitmaps for the HP bar and the picture under the skill icons. SetUp puts them where
// the view looks for them, tests draw one pass at a time and read single pixels back, and TearDown
// takes them out of the globals before it releases the canvas they pointed to.
class ActorViewDrawTest : public test::ActorViewTest {
protected:
    static constexpr int SCREEN_W = 320;
    static constexpr int SCREEN_H = 240;
    // The position handed to the draw passes. The frames of SMALL_BODY have their anchor at (10,
    // 20), so they land at (90, 130), and the often read pixel (93, 135) lies inside them.
    const POINT ANCHOR{100, 150};

    void SetUp() override
    {
        ActorViewTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the canvas is used.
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
        // Opaque full green with 8 bits a channel turns into 0x07E0 on the 16-bit canvas, which is
        // the BASE_COLOR the icon test looks for.
        std::vector<uint32_t> green(BASE_SIZE * BASE_SIZE, 0xFF00FF00u);
        const std::string tga = tools::WriteTga32(green, BASE_SIZE, BASE_SIZE);
        m_UIFs.Add("Common\\WuPinDi.TGA", std::vector<uint8_t>(tga.begin(), tga.end()));
    }

    void TearDown() override
    {
        // The item base is released through the class and not through a view, so it is dropped
        // here once for the whole test.
        CActorView::ReleaseItemBase();
        for (IBitmap* p : m_Bitmaps)
            p->Release();
        g_pBloodBack = g_pBlood = nullptr;
        g_pTempScreen = nullptr;
        // TearDown runs even when SetUp returned early, so both pointers can still be null.
        if (m_pTemp)
            m_pTemp->Release();
        if (m_pTempBitmap)
            m_pTempBitmap->Release();
        ActorViewTest::TearDown();
    }

    // The fixture keeps the bitmap and releases it in TearDown, so callers must not release it
    // themselves.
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
    // The address of a local number serves as an icon. That works because this test only stores
    // and compares the pointer and draws nothing.
    const intptr_t pIcon = reinterpret_cast<intptr_t>(&icon);
    struct Case {
        ViewCmdId eCmd;
        intptr_t a, b;
        int32_t lResult;
    };
    // The cases lie on both sides of the limits: body parts 0 to 21, a parameter up to 14, an
    // alpha up to 255. A skill look has places 0 to 3; 4 and -1 are refused here and 3 is accepted
    // below. The result is 1 when the command was carried out and 0 when it was refused.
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
        EXPECT_EQ(pView->OnCommand(c.eCmd, c.a, c.b), c.lResult) << ToInt(c.eCmd) << " (" << c.a << ", " << c.b << ")";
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
    // Creating from nothing fails but leaves the item usable: the same item is then created from a
    // look type, passed as raw bytes with their size.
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
    // The view clears the watched pointer when it goes, which is how the test learns that the hero
    // has removed itself. For the same reason nothing is deleted at the end.
    pView->AddWatch(&pWatch);
    EXPECT_EQ(pView->OnCommand(ViewCmd::Die, 0, 0), 1);
    Ticks(50);
    EXPECT_EQ(CountErrors("die re die!"), 0);
    // The second command is accepted too, but it only writes the log line: the stop count stays at
    // 1 and the death tick at 50.
    EXPECT_EQ(pView->OnCommand(ViewCmd::Die, 0, 0), 1);
    EXPECT_EQ(CountErrors("die re die!"), 1);
    EXPECT_EQ(pView->GetStopCount(), 1);
    EXPECT_EQ(pView->GetDieTick(), 50);
    // 50 + 41 = 91 ticks after the first death. Had the second one started the count again, it
    // would stand at 41 and the hero would still be there.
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
        // The state is the action that was asked for; only the frame record names the action drawn
        // in its place. Code that asks what the hero is doing therefore sees 9 while 8 is on the
        // screen.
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
        // Whether Draw, DrawOver and DrawTop each leave anything on the canvas.
        bool bDraw, bOver, bTop;
    };
    // The highlight moves the body out of the ground pass into the top pass, so it is not drawn
    // twice. Dying overrides the highlight: the body returns to the ground pass, and the bar, the
    // outline and the icon bases go away.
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
        // Half of the full value, so that there is a bar to draw. The command takes the addresses
        // of both numbers, not the numbers.
        int32_t lHP = 50, lMax = 100;
        pView->OnCommand(ViewCmd::SetHP, reinterpret_cast<intptr_t>(&lHP), reinterpret_cast<intptr_t>(&lMax));
        if (c.bDying) {
            pView->SetItemPropNum(ViewProp::Action, ToInt(ActionId::Die));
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
    // Flag 32 alone is enough for the bases. The highlight needs at least one icon set as well,
    // and an icon without either flag shows nothing.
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
        // Place 1 is the middle base of the row, whose left edge is at x 90.
        if (c.bIcon)
            pView->OnCommand(ViewCmd::SetSkillLook, 1, reinterpret_cast<intptr_t>(pIcon));
        ClearCanvas();
        pView->DrawTop(m_pCanvas, ANCHOR, 0);
        // Reads one pixel near the top left and one near the bottom right corner of each base,
        // which pins down its place and size. The 8 x 8 icon begins 3 pixels in and covers neither
        // of them.
        for (const POINT& pt : bases) {
            EXPECT_EQ(Pixel(pt.x + 1, pt.y + 1) == BASE_COLOR, c.bBases) << pt.x << ", " << pt.y;
            EXPECT_EQ(Pixel(pt.x + BASE_SIZE - 1, pt.y + BASE_SIZE - 1) == BASE_COLOR, c.bBases);
        }
        EXPECT_EQ(Pixel(90 + 3, 47 + 3) == 0xF800, c.bIcon && c.bBases) << "the icon 3 pixels in";
        EXPECT_EQ(Pixel(70 + 3, 47 + 3) == 0xF800, false) << "only its own place";
        // The third base starts at x 110 and is 20 wide, so 130 is the first column beside the
        // row.
        EXPECT_NE(Pixel(130, 50), BASE_COLOR) << "three in the row";
        delete pView;
    }
}

TEST_F(ActorViewDrawTest, BodyPartsAreDrawnInTheLookTypesOrder)
{
    // The parts are drawn in list order, so the last one covers the others: 3, 5 puts the cape in
    // part 5 over the body in part 3, and 5, 3 does the reverse. The orders are set before
    // LoadActorData so that the loaded look types have them.
    m_Orders[0] = {3, 5};
    m_Orders[2] = {5, 3};
    ASSERT_TRUE(LoadActorData());
    const std::vector<uint16_t> pal = test::MakePalette(64);
    struct Case {
        int32_t lType;
        uint16_t wOnTop;
    };
    // The cape shows palette entry 20 and the small body entry 2, so the pixel where they overlap
    // tells which was drawn last.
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

TEST_F(ActorViewDrawTest, PartAskingForAMissingShiftDrawsInItsOwnColoursFromTheFirstFrame)
{
    m_Orders[0] = {3, 5};
    ASSERT_TRUE(LoadActorData());
    const std::vector<uint16_t> pal = test::MakePalette(64);
    HeroView* pView = ShownHero(SMALL_BODY);
    // The cape's record has no shifts; set as a default, it first loads when drawn.
    ASSERT_EQ(pView->OnCommand(ViewCmd::SetBodyPartParam, 5, 1), 1);
    ASSERT_EQ(pView->OnCommand(ViewCmd::SetDefaultBodyPart, 5, CAPE), 1);
    std::vector<uint16_t> onTop;
    // The first draw is the one that loads the cape and the later ones find it loaded. All three
    // must give the same unshifted colour.
    for (int nFrame = 0; nFrame < 3; ++nFrame) {
        ClearCanvas();
        pView->Draw(m_pCanvas, ANCHOR, 0);
        onTop.push_back(Pixel(93, 135));
    }
    EXPECT_EQ(onTop, std::vector<uint16_t>(3, pal[20])) << "the cape, unshifted, on every frame";
    delete pView;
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
    // Counts over the whole screen, so stray outline pixels away from the figure are noticed too.
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            nYellow += Pixel(x, y) == YELLOW ? 1 : 0;
    // The figure is 5 wide and 10 high: the top and bottom rows give 2 * 5, and the two sides
    // without their corners 2 * 8, together 26.
    EXPECT_EQ(nYellow, 2 * 5 + 2 * 8);
    for (POINT pt : {POINT{91, 130}, POINT{95, 130}, POINT{91, 139}, POINT{95, 139}, POINT{91, 135}, POINT{93, 130}})
        EXPECT_EQ(Pixel(pt.x, pt.y), YELLOW) << pt.x << ", " << pt.y;
    EXPECT_NE(Pixel(93, 135), YELLOW) << "the inside keeps its colour";
    EXPECT_NE(Pixel(93, 135), test::BACK) << "the body is drawn";
    // Column 90 belongs to the frame but is clear, so it must stay background. The outline
    // recolours the figure's own edge and adds no ring around it.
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
    // The orders give both the number of copies and the draw order of each. The release counter
    // goes to the base class and has to outlive this object.
    OrderedAttach(std::vector<int32_t> orders, ICanvas* pCanvas, int* pReleased)
        : FakeAttach(SViewMagicRecord{}, pReleased), m_Orders(std::move(orders)), m_pCanvas(pCanvas)
    {
    }
    int32_t GetDrawOrder(int32_t lCopy) override { return m_Orders[static_cast<size_t>(lCopy)]; }
    int32_t GetCopyCount() override { return static_cast<int32_t>(m_Orders.size()); }
    void Draw(ICanvas*, const POINT& pt, int32_t lFlags, int32_t lCopy) override
    {
        // The object paints nothing itself, so this pixel is background until the body has been
        // drawn. It only tells something when the body lands at (90, 130).
        drawn.push_back({lCopy, lFlags, m_pCanvas->GetPixel(93, 135) != test::BACK});
        at = pt;
    }
    struct Drawn {
        int32_t lCopy, lFlags;
        bool bOverBody;
        // Lets a whole list of draws be compared in one assertion, including its order.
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
    // Entry 0 stays unused, because slot 0 means no shadow in the cases below.
    CountedMagic shadows[COMMON_MAGIC_SLOTS];
    for (int i = 1; i < COMMON_MAGIC_SLOTS; ++i)
        g_pCommonMagic[i] = &shadows[i];
    struct Case {
        const char* szName;
        int32_t lType;
        bool bFlying, bPosture, bDying;
        int32_t lSlot;  // 0: none
    };
    // Flight comes before the posture and the posture before the look type: the flying case also
    // has the posture set and a look type with shadow 2, yet it takes slot 4. A dying hero has no
    // shadow at all.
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
        // The offset and the height differ from each other, so the expected point shows that only
        // the offset moves the shadow: (103, 154), not 30 higher.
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
            // An ASSERT, because the lines below read the first point and need it to exist.
            ASSERT_EQ(shadows[i].points.size(), i == c.lSlot ? 1u : 0u) << "slot " << i;
            if (i == c.lSlot) {
                EXPECT_EQ(shadows[i].points[0].x, ANCHOR.x + 3) << "on the ground, not raised";
                EXPECT_EQ(shadows[i].points[0].y, ANCHOR.y + 4);
            }
        }
        delete pView;
    }
    // The shadows are local to this test, so the global table must not keep pointers to them.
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
    // The view takes over both objects. They are not deleted here; deleting the view releases
    // them, which the counter confirms at the end.
    pView->AttachForTest(pAround);
    pView->AttachForTest(pOver);
    const POINT raised{ANCHOR.x, ANCHOR.y + 30};  // raised by its height, the body lands at (90, 130)
    ClearCanvas();
    pView->Draw(m_pCanvas, raised, 0);
    using D = OrderedAttach::Drawn;
    // Copies with order 0 come first, 0 and then 2, while the canvas is still clear under the
    // body. Copy 1 follows once the body is there.
    EXPECT_EQ(pAround->drawn, (std::vector<D>{{0, 0, false}, {2, 0, false}, {1, 0, true}}));
    EXPECT_EQ(pAround->at.y, ANCHOR.y);
    EXPECT_TRUE(pOver->drawn.empty());
    pView->DrawOver(m_pCanvas, raised, 0);
    // Order 3 is left out by Draw and waits for DrawOver, which passes the colour key flag to the
    // object where Draw passed 0.
    EXPECT_EQ(pOver->drawn, (std::vector<D>{{0, DRAW_COLORKEY, true}}));
    // Attached objects are raised along with the body: 180 - 30 = 150, the anchor's own height.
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
    // Each draw takes one from the facing and wraps from 0 to 7. The spin thus follows the number
    // of draws and not the time, so an extra draw turns the hero further.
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
    // A copy of the view's frame record, changed to another action. DrawFrameAt takes the picture
    // from this copy, so an old moment can be drawn while the hero itself goes on.
    SViewFrame frame = pView->GetViewFrame();
    frame.lAction = ToInt(ActionId::Die);
    ClearCanvas();
    // The point lies 30 below the anchor and the height of 30 takes it back up, so the frame
    // covers y 130 to 139.
    pView->DrawFrameAt(m_pCanvas, POINT{ANCHOR.x, ANCHOR.y + 30}, 0, frame, 0);
    EXPECT_NE(Pixel(93, 135), test::BACK);
    EXPECT_EQ(Pixel(93, 145), test::BACK) << "raised by the height";
    EXPECT_EQ(pView->GetViewFrame().lAction, 0) << "the view's own frame record stays";
    // With a status alpha set, the same call has to leave the canvas untouched.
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
    // A dark grey that is neither of the two colours counted below.
    m_pCanvas->Fill(0x4208, nullptr);
    // Runs the three passes in their order on the screen: ground, over the map, top. The plain
    // hero beside the highlighted one goes through the same passes.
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
    // A lower limit and not an exact count, because the bitmap behind the HP bar has the same blue
    // as the third icon.
    EXPECT_GE(nIcon, 14 * 14) << "the third icon";
    const std::string strPath = (std::filesystem::path(test::OutputFolder()) / "hero_highlight.bmp").string();
    EXPECT_TRUE(m_pCanvas->SaveToFile(strPath.c_str()));
    // A BMP file starts with headers of 14 + 40 bytes, so a larger file holds pixel data as well.
    EXPECT_GT(std::filesystem::file_size(strPath), 54u);
    delete pShown;
    delete pPlain;
}

// Heroes under statuses: shapes, spins, freezes, tints, alphas and afterimages as they are drawn.
class ActorStatusTest : public ActorViewDrawTest {
protected:
    static constexpr int32_t SHAPE_PART = 604;  // only action 1, colour 30 + frame
    static constexpr int32_t LOOK_SMALL = 3001, LOOK_CAPE = 3002, LOOK_IDLE_ONLY = 3003;
    static constexpr int32_t ST_SHAPE = 81, ST_TINT = 82, ST_ALPHA = 83, ST_FREEZE = 84, ST_CAPE_SHAPE = 85,
                             ST_AFTERIMAGE = 86, ST_SPIN = 87, ST_IDLE_SHAPE = 88;

    bool LoadStatusData()
    {
        AddActionPart(SHAPE_PART, {{1, FRAMES}}, 8, 12, 30);
        AddShapeLook(LOOK_SMALL, 2, SMALL_BODY);
        AddShapeLook(LOOK_CAPE, 2, CAPE);
        AddShapeLook(LOOK_IDLE_ONLY, 1, SHAPE_PART);
        // The first number of a Status_ChangeShap line names one of the looks added above, so it
        // has to match the LOOK_ constants when either is changed.
        const std::pair<int32_t, const char*> nodes[] = {
            {ST_SHAPE, "Status_ChangeShap = 3001, 3"}, {ST_TINT, "Status_ChangePal = 2"},
            {ST_ALPHA, "Status_Alpha = 100"},          {ST_FREEZE, "Status_Stop = 1"},
            {ST_CAPE_SHAPE, "Status_ChangeShap = 3002, 4"}, {ST_AFTERIMAGE, "Status_bNeedShadow = 1"},
            {ST_SPIN, "Status_Turn = 2, 3"},           {ST_IDLE_SHAPE, "Status_ChangeShap = 3003, 5"},
        };
        for (const auto& [lId, szProps] : nodes)
            AddStatusView(lId, szProps);
        // Loading comes last, after the part, the looks and the statuses have been added.
        return LoadActorData();
    }

    // Goes through the view's command, with 1 to add a status and 0 to take it away, so the tests
    // use the same entry as other callers of OnCommand.
    static void Show(CCreatureView* pView, bool bAdd, int32_t lId)
    {
        pView->OnCommand(ViewCmd::ShowStatus, bAdd ? 1 : 0, lId);
    }

    // The colour drawn inside the body, whose frames are at (90, 130).
    uint16_t BodyColour(HeroView* pView)
    {
        ClearCanvas();
        pView->Draw(m_pCanvas, ANCHOR, 0);
        return Pixel(93, 135);
    }

    const std::vector<uint16_t> m_Pal = test::MakePalette(64);
};

TEST_F(ActorStatusTest, EquipmentChangedWhilePolymorphedShowsWhenTheShapeEnds)
{
    ASSERT_TRUE(LoadStatusData());
    enum What { RES, PAL, ALPHA };
    struct Case {
        const char* szName;
        ViewCmdId eCmd;
        intptr_t lPart, lValue;
        int32_t lResult;
        What what;
        // lShaped is the value read while the shape holds and lAfter the one after it has ended.
        // For the refused commands lAfter is what the hero had before.
        int32_t lCheckPart, lShaped, lAfter;
    };
    const Case cases[] = {
        {"a new body piece", ViewCmd::SetBodyPart, 3, CAPE, 1, RES, 3, SMALL_BODY, CAPE},
        {"a piece the shape does not list", ViewCmd::SetBodyPart, 7, CAPE, 1, RES, 7, 0, CAPE},
        {"a palette shift", ViewCmd::SetBodyPartParam, 3, 2, 1, PAL, 3, 0, 2},
        {"an alpha", ViewCmd::SetBodyPartAlpha, 3, 120, 1, ALPHA, 3, 0, 120},
        {"a part past 21 is refused", ViewCmd::SetBodyPart, 22, CAPE, 0, RES, 3, SMALL_BODY, HERO_BODY},
        {"a shift past 14 is refused", ViewCmd::SetBodyPartParam, 3, 15, 0, PAL, 3, 0, 0},
        {"an alpha past 255 is refused", ViewCmd::SetBodyPartAlpha, 3, 256, 0, ALPHA, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        HeroView* pView = ShownHero(HERO_BODY);
        // Reads whichever property the case is about. It is called once under the shape and once
        // after it, so both checks ask the same getter.
        auto value = [&] {
            return c.what == RES ? pView->GetPartRes(c.lCheckPart)
                                 : c.what == PAL ? pView->PartPal(c.lCheckPart) : pView->PartAlpha(c.lCheckPart);
        };
        Show(pView, true, ST_SHAPE);
        ASSERT_TRUE(pView->IsShapeChanged());
        // The command is judged as usual under a shape: valid values give 1 and are kept for the
        // hero's own look, invalid ones give 0 and are kept nowhere.
        EXPECT_EQ(pView->OnCommand(c.eCmd, c.lPart, c.lValue), c.lResult);
        EXPECT_EQ(value(), c.lShaped) << "the shape stays as it is";
        EXPECT_EQ(pView->GetViewFrame().lLookType, 2);
        Show(pView, false, ST_SHAPE);
        EXPECT_FALSE(pView->IsShapeChanged());
        EXPECT_EQ(value(), c.lAfter) << "the hero's own, as changed meanwhile";
        EXPECT_EQ(pView->GetViewFrame().lLookType, 0);
        delete pView;
    }

    // As drawn: the shape's small body while it lasts, the cape put on meanwhile after it.
    HeroView* pView = ShownHero(HERO_BODY);
    Show(pView, true, ST_SHAPE);
    pView->OnCommand(ViewCmd::SetBodyPart, 3, CAPE);
    EXPECT_EQ(BodyColour(pView), m_Pal[2]);
    // The small body ends at x 95 and y 139, so this pixel is just outside it. The hero's own
    // larger body would have coloured it.
    EXPECT_EQ(Pixel(96, 140), test::BACK) << "the small body, not the hero's";
    Show(pView, false, ST_SHAPE);
    EXPECT_EQ(BodyColour(pView), m_Pal[20]);
    delete pView;

    // The idle plays the frames of the look shown.
    pView = ShownHero(HERO_BODY);
    EXPECT_EQ(pView->GetFrameCount(), FRAMES);
    Show(pView, true, ST_SHAPE);
    // The small body has a single frame, so an idle that still counted the hero's FRAMES would run
    // past the end of the shape.
    EXPECT_EQ(pView->GetFrameCount(), 1);
    Show(pView, false, ST_SHAPE);
    EXPECT_EQ(pView->GetFrameCount(), FRAMES);
    delete pView;
}

TEST_F(ActorStatusTest, SpinAndFreezeShowOnAHero)
{
    ASSERT_TRUE(LoadStatusData());
    struct Case {
        const char* szName;
        std::vector<int32_t> statuses;
        int32_t lAction;                 // started first, with frame 2
        // Made up of the part's first colour and the frame: the hero's body starts at 2 and
        // SHAPE_PART at 30. So 2 + 3 is frame 3 of the hero's body and 30 + 2 frame 2 of the
        // shape, and one pixel tells both the part and the frame.
        uint16_t wShown;                 // colour index drawn
        std::vector<int32_t> facings;  // after each of three draws; empty: it does not turn
    };
    // The spin brings its own frame 3, while the freeze keeps frame 2, which was showing when it
    // was set. With both, the picture is the frozen one but the facing still counts down, since
    // each draw turns it.
    const Case cases[] = {
        {"a spin shows its action and frame, one direction less each draw", {ST_SPIN}, 0, 2 + 3, {7, 6, 5}},
        {"a freeze holds the frame it caught", {ST_FREEZE}, 0, 2 + 2, {}},
        {"the freeze wins over the spin, which still turns", {ST_SPIN, ST_FREEZE}, 0, 2 + 2, {7, 6, 5}},
        {"frozen on an action the shape lacks: the shape's idle at that frame", {ST_FREEZE, ST_IDLE_SHAPE}, 2,
         30 + 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        HeroView* pView = ShownHero(HERO_BODY);
        pView->StartAction(c.lAction, nullptr);
        // Not frame 0, so that a held frame differs from one that was merely reset.
        pView->SetCurFrame(2);
        for (int32_t lId : c.statuses)
            Show(pView, true, lId);
        // Lets time pass before the drawing, so that a frame that really holds is told from one
        // that was only just set.
        Ticks(2);
        std::vector<int32_t> facings;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(BodyColour(pView), m_Pal[c.wShown]) << "draw " << i;
            facings.push_back(pView->GetFacing());
        }
        if (c.facings.empty())
            EXPECT_EQ(facings, (std::vector<int32_t>{0, 0, 0}));
        else
            EXPECT_EQ(facings, c.facings);
        // Taking each status away must undo it fully: a stop left over would keep the hero frozen
        // after the last status is gone.
        for (int32_t lId : c.statuses)
            Show(pView, false, lId);
        EXPECT_EQ(pView->GetStopCount(), 0);
        EXPECT_FALSE(pView->IsTurning());
        delete pView;
    }
}

TEST_F(ActorStatusTest, StatusLooksScreenshot)
{
    ASSERT_TRUE(LoadStatusData());
    struct Cell {
        const char* szName;
        int32_t lStatus;  // 0: none
    };
    const Cell cells[] = {{"plain", 0},          {"tint", ST_TINT},         {"alpha", ST_ALPHA},
                          {"freeze", ST_FREEZE}, {"shape", ST_CAPE_SHAPE},  {"afterimage", ST_AFTERIMAGE},
                          {"spin", ST_SPIN}};
    constexpr int N = static_cast<int>(std::size(cells));
    // 320 / 7 = 45 in whole numbers, so the cells cover x 0 to 314 and the last five columns stay
    // empty.
    constexpr int CELL_W = SCREEN_W / N;
    constexpr int CELL_H = 80;
    std::vector<HeroView*> views;
    for (const Cell& c : cells) {
        HeroView* pView = ShownHero(HERO_BODY);
        // Starts each hero on the same frame, so that the differences between the cells come from
        // the statuses.
        pView->SetCurFrame(2);
        if (c.lStatus != 0)
            Show(pView, true, c.lStatus);
        views.push_back(pView);
    }
    Ticks(4);  // the idle moves on; the afterimage timer leaves a copy
    // The afterimage is an item of its own, found here as the last one added. The cast gives null
    // when that item is of another kind, which the ASSERT reports.
    auto* pAfterimage = dynamic_cast<CStaticObjEx*>(m_Items.m_pLast);
    ASSERT_NE(pAfterimage, nullptr);
    m_pCanvas->Fill(0x4208, nullptr);
    for (int i = 0; i < N; ++i) {
        // The middle of the cell plus 4 pixels: cell 1 gives 45 + 22 + 4 = 71.
        const POINT pt{CELL_W * i + CELL_W / 2 + 4, 60};
        if (cells[i].lStatus == ST_AFTERIMAGE)
            pAfterimage->Draw(m_pCanvas, POINT{pt.x - 8, pt.y}, 0);
        views[static_cast<size_t>(i)]->Draw(m_pCanvas, pt, 0);
    }
    std::vector<std::vector<uint16_t>> shots(N);
    for (int i = 0; i < N; ++i) {
        SCOPED_TRACE(cells[i].szName);
        // Copies the cell's 45 x 80 pixels, row by row, so that two cells can be compared as plain
        // lists.
        for (int y = 0; y < CELL_H; ++y)
            for (int x = 0; x < CELL_W; ++x)
                shots[static_cast<size_t>(i)].push_back(Pixel(CELL_W * i + x, y));
        const std::vector<uint16_t>& shot = shots[static_cast<size_t>(i)];
        EXPECT_TRUE(std::any_of(shot.begin(), shot.end(), [](uint16_t w) { return w != 0x4208; })) << "not blank";
        // Compares each cell with those before it, 21 pairs for seven cells, so each status must
        // look different from the plain hero and from the others.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(shot, shots[static_cast<size_t>(j)]) << "same as " << cells[j].szName;
    }
    const std::string strPath = (std::filesystem::path(test::OutputFolder()) / "statuses.bmp").string();
    EXPECT_TRUE(m_pCanvas->SaveToFile(strPath.c_str()));
    EXPECT_GT(std::filesystem::file_size(strPath), 54u);
    for (HeroView* pView : views)
        delete pView;
    Ticks(60);  // the afterimages fade out and go
}

}  // namespace
