// The charges on the headless world, made by the factory from Type 4, 8 and 52 records: the
// caster's path, one point a tick, where it stops, whom it strikes on the way and at the end
// and how hard, and that a caster gone half-way ends the charge with no last strike. Hits are
// written down as they land and refused, so everybody stays; ticking on after the end shows no
// timer was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "combat/SkillObj.h"
#include "map/MapMgr.h"
#include "tests/support/SkillKit.h"
#include "world/GameEvt.h"

namespace {

using skill_test::OwnSkillMgrTest;

constexpr int32_t DASH_ID = 5141;  // Type 4
constexpr int32_t RUSH_ID = 5181;  // Type 8
constexpr int32_t BOSS_ID = 5152;  // Type 52
constexpr LONG ROW = 95;
constexpr LONG RIGHT = 105;  // the battle area's right column
constexpr int32_t FACTOR = 1000;

struct Hit {
    int32_t lUID;
    int32_t lFactor;
    uint32_t uAt;  // world time it landed
};

// Every hit that lands, refused so its target stays.
class HitLog : public skill_test::Refuser {
public:
    int OnResponse(IEvent* pEvent) override
    {
        CSkillHitRecord rec;
        if (pEvent->GetSize() == static_cast<int>(sizeof(rec)))
            std::memcpy(&rec, pEvent->GetData(), sizeof(rec));
        m_vecHits.push_back({static_cast<IMapThing*>(pEvent->GetSender())->GetUID(), rec.m_lDamCoeffient,
                             g_pTimeAxis->GetTime()});
        return 0;
    }
    std::vector<int32_t> UIDs() const
    {
        std::vector<int32_t> vec;
        for (const Hit& h : m_vecHits)
            vec.push_back(h.lUID);
        return vec;
    }
    std::vector<Hit> m_vecHits;
};

bool Same(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

// Where the caster was after each tick that moved it, and when.
struct Move {
    uint32_t uAt;  // ms after the start
    POINT pt;
};

class SkillObjChargeTest : public OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The dash's area: the target tile alone.
        ST_SkillObjInfo info;
        info.lParam[SKILL_OBJ_PARAM_TYPE] = 4;
        info.vecAttTile = {POINT{0, 0}};
        m_pMgr->SetSkillObjInfo(DASH_ID, info);
        SetObjType(RUSH_ID, 8);
        SetObjType(BOSS_ID, 52);
        ASSERT_TRUE(Scene().m_rcBattle.right == RIGHT);
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EventIdOf(EventClass::AnyCreature), EventIdOf(ThingEvt::Hit), &m_hits,
                                                  nullptr, 0));
    }
    void TearDown() override
    {
        if (m_bReady)
            g_pEventServer->UnSubAll(&m_hits);
        OwnSkillMgrTest::TearDown();
    }

    // The caster's charge at the attack point; the object's UID, 0 when it did not start.
    int32_t Charge(int32_t lId, ICreature* pCaster, const POINT& ptAt, int32_t lAttackDir)
    {
        ISkillObj* pObj = m_pMgr->CreateSkillObj(lId);
        if (!pObj)
            return 0;
        const int32_t lUID = pObj->GetUID();
        SActAttackData rec{};
        rec.pSkill = &m_skill;
        rec.lCasterUID = pCaster->GetUID();
        rec.ptCasterTile = TileOf(pCaster);
        rec.ptTargetTile = ptAt;
        rec.lCasterCamp = pCaster->GetCrtPropNum(CrtProp::Camp);
        rec.lAttackDir = lAttackDir;
        CSkillHitRecord hit;
        hit.m_lAttackerUID = pCaster->GetUID();
        hit.m_lCamp = rec.lCasterCamp;
        hit.m_llDamage = 30;
        hit.m_lDamCoeffient = FACTOR;
        if (!pObj->Start(&rec, &hit)) {
            IMapThing::Destroy(pObj);
            return 0;
        }
        return lUID;
    }
    // Ticks 5 ms at a time until the object is gone (or 2 s have passed), writing down each
    // move of the caster.
    std::vector<Move> Follow(int32_t lObj, ICreature* pCaster, uint32_t uStart)
    {
        std::vector<Move> moves;
        POINT ptLast = WorldOf(pCaster);
        while (Thing(lObj) && g_pTimeAxis->GetTime() - uStart < 2000) {
            Tick(5);
            const POINT pt = WorldOf(pCaster);
            if (!Same(pt, ptLast))
                moves.push_back({g_pTimeAxis->GetTime() - uStart, pt});
            ptLast = pt;
        }
        return moves;
    }

    HitLog m_hits;
};

