// Projectiles on the headless world, made by the factory from Type 1 and 2 records: where the
// flights leave from and along which rows, what a straight flight hits, pierces, is dodged by
// or stopped by, how a tracking bolt finds a new target, and that the projectile is gone, with
// no timer left, once its last flight is. Hits are read as they land, refused so nobody dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "combat/SkillObjFly.h"
#include "common/GlobalSetting.h"
#include "display/Magic.h"
#include "display/MagicId.h"
#include "display/RadialMake.h"
#include "display/ResLoader.h"
#include "display/ViewCmd.h"
#include "map/MapMgr.h"
#include "tests/support/SkillKit.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/TestEnv.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"

namespace {

using skill_test::OwnSkillMgrTest;

constexpr int32_t LINE_ID = 5201;
constexpr int32_t TRACK_ID = 5202;
constexpr int32_t PULL_ID = 5203;
constexpr int32_t FLIGHT_MAGIC = ToInt(MagicId::Flight);
constexpr int32_t CHAIN_MAGIC = 90016;
constexpr POINT CASTER_TILE{90, 95};
constexpr int32_t ROW = CASTER_TILE.y;
// A hook thrown along another row, clear of the other flights.
constexpr POINT HOOKER_TILE{CASTER_TILE.x + 6, ROW + 4};
constexpr POINT HOOKED_TILE{CASTER_TILE.x, ROW + 4};
// Long enough for any flight here to end, off-screen included.
constexpr uint32_t FLIGHT_MAX_MS = 20000;

// Every hit that lands, by target, refused so the target stays.
class HitLog : public skill_test::Refuser {
public:
    int OnResponse(IEvent* pEvent) override
    {
        m_vecUID.push_back(static_cast<IMapThing*>(pEvent->GetSender())->GetUID());
        return 0;
    }
    int Count(int32_t lUID) const { return static_cast<int>(std::count(m_vecUID.begin(), m_vecUID.end(), lUID)); }
    std::vector<int32_t> m_vecUID;
};

// Refuses every projectile aimed at the creature it listens to, counting the questions.
class Dodger : public skill_test::Refuser {
public:
    int OnResponse(IEvent*) override
    {
        ++m_nAsked;
        return 0;
    }
    int m_nAsked = 0;
};

class SkillObjFlyTest : public OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pCaster = Crt(ThingKind::Actor, CASTER_TILE);
        ASSERT_NE(m_pCaster, nullptr);
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EventIdOf(EventClass::AnyCreature), EventIdOf(ThingEvt::Hit), &m_hits,
                                                  nullptr, 0));
    }
    void TearDown() override
    {
        if (m_bReady) {
            g_pEventServer->UnSubAll(&m_hits);
            g_pCurHuZhao = nullptr;
            g_pHuZhaoTarget = nullptr;
        }
        OwnSkillMgrTest::TearDown();
    }
    void AdjustSkill(CSkillActive& s) override { s.SetParam(SkillParam::GunShotMax, 10); }

    // A straight shot (Type 1) or a bolt (Type 2) leaving from the ground under the caster.
    static ST_SkillObjInfo Info(int32_t lType)
    {
        ST_SkillObjInfo info;
        info.lParam[SKILL_OBJ_PARAM_TYPE] = lType;
        info.lParam[SkillObjParam::AttSpace] = 300;
        info.lParam[SkillObjParam::MagicIDRun] = FLIGHT_MAGIC;
        info.lParam[SkillObjParam::Fly_TimeTile] = 100;
        info.lParam[SkillObjParam::Fly_BeginType] = -2;
        return info;
    }
    SActAttackData Attack(int32_t lTargetUID, POINT ptTarget, int32_t lDir = 1) const
    {
        SActAttackData rec{};
        rec.pSkill = const_cast<CSkillActive*>(&m_skill);
        rec.lCasterUID = m_pCaster->GetUID();
        rec.lTargetUID = lTargetUID;
        rec.ptCasterTile = CASTER_TILE;
        rec.ptTargetTile = ptTarget;
        rec.lCasterCamp = 2;
        rec.lAttackDir = lDir;
        return rec;
    }
    // Made by the factory and started as a skill would; null when the start failed, after
    // which the object is deleted as the skill would.
    ISkillObj* Fire(const ST_SkillObjInfo& info, const SActAttackData& rec)
    {
        const int32_t lType = info.lParam[SKILL_OBJ_PARAM_TYPE];
        const int32_t lID = lType == 2 ? TRACK_ID : (lType == 5 ? PULL_ID : LINE_ID);
        m_pMgr->SetSkillObjInfo(lID, info);
        ISkillObj* pObj = m_pMgr->CreateSkillObj(lID);
        EXPECT_NE(pObj, nullptr) << "the Type has its class";
        if (!pObj)
            return nullptr;
        CSkillHitRecord hit;
        hit.m_lAttackerUID = rec.lCasterUID;
        hit.m_llDamage = 30;
        if (!pObj->Start(&rec, &hit)) {
            IMapThing::Destroy(pObj);
            return nullptr;
        }
        return pObj;
    }
    CSkillObjFlyLine* FireLine(const ST_SkillObjInfo& info, int32_t lDir = 1)
    {
        const POINT ptEnd{CASTER_TILE.x + 5 * (lDir == 0 ? -1 : 1), ROW};
        auto* p = dynamic_cast<CSkillObjFlyLine*>(Fire(info, Attack(0, ptEnd, lDir)));
        return p;
    }
    // Ticks until the thing is gone; the time it took, or the whole time when it stayed.
    uint32_t TickUntilGone(int32_t lUID, uint32_t uMaxMs = FLIGHT_MAX_MS)
    {
        uint32_t uMs = 0;
        while (Thing(lUID) && uMs < uMaxMs) {
            Tick(5);
            uMs += 5;
        }
        return uMs;
    }
    test::TestCreature* Monster(int32_t lColumn, int32_t lRow = ROW) { return Crt(ThingKind::Monster, {lColumn, lRow}); }

    test::TestCreature* m_pCaster = nullptr;
    HitLog m_hits;
};

