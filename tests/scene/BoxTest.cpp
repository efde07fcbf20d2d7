// Boxes on the headless world with the real bag: a touch with room in the bag rolls goods into
// it and flies the box to the bag button and on off the screen, whether or not the world is
// paused; a full bag loses the box to the touch but keeps it through a won battle; an opened box
// is nobody's to open again, not even when it cannot fly; a bad drop level is clamped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/FunSound.h"
#include "display/MapItem.h"
#include "display/MapItemMoveMake.h"
#include "display/SoundId.h"
#include "engine/EventServer.h"
#include "scene/UserMgr.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/CreatureKit.h"
#include "tests/support/GoodsKit.h"
#include "world/Box.h"
#include "world/GameEvt.h"
#include "world/HeroMgrHost.h"
#include "world/Goods.h"
#include "world/ResCreateMgr.h"

namespace {

// Plays boxes through the engine's global managers rather than calling CBox alone. The fixture
// registers the classes to make for boxes and goods, puts a recorder in place of the sound player
// and subscribes a watch to box releases. A test makes a box, then opens it either by a hit test
// at its view's screen point or by a battle-won event, and reads the outcome from the bag, the
// box's state, the sounds and the tips. An opened box may be destroyed inside that very call, so
// the opening tests take its UID first and look that up afterwards.
constexpr POINT BASE{96, 95};
constexpr int32_t GOODS = 1001;  // grade 1, type 0, hero class 0
constexpr int32_t BAG = CONTAINER_BAG;
const POINT TO_BAG{906, 525};
// Lies 50 pixels straight below TO_BAG, so the last leg of the flight only changes y.
const POINT AWAY{906, 575};

// Where the view shows on the screen: its place plus the draw offset the flight gives it.
POINT Shown(CMapItem* pView)
{
    POINT ptReal;
    pView->GetRealWorld(ptReal);
    const POINT& ptOffset = pView->GetDrawOffset();
    // The offset is added before the conversion, so it counts in world units and not in screen
    // pixels.
    return g_pMapMgr->WorldToScreen(POINT{ptReal.x + ptOffset.x, ptReal.y + ptOffset.y});
}

// Writes down where the box's view showed when the box went.
class ReleaseWatch : public IEventResponse {
public:
    int OnResponse(IEvent* pEvent) override
    {
        // The unchecked cast rests on the subscription in SetUp, which names releases of the Box
        // class only.
        auto* pThing = static_cast<IMapThing*>(pEvent->GetSender());
        if (pThing && pThing->GetView()) {
            // The two lists grow together: the same index in both is the same release.
            shownAtRelease.push_back(Shown(pThing->GetView()));
            topAtRelease.push_back(pThing->GetView()->IsTop());
        }
        return 1;
    }
    std::vector<POINT> shownAtRelease;
    std::vector<bool> topAtRelease;
};

class BoxTest : public test::CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        // A skipped or failed base set-up ends here with m_bBoxHosts still false, so TearDown does
        // not undo what was never set.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const auto& [szName, strText] : test::EveryGoodsTables())
            ASSERT_TRUE(Load(szName, strText)) << szName;
        // A missing row for the default goods shows up here, not later as a puzzling bag count.
        ASSERT_NE(m_config.GetGoods(GOODS), nullptr);