TEST_F(SkillObjChargeTest, DashRunsSixStepsOfTwentyFiveMsToTwoColumnsShortThenHitsTheArea)
{
    struct Case {
        const char* szWhat;
        POINT ptCaster;
        POINT ptTarget;
        int32_t lAttackDir;
        POINT ptStop;  // where the caster ends
        bool bMoves;
    };
    const Case cases[] = {
        {"towards lower columns", {100, ROW}, {92, ROW}, 0, {94, ROW}, true},
        {"towards higher columns", {88, ROW}, {96, ROW}, 1, {94, ROW}, true},
        {"down and across rows", {100, ROW + 2}, {92, ROW}, 0, {94, ROW}, true},
        {"already past the stop", {90, ROW}, {92, ROW}, 0, {90, ROW}, false},
        {"already level with the stop", {94, ROW}, {92, ROW}, 0, {94, ROW}, false},
        // Level by height on screen, though a row off: it stays on its own row.
        {"level on another row", {95, ROW + 1}, {92, ROW}, 0, {95, ROW + 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_hits.m_vecHits.clear();
        test::TestCreature* pCaster = Crt(ThingKind::Actor, c.ptCaster);
        test::TestCreature* pTarget = Crt(ThingKind::Monster, c.ptTarget);
        ASSERT_TRUE(pCaster && pTarget);
        const POINT ptFrom = WorldOf(pCaster);
        const POINT ptTo = g_pMapMgr->TileToWorld(c.ptStop);

        const int32_t lObj = Charge(DASH_ID, pCaster, c.ptTarget, c.lAttackDir);
        ASSERT_NE(lObj, 0) << "Type 4 has its class and starts";
        Tick(145);
        EXPECT_NE(Thing(lObj), nullptr) << "still on its way";
        EXPECT_TRUE(m_hits.m_vecHits.empty()) << "nothing is hit on the way";
        Tick(5);
        EXPECT_EQ(Thing(lObj), nullptr) << "arrived after 150 ms";
        const uint32_t uArrived = g_pTimeAxis->GetTime();
        Tick(50);  // the hit lands; a timer left behind would fire into the freed object
        ASSERT_EQ(m_hits.UIDs(), std::vector<int32_t>{pTarget->GetUID()}) << "the area hit on the target tile";
        EXPECT_LE(m_hits.m_vecHits[0].uAt - uArrived, 10u);
        EXPECT_TRUE(Same(WorldOf(pCaster), ptTo));
        EXPECT_TRUE(Same(TileOf(pCaster), c.ptStop));
        if (!c.bMoves) {
            EXPECT_TRUE(Same(ptFrom, ptTo)) << "never moved";
        }
        IMapThing::Destroy(pTarget);
        IMapThing::Destroy(pCaster);
    }
}

TEST_F(SkillObjChargeTest, DashStepsAreEvenFractionsOfTheWayAndTheLastIsTheStopExactly)
{
    test::TestCreature* pCaster = Crt(ThingKind::Actor, POINT{101, ROW + 1});
    ASSERT_NE(pCaster, nullptr);
    const POINT ptFrom = WorldOf(pCaster);
    const POINT ptTo = g_pMapMgr->TileToWorld(POINT{94, ROW});
    const uint32_t uStart = g_pTimeAxis->GetTime();
    const int32_t lObj = Charge(DASH_ID, pCaster, POINT{92, ROW}, 0);
    ASSERT_NE(lObj, 0);
    const std::vector<Move> moves = Follow(lObj, pCaster, uStart);
    EXPECT_EQ(Thing(lObj), nullptr);
    ASSERT_EQ(moves.size(), 6u);
    for (size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moves[i].uAt, 25u * (i + 1));
        const float f = static_cast<float>(i + 1) / 6.0f;
        EXPECT_NEAR(moves[i].pt.x, ptFrom.x + f * static_cast<float>(ptTo.x - ptFrom.x), 1.0);
        EXPECT_NEAR(moves[i].pt.y, ptFrom.y + f * static_cast<float>(ptTo.y - ptFrom.y), 1.0);
    }
    EXPECT_TRUE(Same(moves.back().pt, ptTo));
    IMapThing::Destroy(pCaster);
}

TEST_F(SkillObjChargeTest, RushStrikesEachCreatureItComesOverOnceThenWhatStandsOnTheAttackPoint)
{
    constexpr POINT CASTER{100, ROW};
    constexpr POINT AT{92, ROW};
    constexpr POINT STOP{93, ROW};  // one column short
    constexpr POINT ON_WAY{96, ROW};
    struct Case {
        const char* szWhat;
        std::vector<POINT> vecMonsters;
        POINT ptHero;           // a friend of the caster's, or {0, 0}
        std::vector<int> vecStruck;  // indexes into vecMonsters, in the order struck
        bool bWalksOntoTarget;  // the first one struck then steps onto the attack point
    };
    const Case cases[] = {
        {"one on the way", {ON_WAY}, {0, 0}, {0}, false},
        {"one on the way, one on the attack point", {AT, ON_WAY}, {0, 0}, {1, 0}, false},
        {"struck on the way, then onto the attack point", {ON_WAY}, {0, 0}, {0}, true},
        {"off the row, behind the caster", {{96, ROW + 1}, {102, ROW}}, {0, 0}, {}, false},
        {"a friend on the way", {}, ON_WAY, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_hits.m_vecHits.clear();
        test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER);
        ASSERT_NE(pCaster, nullptr);
        std::vector<test::TestCreature*> monsters;
        for (const POINT& pt : c.vecMonsters)
            monsters.push_back(Crt(ThingKind::Monster, pt));
        test::TestCreature* pHero = c.ptHero.x ? Crt(ThingKind::Actor, c.ptHero) : nullptr;

        const uint32_t uStart = g_pTimeAxis->GetTime();
        const int32_t lObj = Charge(RUSH_ID, pCaster, AT, 0);
        ASSERT_NE(lObj, 0) << "Type 8 has its class and starts";
        std::vector<POINT> tiles;
        std::vector<Move> moves;
        bool bWalked = false;
        POINT ptLast = WorldOf(pCaster);
        while (Thing(lObj) && g_pTimeAxis->GetTime() - uStart < 1000) {
            Tick(5);
            if (Thing(lObj))
                tiles.push_back(TileOf(pCaster));
            const POINT pt = WorldOf(pCaster);
            if (!Same(pt, ptLast))
                moves.push_back({g_pTimeAxis->GetTime() - uStart, pt});
            ptLast = pt;
            if (c.bWalksOntoTarget && !bWalked && !m_hits.m_vecHits.empty()) {
                const POINT ptAt = g_pMapMgr->TileToWorld(AT);
                monsters[0]->MoveToWorld(ptAt.x, ptAt.y);
                bWalked = true;
            }
        }
        EXPECT_EQ(Thing(lObj), nullptr);
        EXPECT_EQ(g_pTimeAxis->GetTime() - uStart, 300u) << "sixty steps of 5 ms";
        ASSERT_FALSE(moves.empty());
        EXPECT_TRUE(Same(moves.back().pt, g_pMapMgr->TileToWorld(STOP)));
        EXPECT_GE(std::count_if(tiles.begin(), tiles.end(), [&](const POINT& pt) { return Same(pt, ON_WAY); }), 2)
            << "it stood on that tile for more than one tick";
        if (c.bWalksOntoTarget) {
            EXPECT_TRUE(bWalked);
            EXPECT_TRUE(Same(TileOf(monsters[0]), AT));
        }
        Tick(100);
        std::vector<int32_t> vecWant;
        for (int i : c.vecStruck)
            vecWant.push_back(monsters[static_cast<size_t>(i)]->GetUID());
        EXPECT_EQ(m_hits.UIDs(), vecWant);
        for (const Hit& h : m_hits.m_vecHits)
            EXPECT_EQ(h.lFactor, FACTOR);

        IMapThing::Destroy(pHero);
        for (test::TestCreature* p : monsters)
            IMapThing::Destroy(p);
        IMapThing::Destroy(pCaster);
    }
}

TEST_F(SkillObjChargeTest, BossRushAimsAtTheFirstHeroNearTheRightEdgeAndStrikesTheWayTenTimesAsHard)
{
    constexpr POINT CASTER{89, ROW};
    constexpr POINT ON_WAY{93, ROW};  // a hero in its way, before the columns it looks at
    struct Case {
        const char* szWhat;
        std::vector<POINT> vecHeroes;
        LONG lAim;  // the column it aims at; it stops two short
        std::vector<int> vecWay;  // indexes into vecHeroes struck on the way, after the first hero
        int nAimed;  // index into vecHeroes of the hero on the aimed tile, -1 none
    };
    const Case cases[] = {
        {"a hero six short of the right edge", {{RIGHT - 6, ROW}}, RIGHT - 6, {}, 0},
        {"a hero four short", {{RIGHT - 4, ROW}}, RIGHT - 4, {}, 0},
        {"a hero two short", {{RIGHT - 2, ROW}}, RIGHT - 2, {}, 0},
        {"the nearest of two", {{RIGHT - 2, ROW}, {RIGHT - 4, ROW}}, RIGHT - 4, {}, 1},
        {"no hero", {}, RIGHT, {}, -1},
        {"heroes only off its row or between the probes", {{RIGHT - 4, ROW + 1}, {RIGHT - 3, ROW}}, RIGHT, {1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_hits.m_vecHits.clear();
        test::TestCreature* pCaster = Crt(ThingKind::Monster, CASTER);
        test::TestCreature* pWay = Crt(ThingKind::Actor, ON_WAY);
        ASSERT_TRUE(pCaster && pWay);
        std::vector<test::TestCreature*> heroes;
        for (const POINT& pt : c.vecHeroes)
            heroes.push_back(Crt(ThingKind::Actor, pt));

        const uint32_t uStart = g_pTimeAxis->GetTime();
        // Its own attack point is not looked at.
        const int32_t lObj = Charge(BOSS_ID, pCaster, POINT{CASTER.x + 1, ROW}, 1);
        ASSERT_NE(lObj, 0) << "Type 52 has its class and starts";
        const std::vector<Move> moves = Follow(lObj, pCaster, uStart);
        EXPECT_EQ(Thing(lObj), nullptr);
        EXPECT_EQ(moves.size(), 30u);
        EXPECT_EQ(g_pTimeAxis->GetTime() - uStart, 150u) << "thirty steps of 5 ms";
        EXPECT_TRUE(Same(TileOf(pCaster), POINT{c.lAim - 2, ROW})) << "on its own row";
        EXPECT_TRUE(Same(WorldOf(pCaster), g_pMapMgr->TileToWorld(POINT{c.lAim - 2, ROW})));

        Tick(100);
        std::vector<Hit> want{{pWay->GetUID(), FACTOR * 10, 0}};
        for (int i : c.vecWay)
            want.push_back({heroes[static_cast<size_t>(i)]->GetUID(), FACTOR * 10, 0});
        if (c.nAimed >= 0)
            want.push_back({heroes[static_cast<size_t>(c.nAimed)]->GetUID(), FACTOR, 0});
        ASSERT_EQ(m_hits.m_vecHits.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(m_hits.m_vecHits[i].lUID, want[i].lUID);
            EXPECT_EQ(m_hits.m_vecHits[i].lFactor, want[i].lFactor);
        }

        for (test::TestCreature* p : heroes)
            IMapThing::Destroy(p);
        IMapThing::Destroy(pWay);
        IMapThing::Destroy(pCaster);
    }
}

TEST_F(SkillObjChargeTest, ACasterGoneHalfWayEndsTheChargeAtItsNextTickWithNoLastStrike)
{
    struct Case {
        const char* szWhat;
        int32_t lId;
        bool bDies;       // else it is released
        uint32_t uAfter;  // ms after the start
        uint32_t uTick;   // the object's period
    };
    const Case cases[] = {
        {"dash, caster dies", DASH_ID, true, 75, 25},
        {"dash, caster released", DASH_ID, false, 75, 25},
        {"rush, caster dies", RUSH_ID, true, 150, 5},
        {"rush, caster released", RUSH_ID, false, 150, 5},
        {"boss rush, caster dies", BOSS_ID, true, 75, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_hits.m_vecHits.clear();
        const bool bBoss = c.lId == BOSS_ID;
        // The boss runs up the row at heroes, the others down it at monsters.
        const POINT ptCaster{bBoss ? 89 : 100, ROW};
        const POINT ptAt{bBoss ? RIGHT - 6 : 92, ROW};
        test::TestCreature* pCaster = Crt(bBoss ? ThingKind::Monster : ThingKind::Actor, ptCaster);
        const ThingKind eFoe = bBoss ? ThingKind::Actor : ThingKind::Monster;
        // One struck on the way before the caster goes, one waiting at the attack point.
        test::TestCreature* pEarly = Crt(eFoe, POINT{bBoss ? 91 : 98, ROW});
        test::TestCreature* pAt = Crt(eFoe, ptAt);
        ASSERT_TRUE(pCaster && pEarly && pAt);

        const uint32_t uStart = g_pTimeAxis->GetTime();
        const int32_t lObj = Charge(c.lId, pCaster, ptAt, 0);
        ASSERT_NE(lObj, 0);
        Tick(c.uAfter);
        ASSERT_NE(Thing(lObj), nullptr);
        const int32_t lCasterUID = pCaster->GetUID();
        if (c.bDies)
            pCaster->Die();
        else
            IMapThing::Destroy(pCaster);
        ASSERT_EQ(Fun_GetCreature(lCasterUID), nullptr);
        Tick(c.uTick);
        EXPECT_EQ(Thing(lObj), nullptr) << "gone at its next tick";
        EXPECT_LE(g_pTimeAxis->GetTime() - uStart, c.uAfter + c.uTick);
        Tick(500);  // a timer left behind would fire into the freed object
        const std::vector<int32_t> vecWant =
            c.lId == DASH_ID ? std::vector<int32_t>{} : std::vector<int32_t>{pEarly->GetUID()};
        EXPECT_EQ(m_hits.UIDs(), vecWant) << "what was struck on the way lands; nothing at the attack point";
        IMapThing::Destroy(pAt);
        IMapThing::Destroy(pEarly);
    }
}

TEST_F(SkillObjChargeTest, NoCasterNoCharge)
{
    test::TestCreature* pCaster = Crt(ThingKind::Actor, POINT{100, ROW});
    ASSERT_NE(pCaster, nullptr);
    const int32_t lCasterUID = pCaster->GetUID();
    IMapThing::Destroy(pCaster);
    for (int32_t lId : {DASH_ID, RUSH_ID, BOSS_ID}) {
        SCOPED_TRACE(lId);
        ISkillObj* pObj = m_pMgr->CreateSkillObj(lId);
        ASSERT_NE(pObj, nullptr);
        SActAttackData rec{};
        rec.pSkill = &m_skill;
        rec.lCasterUID = lCasterUID;
        rec.ptTargetTile = POINT{92, ROW};
        const CSkillHitRecord hit;
        EXPECT_FALSE(pObj->Start(&rec, &hit));
        IMapThing::Destroy(pObj);
    }
    Tick(200);
    EXPECT_TRUE(m_hits.m_vecHits.empty());
}

}  // namespace