TEST_F(SkillObjFlyTest, FlightsLeaveFromTheLaunchPointTheLaunchTypeGives)
{
    test::TestView* pView = m_pCaster->GetTestView();
    ASSERT_NE(pView, nullptr);
    pView->SetAttPt(3, POINT{40, -60});
    ASSERT_NE(pView->GetCrtHalfHeight(), 0) << "the look type gives a half height to launch at";
    POINT ptOffset{0, 0};
    m_pCaster->GetTileOffset(ptOffset);
    const POINT ptTileWorld = g_pMapMgr->TileToWorld(CASTER_TILE);
    struct Case {
        int32_t lBeginType;
        bool bStarts;
        POINT ptMoved;  // from the caster's own point
        int32_t lHeight;
    };
    const Case cases[] = {
        {3, true, {40, 20}, -80},
        {-1, true, {0, 0}, pView->GetCrtHalfHeight()},
        {-2, true, {0, 0}, 0},
        {9, false, {0, 0}, 0},
        {-3, false, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lBeginType);
        m_log.errors.clear();
        ST_SkillObjInfo info = Info(1);
        info.lParam[SkillObjParam::Fly_BeginType] = c.lBeginType;
        CSkillObjFlyLine* pObj = FireLine(info);
        if (!c.bStarts) {
            EXPECT_EQ(pObj, nullptr);
            EXPECT_TRUE(m_log.HasError("launch type " + std::to_string(c.lBeginType))) << "the bad value is named";
            continue;
        }
        ASSERT_NE(pObj, nullptr);
        const CRadialMake* pFlight = pObj->GetFlight(0);
        ASSERT_NE(pFlight, nullptr);
        EXPECT_EQ(pFlight->GetCurPos().x, ptTileWorld.x + ptOffset.x + c.ptMoved.x);
        EXPECT_EQ(pFlight->GetCurPos().y, ptTileWorld.y + ptOffset.y + c.ptMoved.y);
        ASSERT_NE(pFlight->GetMagic(), nullptr);
        EXPECT_EQ(pFlight->GetMagic()->GetDrawOffset().y, c.lHeight);
        IMapThing::Destroy(pObj);
    }
}