        g_pThingMgr->SetThingClass(ThingKind::Box, [] { return static_cast<IMapThing*>(new CBox); });
        g_pThingMgr->SetThingClass(ThingKind::Goods, [] { return static_cast<IMapThing*>(new CGoods); });
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        Fun_ClearPlayedSound();
        m_pBag = g_pUserMgr->GetContainer(BAG);
        ASSERT_NE(m_pBag, nullptr);
        // The flight test takes the bag count as the next free location, which holds only for a
        // bag that starts empty and fills without gaps.
        ASSERT_EQ(BagCount(), 0);
        g_pEventServer->SubSendEvent(EventIdOf(EventClass::Box), EventIdOf(ThingEvt::Released), &m_watch, nullptr, 0);
        m_bBoxHosts = true;
    }

    void TearDown() override
    {
        // Undone before the base TearDown. One test leaves a maker that gives nullptr and another
        // ends with the time axis at speed 0; neither may outlast its test.
        if (m_bBoxHosts) {
            g_pEventServer->UnSubAll(&m_watch);
            CBox::SetMakerClass(nullptr);
            g_pSound = m_pOldSound;
            g_pTimeAxis->SetSpeed(1000);
        }
        CreatureTest::TearDown();
    }

    // A goods id of 0 leaves the choice to the box, which takes goods of the drop level's grade;
    // any other id fixes them. Gives nullptr when creation fails or yields another kind, so
    // callers assert on the result first.
    CBox* MakeBox(int32_t lGoodsId = GOODS, int32_t lDropLevel = 1)
    {
        CBoxCreateInfo info;
        info.ptTile = BASE;
        info.lQualityLow = 200;
        info.lQualityHigh = 800;
        info.lGoodsId = lGoodsId;
        info.lDropLevel = lDropLevel;
        IMapThing* pThing = g_pResCreateMgr->CreateBox(info);
        return pThing && pThing->GetKind() == ThingKind::Box ? static_cast<CBox*>(pThing) : nullptr;
    }

    // The mouse pointer over the box, as the map sees it.
    static void Touch(CBox* pBox)
    {
        // Going through the map's own hit test means the pickable flag counts: once an opened box
        // has lost it, a touch does nothing. The view is read before the call because the box may
        // be gone after it.
        const POINT pt = g_pMapMgr->WorldToScreen(pBox->GetView()->GetWorld());
        g_pMapMgr->HitTestAtPoint(pt.x, pt.y);
    }

    // Names no box: whatever closed box is on the map hears it and tries to open.
    static void WinBattle() { SendEvt(GameEvtType::Scene, SceneEvt::BattleWon); }

    int BagCount() const
    {
        int n = 0;
        // Walks all locations, so gaps left by destroyed goods do not upset the count.
        for (int32_t i = 0; i < m_pBag->GetMaxSize(); ++i)
            n += m_pBag->GetGoods(i) ? 1 : 0;
        return n;
    }

    void FillBag()
    {
        CGoodsData data;
        data.wGoodsId = GOODS;
        // The assertion also ends the loop: after a failed add the free slot would remain and the
        // condition would stay true.
        while (g_pHeroMgrHost->HasFreeBagSlot())
            ASSERT_TRUE(g_pHeroMgrHost->AddGoodsToBag(g_pResCreateMgr->CreateGoodsByData(data)));
    }

    int Played(int nId) const
    {
        int n = 0;
        for (int id : m_sound.played)
            n += id == nId ? 1 : 0;
        return n;
    }

    // Looks the UID up in the registry, so it may be asked after the box is destroyed, when the
    // pointer may no longer be used.
    bool Alive(int32_t lUID) const { return Thing(lUID) != nullptr; }

    // Stands in g_pSound's place during a test; TearDown must put the old player back before this
    // member goes.
    test::PlayedSounds m_sound;
    ReleaseWatch m_watch;
    CContainer* m_pBag = nullptr;

private:
    bool m_bBoxHosts = false;
    ISound* m_pOldSound = nullptr;
};