TEST_F(SkillObjFlyTest, StraightShotFliesOneRowEachWayOutFromTheCastersAtMostNine)
{
    struct Case {
        int32_t lWidth;
        std::vector<int32_t> vecRows;  // offsets from the caster's row, in flight order
    };
    const Case cases[] = {
        {0, {0}},
        {1, {0, -2, 2}},
        {6, {0, -2, 2, -4, 4, -6, 6, -8, 8}},  // 13 asked for
        {-3, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lWidth);
        m_skill.SetParam(SkillParam::GunShotWidth, c.lWidth);
        CSkillObjFlyLine* pObj = FireLine(Info(1));
        ASSERT_NE(pObj, nullptr);
        const int32_t lUID = pObj->GetUID();
        ASSERT_EQ(pObj->GetFlightNum(), static_cast<int32_t>(c.vecRows.size()));
        for (size_t i = 0; i < c.vecRows.size(); ++i) {
            const CRadialMake* pFlight = pObj->GetFlight(static_cast<int32_t>(i));
            ASSERT_NE(pFlight, nullptr);
            EXPECT_TRUE(pFlight->IsStarted());
            EXPECT_EQ(pFlight->GetCurTile().x, CASTER_TILE.x) << i;
            EXPECT_EQ(pFlight->GetCurTile().y, ROW + c.vecRows[i]) << i;
        }
        EXPECT_LT(TickUntilGone(lUID), FLIGHT_MAX_MS) << "gone once every flight made has ended";
    }
    m_skill.SetParam(SkillParam::GunShotWidth, 0);
}

TEST_F(SkillObjFlyTest, StraightFlightKeepsToItsRowAndStopsOnlyAtAFixedLength)
{
    struct Case {
        int32_t lDistance;
        int32_t lDir;
        int32_t lLastColumn;  // the farthest a flight with a length gets; else one it passes
    };
    const Case cases[] = {
        {0, 0, CASTER_TILE.x - 12},
        {0, 1, CASTER_TILE.x + 12},
        {4, 0, CASTER_TILE.x - 4},
        {3, 1, CASTER_TILE.x + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lDistance << " dir " << c.lDir);
        ST_SkillObjInfo info = Info(1);
        info.lParam[SkillObjParam::Fly_Distance] = c.lDistance;
        CSkillObjFlyLine* pObj = FireLine(info, c.lDir);
        ASSERT_NE(pObj, nullptr);
        const int32_t lUID = pObj->GetUID();
        std::vector<POINT> vecTiles;
        uint32_t uMs = 0;
        while (Thing(lUID) && uMs < FLIGHT_MAX_MS) {
            if (const CRadialMake* pFlight = pObj->GetFlight(0))
                vecTiles.push_back(pFlight->GetCurTile());
            Tick(5);
            uMs += 5;
        }
        ASSERT_FALSE(vecTiles.empty());
        int32_t lFarthest = CASTER_TILE.x;
        for (const POINT& pt : vecTiles) {
            EXPECT_EQ(pt.y, ROW) << "column " << pt.x;
            lFarthest = c.lDir == 0 ? std::min(lFarthest, pt.x) : std::max(lFarthest, pt.x);
        }
        if (c.lDistance > 0) {
            EXPECT_EQ(lFarthest, c.lLastColumn);
        } else {
            EXPECT_TRUE(c.lDir == 0 ? lFarthest <= c.lLastColumn : lFarthest >= c.lLastColumn) << lFarthest;
        }
        EXPECT_EQ(Thing(lUID), nullptr);
    }
}

}  // namespace

namespace {

TEST_F(SkillObjFlyTest, StraightFlightHitsTheFirstEnemyAndPiercesItAtThePerMilleChance)
{
    constexpr int kCasts = 200;
    ST_SkillObjInfo info = Info(1);
    info.lParam[SkillObjParam::Fly_Distance] = 8;
    info.lParam[SkillObjParam::Fly_PierceProEnemy] = 300;
    test::TestCreature* pFront = Monster(CASTER_TILE.x + 3);
    test::TestCreature* pBack = Monster(CASTER_TILE.x + 5);
    test::TestCreature* pFriend = Crt(ThingKind::Actor, {CASTER_TILE.x + 2, ROW});
    ASSERT_TRUE(pFront && pBack && pFriend);
    int nThrough = 0;
    for (int i = 0; i < kCasts; ++i) {
        m_hits.m_vecUID.clear();
        CSkillObjFlyLine* pObj = FireLine(info);
        ASSERT_NE(pObj, nullptr);
        ASSERT_LT(TickUntilGone(pObj->GetUID()), FLIGHT_MAX_MS);
        Tick(10);  // the last hit lands
        ASSERT_EQ(m_hits.Count(pFront->GetUID()), 1) << "cast " << i;
        ASSERT_LE(m_hits.Count(pBack->GetUID()), 1) << "cast " << i;
        ASSERT_EQ(m_hits.Count(pFriend->GetUID()), 0) << "the skill hits enemies only";
        nThrough += m_hits.Count(pBack->GetUID());
    }
    // 300 per mille of 200 is 60; the seeded source stays well inside this.
    EXPECT_GE(nThrough, 40);
    EXPECT_LE(nThrough, 80);
}

TEST_F(SkillObjFlyTest, DodgingCreatureIsAskedOnceAndTheFlightGoesOnBehindIt)
{
    struct Case {
        const char* szWhat;
        bool bBehind;  // a second enemy further on
    };
    const Case cases[] = {{"the dodger alone", false}, {"an enemy behind it", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_hits.m_vecUID.clear();
        test::TestCreature* pDodger = Monster(CASTER_TILE.x + 3);
        test::TestCreature* pBehind = c.bBehind ? Monster(CASTER_TILE.x + 5) : nullptr;
        ASSERT_NE(pDodger, nullptr);
        Dodger dodge;
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::ProjectileHit),
                                                  &dodge, pDodger, 0));
        ST_SkillObjInfo info = Info(1);
        info.lParam[SkillObjParam::Fly_Distance] = 8;
        CSkillObjFlyLine* pObj = FireLine(info);
        ASSERT_NE(pObj, nullptr);
        ASSERT_LT(TickUntilGone(pObj->GetUID()), FLIGHT_MAX_MS);
        Tick(10);
        EXPECT_EQ(dodge.m_nAsked, 1);
        EXPECT_EQ(m_hits.Count(pDodger->GetUID()), 0);
        if (pBehind) {
            EXPECT_EQ(m_hits.Count(pBehind->GetUID()), 1);
        }
        g_pEventServer->UnSubAll(&dodge);
        IMapThing::Destroy(pDodger);
        IMapThing::Destroy(pBehind);
    }
}

}  // namespace