TEST_F(BoxTest, ATouchWithRoomBagsTheGoodsAndFliesTheBoxToTheBagThenAwayEvenWithTheWorldPaused)
{
    struct Case {
        const char* szWhat;
        int nWorldSpeed;
    };
    const Case cases[] = {{"world running", 1000}, {"world paused", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Both cases share one fixture. If the records were kept, the second case would count two
        // opening sounds and two releases.
        m_sound.played.clear();
        m_watch.shownAtRelease.clear();
        m_watch.topAtRelease.clear();
        Fun_ClearPlayedSound();
        // At speed 0 a flight driven by world time would never arrive, and the check for Leaving
        // below would fail.
        g_pTimeAxis->SetSpeed(c.nWorldSpeed);
        CBox* pBox = MakeBox();
        ASSERT_NE(pBox, nullptr);
        const int32_t lUID = pBox->GetUID();
        const int nBefore = BagCount();

        Touch(pBox);
        ASSERT_TRUE(Alive(lUID));
        EXPECT_EQ(BagCount(), nBefore + 1);
        CGoods* pGoods = m_pBag->GetGoods(nBefore);  // the first free location
        ASSERT_NE(pGoods, nullptr);
        EXPECT_EQ(pGoods->GetGoodsId(), GOODS);
        EXPECT_EQ(Played(ToInt(SoundId::BoxOpen)), 1);
        EXPECT_EQ(pBox->GetState(), CBox::ToBag);
        EXPECT_EQ(pBox->GetView()->TestFlag(MAP_ITEM_FLAG_PICKABLE), 0u) << "no longer the mouse's";
        EXPECT_TRUE(pBox->GetView()->IsTop());

        // To the bag button, where it rests 100 ms.
        int nTicks = 0;
        POINT ptShown = Shown(pBox->GetView());
        int nAtBag = -1;
        // The bound of 2000 ticks, 10 seconds at 5 ms each, ends the loop if the box never leaves
        // the ToBag state.
        while (pBox->GetState() == CBox::ToBag && nTicks < 2000) {
            Tick(5);
            ++nTicks;
            // Sampled only while still in ToBag: the tick that changes the state may already have
            // begun the next leg, so ptShown keeps the last place of this one.
            if (pBox->GetState() == CBox::ToBag) {
                ptShown = Shown(pBox->GetView());
                if (nAtBag < 0 && ptShown.x == TO_BAG.x && ptShown.y == TO_BAG.y)
                    nAtBag = nTicks;
            }
        }
        ASSERT_EQ(pBox->GetState(), CBox::Leaving);
        EXPECT_EQ(ptShown.x, TO_BAG.x);
        EXPECT_EQ(ptShown.y, TO_BAG.y);
        ASSERT_GE(nAtBag, 0);
        // Ticks from the first one seen at the button to the one that changed the state: a rest of
        // 100 ms is 20 ticks, say from tick 60 to tick 80.
        EXPECT_EQ((nTicks - nAtBag) * 5, CBox::PLAY_STATES_DELAY);

        // Then slowly down off the button, and gone.
        for (int n = 0; Alive(lUID) && n < 5000; ++n)
            Tick(5);
        EXPECT_FALSE(Alive(lUID));
        // The box can no longer be asked, so its last place comes from the watch, which must have
        // heard exactly one release.
        ASSERT_EQ(m_watch.shownAtRelease.size(), 1u);
        EXPECT_EQ(m_watch.shownAtRelease[0].x, AWAY.x);
        EXPECT_EQ(m_watch.shownAtRelease[0].y, AWAY.y);
        EXPECT_TRUE(m_watch.topAtRelease[0]);
        EXPECT_EQ(BagCount(), nBefore + 1) << "the goods stay in the bag";
    }
}

TEST_F(BoxTest, ATouchWithAFullBagShowsTipSixForASecondAndLosesTheBox)
{
    FillBag();
    CBox* pBox = MakeBox();
    ASSERT_NE(pBox, nullptr);
    const int32_t lUID = pBox->GetUID();
    // Counted with the box already made, so one less afterwards means the box went and nothing
    // came in its place.
    const size_t nThings = g_pSceneMgr->GetThingRegistry().GetCount();

    Touch(pBox);
    EXPECT_FALSE(Alive(lUID));
    ASSERT_EQ(m_wnd.tips.size(), 1u);
    EXPECT_EQ(m_wnd.tips[0], std::make_pair(6, 1));
    EXPECT_EQ(g_pSceneMgr->GetThingRegistry().GetCount(), nThings - 1) << "no goods were made";
    EXPECT_EQ(Played(ToInt(SoundId::BoxOpen)), 0);
}

TEST_F(BoxTest, AWonBattleOpensTheBoxOnlyWithRoomAndTheOpenedBoxIgnoresTheMouseAndLaterWins)
{
    FillBag();
    CBox* pBox = MakeBox();
    ASSERT_NE(pBox, nullptr);
    const int32_t lUID = pBox->GetUID();

    WinBattle();
    ASSERT_TRUE(Alive(lUID)) << "a full bag leaves the box on the map";
    EXPECT_EQ(pBox->GetState(), CBox::Closed);
    EXPECT_NE(pBox->GetView()->TestFlag(MAP_ITEM_FLAG_PICKABLE), 0u);
    EXPECT_TRUE(m_wnd.tips.empty());

    IMapThing::Destroy(m_pBag->GetGoods(7));
    // Destroying the goods emptied location 7 in the middle of the bag, so the next win must fill
    // that gap.
    const int nBefore = BagCount();
    WinBattle();
    ASSERT_TRUE(Alive(lUID));
    EXPECT_EQ(pBox->GetState(), CBox::ToBag);
    ASSERT_EQ(BagCount(), nBefore + 1);
    EXPECT_EQ(m_pBag->GetGoods(7)->GetGoodsId(), GOODS);

    // Room again, and the mouse and another win come: nothing more.
    IMapThing::Destroy(m_pBag->GetGoods(8));
    // Location 8 is free by now, so a box that stays quiet does so because it is already open and
    // not for want of room.
    const size_t nThings = g_pSceneMgr->GetThingRegistry().GetCount();
    Touch(pBox);
    WinBattle();
    EXPECT_EQ(g_pSceneMgr->GetThingRegistry().GetCount(), nThings);
    EXPECT_EQ(m_pBag->GetGoods(8), nullptr);
    // A win opens the box without this sound, so a count of 0 also shows that the later touch did
    // not open it again.
    EXPECT_EQ(Played(ToInt(SoundId::BoxOpen)), 0);
    EXPECT_EQ(pBox->GetState(), CBox::ToBag);
    EXPECT_TRUE(m_wnd.tips.empty());
}

TEST_F(BoxTest, ABoxThatCannotFlyGivesOneGoodsAndGoesSoALaterWinGivesNone)
{
    // With no mover the box cannot enter its flight and must go within the opening call. TearDown
    // takes this maker out again.
    CBox::SetMakerClass([]() -> CMapItemMoveMake* { return nullptr; });
    struct Case {
        const char* szWhat;
        bool bTouch;
    };
    const Case cases[] = {{"opened by the mouse", true}, {"opened by a win", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CBox* pBox = MakeBox();
        ASSERT_NE(pBox, nullptr);
        const int32_t lUID = pBox->GetUID();
        const int nBefore = BagCount();
        if (c.bTouch)
            Touch(pBox);
        else
            WinBattle();
        EXPECT_FALSE(Alive(lUID));
        EXPECT_EQ(BagCount(), nBefore + 1);
        // A box still listening after the first opening would bring the count to nBefore + 2 here.
        WinBattle();
        EXPECT_EQ(BagCount(), nBefore + 1);
    }
}

TEST_F(BoxTest, ADropLevelOutsideOneToFiveIsClampedWithAnErrorLine)
{
    struct Case {
        int32_t lDropLevel;
        int32_t lGrade;
        bool bError;
    };
    const Case cases[] = {{0, 1, true}, {9, 5, true}, {3, 3, false}, {-4, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lDropLevel);
        m_log.errors.clear();
        // With goods id 0 the grade of the chosen goods reveals the level used: 9 becomes 5, -4
        // becomes 1, and 3 stays as it is.
        CBox* pBox = MakeBox(0, c.lDropLevel);
        ASSERT_NE(pBox, nullptr);
        const ST_GoodsInfo* pInfo = m_config.GetGoods(pBox->GetGoodsId());
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->lGrade, c.lGrade);
        const std::string strError =
            "CBox::Create, drop level " + std::to_string(c.lDropLevel) + " outside 1..5!";
        const bool bLogged = std::any_of(m_log.errors.begin(), m_log.errors.end(),
                                         [&](const std::string& s) { return s.find(strError) != std::string::npos; });
        EXPECT_EQ(bLogged, c.bError);
        // These boxes are never opened, so each is removed by hand before the next case.
        IMapThing::Destroy(pBox);
    }
}

}  // namespace