namespace {

TEST_F(SkillObjFlyTest, ShieldTakesTheHitForWhatItGuardsAndEndsTheFlight)
{
    struct Case {
        const char* szWhat;
        bool bBolt;
        bool bGuardsEnemy;  // else it guards one of the caster's side, whom the skill may not hit
    };
    const Case cases[] = {
        {"straight shot, enemy guarded", false, true},
        {"straight shot, friend guarded", false, false},
        {"bolt, enemy guarded", true, true},
    };
    const POINT ptShield{CASTER_TILE.x + 3, ROW};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_hits.m_vecUID.clear();
        test::STestThingRecord zoneRec;
        zoneRec.ptTile = POINT{CASTER_TILE.x + 6, ROW + 4};
        auto* pZone = static_cast<CViewThing*>(New(ThingKind::Box, zoneRec));
        test::TestCreature* pGuarded =
            Crt(c.bGuardsEnemy ? ThingKind::Monster : ThingKind::Actor, {CASTER_TILE.x + 6, ROW + 4});
        test::TestCreature* pOnShield = Monster(ptShield.x);
        test::TestCreature* pBeyond = Monster(CASTER_TILE.x + 6);
        ASSERT_TRUE(pZone && pGuarded && pOnShield && pBeyond);
        Fun_AddHuZhao(pZone, pGuarded, {ptShield});
        ASSERT_TRUE(g_pMapMgr->AddTileFlag(ptShield, MAP_TILE_FLAG_SHIELD));

        ST_SkillObjInfo info = Info(c.bBolt ? 2 : 1);
        info.lParam[SkillObjParam::Fly_Distance] = 8;
        ISkillObj* pObj = Fire(info, Attack(pBeyond->GetUID(), POINT{CASTER_TILE.x + 6, ROW}));
        ASSERT_NE(pObj, nullptr);
        ASSERT_LT(TickUntilGone(pObj->GetUID()), FLIGHT_MAX_MS);
        Tick(10);
        if (c.bGuardsEnemy) {
            EXPECT_EQ(m_hits.Count(pGuarded->GetUID()), 1);
            EXPECT_EQ(m_hits.Count(pOnShield->GetUID()), 0);
            EXPECT_EQ(m_hits.Count(pBeyond->GetUID()), 0) << "the flight ended at the shield";
        } else {
            EXPECT_EQ(m_hits.Count(pGuarded->GetUID()), 0);
            EXPECT_EQ(m_hits.Count(pOnShield->GetUID()), 1) << "an invalid shield stops nothing";
        }
        ASSERT_TRUE(g_pMapMgr->RemoveTileFlag(ptShield, MAP_TILE_FLAG_SHIELD));
        Fun_RemoveHuZhao(pZone);
        for (IMapThing* p : std::initializer_list<IMapThing*>{pZone, pGuarded, pOnShield, pBeyond})
            IMapThing::Destroy(p);
    }
}

// A bolt whose target vanished looks every 100 ms, from the loss on; what it finds it follows
// and hits.
TEST_F(SkillObjFlyTest, BoltWhoseTargetVanishesLooksForAnotherEveryHundredMs)
{
    test::TestCreature* pFirst = Monster(CASTER_TILE.x + 8);
    ASSERT_NE(pFirst, nullptr);
    auto* pObj = dynamic_cast<CSkillObjFlyTrack*>(Fire(Info(2), Attack(pFirst->GetUID(), {CASTER_TILE.x + 8, ROW})));
    ASSERT_NE(pObj, nullptr);
    const int32_t lUID = pObj->GetUID();
    ASSERT_NE(pObj->GetFlight(), nullptr);
    EXPECT_TRUE(pObj->GetFlight()->IsTracking());
    Tick(20);
    IMapThing::Destroy(pFirst);
    uint32_t uMs = 0;
    while (pObj->GetFlight()->IsTracking() && uMs < 100) {
        Tick(5);
        uMs += 5;
    }
    ASSERT_FALSE(pObj->GetFlight()->IsTracking()) << "the flight told of the loss";
    const uint32_t uLost = g_pTimeAxis->GetTime();
    Tick(150);
    ASSERT_NE(Thing(lUID), nullptr) << "nothing to hit yet, still flying";
    test::TestCreature* pSecond = Monster(CASTER_TILE.x + 4);
    ASSERT_NE(pSecond, nullptr);
    while (pObj->GetTargetUID() != pSecond->GetUID() && g_pTimeAxis->GetTime() - uLost < 400)
        Tick(5);
    EXPECT_EQ(pObj->GetTargetUID(), pSecond->GetUID());
    EXPECT_EQ(g_pTimeAxis->GetTime() - uLost, 200u) << "found at the second look";
    EXPECT_TRUE(pObj->GetFlight()->IsTracking());
    ASSERT_LT(TickUntilGone(lUID), FLIGHT_MAX_MS);
    Tick(10);
    EXPECT_EQ(m_hits.Count(pSecond->GetUID()), 1);
    Tick(2000);  // a timer left behind would fire into the freed bolt
}

TEST_F(SkillObjFlyTest, PiercingBoltGoesOnToTargetsItHasNotHit)
{
    struct Case {
        int32_t lPierce;
        int nFirstHits, nSecondHits;
    };
    const Case cases[] = {{0, 1, 0}, {1000, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lPierce);
        m_hits.m_vecUID.clear();
        test::TestCreature* pFirst = Monster(CASTER_TILE.x + 3);
        test::TestCreature* pSecond = Monster(CASTER_TILE.x + 6);
        ASSERT_TRUE(pFirst && pSecond);
        ST_SkillObjInfo info = Info(2);
        info.lParam[SkillObjParam::Fly_PierceProEnemy] = c.lPierce;
        ISkillObj* pObj = Fire(info, Attack(pFirst->GetUID(), {CASTER_TILE.x + 3, ROW}));
        ASSERT_NE(pObj, nullptr);
        ASSERT_LT(TickUntilGone(pObj->GetUID()), FLIGHT_MAX_MS);
        Tick(2000);  // no late hits, no timer left
        EXPECT_EQ(m_hits.Count(pFirst->GetUID()), c.nFirstHits);
        EXPECT_EQ(m_hits.Count(pSecond->GetUID()), c.nSecondHits);
        IMapThing::Destroy(pFirst);
        IMapThing::Destroy(pSecond);
    }
}

// The scene sweeps skill objects whenever it changes: flights in the air go with them, and
// nothing fires afterwards.
TEST_F(SkillObjFlyTest, ProjectileDeletedInFlightTakesItsFlightsWithIt)
{
    test::TestCreature* pTarget = Monster(CASTER_TILE.x + 8);
    ASSERT_NE(pTarget, nullptr);
    for (const int32_t lType : {1, 2}) {
        SCOPED_TRACE(lType);
        m_skill.SetParam(SkillParam::GunShotWidth, 2);
        ISkillObj* pObj = Fire(Info(lType), Attack(pTarget->GetUID(), {CASTER_TILE.x + 8, ROW}));
        ASSERT_NE(pObj, nullptr);
        Tick(30);
        IMapThing::Destroy(pObj);
        Tick(2000);
    }
    m_skill.SetParam(SkillParam::GunShotWidth, 0);
    EXPECT_EQ(m_hits.Count(pTarget->GetUID()), 0);
}

}  // namespace

namespace {

// A volley and a bolt in mid-flight on Battle01 between a hero and two monsters wearing their
// looks, and on another row a hook's chain part grown from a second hero to a third monster,
// saved for a person to look at. Each flight's magic shows where its world point says, and the
// chain lies along the way from hooker to hooked: the picture differs there from the same scene
// once the flights are gone.
class SkillObjFlyShotTest : public SkillObjFlyTest {
protected:
    void SetUp() override
    {
        SkillObjFlyTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(m_screen.Start());
        m_pScreen = m_screen.Get();
    }
    void TearDown() override
    {
        m_screen.Stop();
        SkillObjFlyTest::TearDown();
    }

    static void Dress(test::TestCreature* p)
    {
        const int32_t lLook =
            p->GetKind() == ThingKind::Actor ? test::world_kit::HERO_LOOK : test::world_kit::MONSTER_LOOK;
        int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
        EXPECT_TRUE(g_ResLoader.GetLookParts(lLook, ids, alphas, shifts));
        test::TestView* pView = p->GetTestView();
        for (int32_t i = 0; i < VIEW_PARTS; ++i) {
            pView->CmdSetDefaultBodyPart(i, ids[i]);
            pView->CmdSetBodyPartParam(i, shifts[i]);
        }
        pView->OnEnterViewport(true);  // it came into view bare: the parts load now
    }
    void DrawFrame(std::initializer_list<test::TestCreature*> crts)
    {
        m_pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(m_pScreen);
        for (test::TestCreature* p : crts) {
            test::TestView* pView = p->GetTestView();
            POINT ptOffset{0, 0};
            pView->GetTileOffset(ptOffset);
            const POINT pt = g_pMapMgr->TileToScreen(pView->GetTile());
            pView->DrawLookParts(m_pScreen, POINT{pt.x + ptOffset.x, pt.y + ptOffset.y}, 0);
        }
        g_pMapMgr->DrawTopLayer(m_pScreen);
    }
    std::vector<uint16_t> Grab() const
    {
        std::vector<uint16_t> pixels;
        for (LONG y = 0; y < g_GlobalSetting.m_lHeight; ++y)
            for (LONG x = 0; x < g_GlobalSetting.m_lWidth; ++x)
                pixels.push_back(m_pScreen->GetPixel(x, y));
        return pixels;
    }

    test::BattleScreen m_screen;
    ICanvas* m_pScreen = nullptr;
};

TEST_F(SkillObjFlyShotTest, VolleyBoltAndChainInMidFlightShowWhereTheyAre)
{
    constexpr int32_t kNear = 40;  // a flight's magic is drawn within this of its point
    constexpr int32_t kChainWidth = 8;  // a bead is drawn within this of the chain's line
    constexpr int32_t kChainStretch = 20;  // beads lie 10 apart: every stretch this long shows one
    ASSERT_NE(g_ResLoader.GetMagicNode(CHAIN_MAGIC), nullptr) << "the sample packs have the chain's bead";
    test::TestCreature* pFront = Monster(CASTER_TILE.x + 7);
    test::TestCreature* pUpper = Monster(CASTER_TILE.x + 7, ROW - 2);
    test::TestCreature* pHooker = Crt(ThingKind::Actor, HOOKER_TILE);
    test::TestCreature* pHooked = Monster(HOOKED_TILE.x, HOOKED_TILE.y);
    ASSERT_TRUE(pFront && pUpper && pHooker && pHooked);
    const std::initializer_list<test::TestCreature*> figures{m_pCaster, pFront, pUpper, pHooker, pHooked};
    for (test::TestCreature* p : figures)
        Dress(p);
    Tick(700);  // faded in

    m_skill.SetParam(SkillParam::GunShotWidth, 1);
    CSkillObjFlyLine* pVolley = FireLine(Info(1));
    m_skill.SetParam(SkillParam::GunShotWidth, 0);
    ST_SkillObjInfo bolt = Info(2);
    bolt.lParam[SkillObjParam::Fly_BeginType] = 3;
    m_pCaster->GetTestView()->SetAttPt(3, POINT{20, -90});
    auto* pBolt = dynamic_cast<CSkillObjFlyTrack*>(Fire(bolt, Attack(pUpper->GetUID(), {CASTER_TILE.x + 7, ROW - 2})));
    ST_SkillObjInfo hook;
    hook.lParam[SKILL_OBJ_PARAM_TYPE] = 5;
    SActAttackData hookRec = Attack(pHooked->GetUID(), HOOKED_TILE, 0);
    hookRec.lCasterUID = pHooker->GetUID();
    hookRec.ptCasterTile = HOOKER_TILE;
    ISkillObj* pHook = Fire(hook, hookRec);
    ASSERT_TRUE(pVolley && pBolt && pHook);
    const int32_t lVolley = pVolley->GetUID(), lBolt = pBolt->GetUID(), lHook = pHook->GetUID();
    Tick(60);  // a couple of columns out, short of the monsters; the chain part of the way
    ASSERT_NE(Thing(lVolley), nullptr);
    ASSERT_NE(Thing(lBolt), nullptr);
    ASSERT_NE(Thing(lHook), nullptr);
    EXPECT_EQ(pHooked->GetTestView()->GetTile().x, HOOKED_TILE.x) << "not pulled before the chain reaches it";

    std::vector<POINT> vecAt;
    for (int32_t i = 0; i < pVolley->GetFlightNum(); ++i)
        if (const CRadialMake* pFlight = pVolley->GetFlight(i))
            vecAt.push_back(g_pMapMgr->WorldToScreen(pFlight->GetCurPos()));
    ASSERT_EQ(vecAt.size(), 3u);
    {
        const CRadialMake* pFlight = pBolt->GetFlight();
        ASSERT_NE(pFlight, nullptr);
        const POINT pt = g_pMapMgr->WorldToScreen(pFlight->GetCurPos());
        vecAt.push_back(POINT{pt.x, pt.y + pFlight->GetMagic()->GetDrawOffset().y});
    }
    // The chain runs from the hooker's feet to the hooked one's body, as high as it stands.
    POINT ptChainFrom{0, 0}, ptChainTo{0, 0};
    pHooker->GetTestView()->GetRealWorld(ptChainFrom);
    pHooked->GetTestView()->GetRealWorld(ptChainTo);
    ptChainTo.y -= pHooked->GetTestView()->GetItemPropNum(ViewProp::Height);
    ptChainFrom = g_pMapMgr->WorldToScreen(ptChainFrom);
    ptChainTo = g_pMapMgr->WorldToScreen(ptChainTo);
    const double dx = ptChainTo.x - ptChainFrom.x, dy = ptChainTo.y - ptChainFrom.y;
    const double dChainLength = std::sqrt(dx * dx + dy * dy);
    ASSERT_GT(dChainLength, 100.0);

    DrawFrame(figures);
    EXPECT_TRUE(m_pScreen->SaveToFile((std::string(test::OutputFolder()) + "/flights.bmp").c_str()));
    const std::vector<uint16_t> flying = Grab();
    EXPECT_GT(std::count_if(flying.begin(), flying.end(), [&](uint16_t w) { return w != flying[0]; }), 10000)
        << "not blank";

    IMapThing::Destroy(pHook);  // as the scene sweeps it: the chain goes with it, nobody is pulled
    ASSERT_LT(TickUntilGone(lVolley), FLIGHT_MAX_MS);
    ASSERT_LT(TickUntilGone(lBolt), FLIGHT_MAX_MS);
    DrawFrame(figures);
    const std::vector<uint16_t> after = Grab();
    const LONG w = g_GlobalSetting.m_lWidth;
    std::vector<int> vecNear(vecAt.size(), 0);
    std::vector<int> vecStretch(static_cast<size_t>(dChainLength / kChainStretch) + 1, 0);
    int nFar = 0;
    for (size_t i = 0; i < flying.size(); ++i) {
        if (flying[i] == after[i])
            continue;
        const POINT pt{static_cast<LONG>(i % static_cast<size_t>(w)), static_cast<LONG>(i / static_cast<size_t>(w))};
        bool bNear = false;
        for (size_t k = 0; k < vecAt.size(); ++k) {
            if (std::abs(pt.x - vecAt[k].x) <= kNear && std::abs(pt.y - vecAt[k].y) <= kNear) {
                ++vecNear[k];
                bNear = true;
            }
        }
        // How far along the chain's line, and how far off it.
        const double px = pt.x - ptChainFrom.x, py = pt.y - ptChainFrom.y;
        const double dAlong = (px * dx + py * dy) / dChainLength;
        const double dOff = std::fabs(px * dy - py * dx) / dChainLength;
        if (dOff <= kChainWidth && dAlong >= -kChainWidth && dAlong <= dChainLength + kChainWidth) {
            ++vecStretch[static_cast<size_t>(std::clamp(dAlong, 0.0, dChainLength) / kChainStretch)];
            bNear = true;
        }
        nFar += !bNear;
    }
    for (size_t k = 0; k < vecAt.size(); ++k)
        EXPECT_GT(vecNear[k], 20) << "flight " << k << " at " << vecAt[k].x << "," << vecAt[k].y;
    // From the hooker on, every stretch shows beads up to the chain's tip; none lie beyond it.
    size_t nGrown = 0;
    while (nGrown < vecStretch.size() && vecStretch[nGrown] > 0)
        ++nGrown;
    for (size_t k = nGrown; k < vecStretch.size(); ++k)
        EXPECT_EQ(vecStretch[k], 0) << "a bead past the tip, " << k * kChainStretch << " along";
    const double dGrown = static_cast<double>(nGrown * kChainStretch) / dChainLength;
    EXPECT_GT(dGrown, 0.25) << "the chain has grown from " << ptChainFrom.x << "," << ptChainFrom.y;
    EXPECT_LT(dGrown, 0.9) << "but is still short of " << ptChainTo.x << "," << ptChainTo.y;
    // The map's own fires flicker on meanwhile; they are all that may change away from the flights.
    EXPECT_LT(nFar, 200);
}

}  // namespace
