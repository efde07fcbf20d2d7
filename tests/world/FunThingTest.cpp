// The map questions: creatures by UID and by tile, sides, health, free tiles and the rings
// searched for a free one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/EventServer.h"
#include "map/MapMgr.h"
#include "map/MapTile.h"
#include "tests/support/WorldKit.h"
#include "tests/support/EventRecorder.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/Monster.h"

namespace {

// Puts things on known tiles and asks the Fun_ functions who stands there, who belongs to which
// side and where there is room. Things made without a record of their own stand on this tile, so
// it has to agree with the default place of the test kit; At places the others. The lookups answer
// null for a wrong kind, an empty tile or a thing already destroyed, and the search for a free
// tile walks the offsets of Fun_MakeRingOffsets in order. Several expected tiles below follow
// directly from that order.
constexpr POINT BASE{96, 95};

class FunThingTest : public test::WorldTest {
protected:
    static test::STestThingRecord At(POINT ptTile)
    {
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        return rec;
    }
};

TEST(RingOffsets, TwoHundredEightyNineOffsetsRingByRingFromTheTopLeftCorner)
{
    const std::vector<POINT> rings = Fun_MakeRingOffsets(8);
    // Rings 0 to 8 fill a square of 17 x 17 cells, which makes 289.
    ASSERT_EQ(rings.size(), 289u);
    const std::vector<std::pair<LONG, LONG>> first = {{0, 0},  {-1, -1}, {0, -1}, {-1, 0},  {1, -1},
                                                      {-1, 1}, {1, 1},   {0, 1},  {1, 0},   {-2, -2}};
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(rings[i].x, first[i].first) << i;
        EXPECT_EQ(rings[i].y, first[i].second) << i;
    }
    // Every ring is the whole square's edge, each cell once, rings in order.
    std::set<std::pair<LONG, LONG>> seen;
    LONG lRing = 0;
    for (const POINT& pt : rings) {
        // The larger of the two distances is the number of the ring. It may not fall from one
        // offset to the next, and together with the check for duplicates and the count of 289 this
        // proves the square is full.
        const LONG lDist = std::max(std::abs(pt.x), std::abs(pt.y));
        EXPECT_GE(lDist, lRing);
        lRing = lDist;
        EXPECT_TRUE(seen.insert({pt.x, pt.y}).second) << pt.x << "," << pt.y;
    }
    EXPECT_EQ(lRing, 8);
    // The last cell matters to callers: a search that finds nothing leaves its point there.
    EXPECT_EQ(rings.back().x, 8);
    EXPECT_EQ(rings.back().y, -7);
}

TEST_F(FunThingTest, CreaturesAreFoundByUIDOnlyAsWhatTheyAre)
{
    IMapThing* pHero = New(ThingKind::Actor);
    IMapThing* pMonster = New(ThingKind::Monster, At(POINT{97, 95}));
    IMapThing* pBox = New(ThingKind::Box, At(POINT{98, 95}));
    ASSERT_TRUE(pHero && pMonster && pBox);
    EXPECT_EQ(Fun_GetCreature(pHero->GetUID()), pHero);
    // The box has a valid UID, but it is no creature, so the lookup has to check the kind and not
    // just the number.
    EXPECT_EQ(Fun_GetCreature(pBox->GetUID()), nullptr);
    EXPECT_EQ(Fun_GetActor(pHero->GetUID()), pHero);
    EXPECT_EQ(Fun_GetActor(pMonster->GetUID()), nullptr);
    EXPECT_EQ(Fun_GetMonster(pMonster->GetUID()), pMonster);
    EXPECT_EQ(Fun_GetMagicEleDam(pBox->GetUID()), nullptr);
    // UID 0 names no thing.
    EXPECT_EQ(Fun_GetCreature(0), nullptr);
}

// Its deletion waits until its own event is told, but its view and parts are gone already:
// the later listeners must not take it up again by its UID.
TEST_F(FunThingTest, ACreatureDestroyedInItsOwnEventIsNoLongerFoundByUID)
{
    struct Case {
        const char* szWhat;
        ThingKind eKind;
        // One pointer type for the three lookups, so each must keep taking a UID and returning an
        // ICreature pointer.
        ICreature* (*pfnFind)(int32_t);
    };
    const Case cases[] = {
        {"a hero as a creature", ThingKind::Actor, Fun_GetCreature},
        {"a monster as a creature", ThingKind::Monster, Fun_GetCreature},
        {"a hero", ThingKind::Actor, Fun_GetActor},
        {"a monster", ThingKind::Monster, Fun_GetMonster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        IMapThing* pThing = New(c.eKind);
        ASSERT_NE(pThing, nullptr);
        const int32_t lUID = pThing->GetUID();
        ASSERT_EQ(c.pfnFind(lUID), pThing);
        test::EventHook destroyer, later;
        // Destroys the sender while its own event is still being told.
        destroyer.m_fn = [](IEvent* pEvent) { IMapThing::Destroy(static_cast<IMapThing*>(pEvent->GetSender())); };
        bool bTold = false;
        bool bViewGone = false;
        ICreature* pFound = nullptr;
        // Runs after the destroyer on the same event. The sender may still be read here, because
        // its deletion waits for the event to end.
        later.m_fn = [&](IEvent* pEvent) {
            bTold = true;
            bViewGone = static_cast<IMapThing*>(pEvent->GetSender())->GetView() == nullptr;
            pFound = c.pfnFind(lUID);
        };
        // Subscribed in this order so that the destroyer is told first; the other way round the
        // second hook would meet a living creature.
        for (test::EventHook* pHook : {&destroyer, &later})
            ASSERT_TRUE(g_pEventServer->SubSendEvent(EventIdOf(pThing->GetEventClass()), EventIdOf(ThingEvt::Act),
                                                     pHook, pThing, 0));
        pThing->SendEvent(ThingEvt::Act);
        // Without this the test could pass with the second hook not called at all, since pFound
        // starts as null.
        EXPECT_TRUE(bTold);
        EXPECT_TRUE(bViewGone);
        EXPECT_EQ(pFound, nullptr);
        // The thing's pointer is stale by now, so the question goes by the saved UID.
        EXPECT_EQ(Thing(lUID), nullptr) << "deleted once its event was told";
    }
}

TEST_F(FunThingTest, SidesAndHealth)
{
    test::TestCreature* pCrt = NewCreature(ThingKind::Monster);
    ASSERT_NE(pCrt, nullptr);
    pCrt->SetRawProp(CrtProp::HP, 50);
    struct Hp {
        int32_t lMax, lAsk;
        bool bExpect;
    };
    // HP stays 50. A question of 0 or more asks for more than that percentage, a negative one for
    // less, and both are strict: at 50 percent, 50 and -50 fail while 49 and -51 hold. A maximum
    // of 0 or below must neither divide by zero nor count as low health.
    const Hp hp[] = {{100, 0, true},   {100, 50, false}, {100, 49, true}, {100, -50, false},
                     {100, -51, true}, {0, 50, true},    {-5, -30, false}};
    for (const Hp& c : hp) {
        SCOPED_TRACE(testing::Message() << "max " << c.lMax << ", asked " << c.lAsk);
        pCrt->SetRawProp(CrtProp::MaxHP, c.lMax);
        EXPECT_EQ(Fun_CheckHPPercent(pCrt, c.lAsk), c.bExpect);
    }
    struct Camp {
        int32_t lMine, lAsked, lRelation;
        bool bExpect;
    };
    // Relation 0 asks for different sides and 1 for the same one, and in both a camp of 0 on
    // either part fails. Relation 2 accepts any pair, and an unknown relation such as 3 accepts
    // none.
    const Camp camps[] = {{1, 2, 0, true},  {1, 1, 0, false}, {0, 2, 0, false}, {1, 0, 0, false},
                          {1, 1, 1, true},  {0, 0, 1, false}, {0, 2, 2, true},  {1, 2, 3, false}};
    for (const Camp& c : camps) {
        SCOPED_TRACE(testing::Message() << "camp " << c.lMine << " asked " << c.lAsked << " relation " << c.lRelation);
        pCrt->SetRawProp(CrtProp::Camp, c.lMine);
        EXPECT_EQ(Fun_CheckCamp(pCrt, c.lAsked, c.lRelation), c.bExpect);
    }
    // Without a creature even relation 2, which accepts any pair, answers false.
    EXPECT_FALSE(Fun_CheckCamp(nullptr, 1, 2));
}

TEST_F(FunThingTest, CreaturesOnATileComeOneAfterTheOther)
{
    ICreature* pHero = NewCreature(ThingKind::Actor);
    ICreature* pMonster = NewCreature(ThingKind::Monster);
    ASSERT_TRUE(pHero && pMonster);
    std::set<ICreature*> found;
    // The lookup takes the index by reference and moves it on, so it must start at 0 and be passed
    // unchanged to the next call. After the two creatures the third call gives null.
    int32_t lIndex = 0;
    for (int i = 0; i < 2; ++i)
        found.insert(Fun_GetNextCreatureAtTile(BASE, lIndex));
    // Compared as sets, so the order of the two on the tile is left open.
    EXPECT_EQ(found, (std::set<ICreature*>{pHero, pMonster}));
    EXPECT_EQ(Fun_GetNextCreatureAtTile(BASE, lIndex), nullptr);
    EXPECT_EQ(Fun_GetCreatureAtTileByCamp(BASE, CrtCamp::Enemy), pMonster);
    EXPECT_EQ(Fun_GetCreatureAtTileByCamp(BASE, CrtCamp::Player), pHero);
    EXPECT_EQ(Fun_GetCreatureAtTileByCamp(BASE, CrtCamp::None), nullptr);
    EXPECT_EQ(Fun_GetActorAtTile(BASE), pHero);
    const CMapTile* pTile = &g_pMapMgr->GetTile(BASE);
    EXPECT_FALSE(Fun_IsTileFreeOfActor(pTile));
    EXPECT_FALSE(Fun_IsTileFreeOfMonster(pTile));
    EXPECT_TRUE(Fun_IsTileFreeOfBox(BASE));
    // A null tile, as for a place off the map, counts as occupied.
    EXPECT_FALSE(Fun_IsTileFreeOfActor(nullptr));
    const CMapTile* pEmpty = &g_pMapMgr->GetTile(POINT{BASE.x + 1, BASE.y});
    EXPECT_TRUE(Fun_IsTileFreeOfActor(pEmpty));
    EXPECT_TRUE(Fun_IsTileFreeOfMonster(pEmpty));
}

TEST_F(FunThingTest, TheNearestFreeTileForABoxLiesOnTheRings)
{
    POINT pt = BASE;
    // The first offset is 0, 0, so a free starting tile is returned unchanged.
    EXPECT_TRUE(Fun_FindNearFreeTile(pt));
    EXPECT_EQ(pt.x, BASE.x);
    EXPECT_EQ(pt.y, BASE.y);
    // Fills rings 0 and 1, nine tiles in all. The next candidate is the first cell of ring 2 at
    // -2, -2, which from 96, 95 gives 94, 93.
    for (const POINT& off : Fun_MakeRingOffsets(1))
        ASSERT_NE(New(ThingKind::Box, At(POINT{BASE.x + off.x, BASE.y + off.y})), nullptr);
    EXPECT_FALSE(Fun_IsTileFreeOfBox(BASE));
    pt = BASE;
    EXPECT_TRUE(Fun_FindNearFreeTile(pt));
    EXPECT_EQ(pt.x, BASE.x - 2);
    EXPECT_EQ(pt.y, BASE.y - 2);

    // Far outside the map no tile is free: the search stops at ring 8's last cell.
    const POINT ptOff{-1000, -1000};
    pt = ptOff;
    // The point is both input and output and is changed on failure too: from -1000, -1000 it ends
    // at -992, -1007. Callers have to look at the result before using it.
    EXPECT_FALSE(Fun_FindNearFreeTile(pt));
    EXPECT_EQ(pt.x, ptOff.x + 8);
    EXPECT_EQ(pt.y, ptOff.y - 7);
    EXPECT_EQ(Fun_GetHuZhaoAtTile(BASE), nullptr) << "no guard zone yet";
}

// Blocking keeps creatures off a tile but not boxes; the shield bit names the guard zone.
TEST_F(FunThingTest, ABlockedTileIsFreeForABoxOnly_AShieldedOneAnswersTheGuardZone)
{
    const POINT pt{BASE.x + 2, BASE.y};
    const CMapTile* pTile = &g_pMapMgr->GetTile(pt);
    ASSERT_TRUE(g_pMapMgr->AddTileFlag(pt, MAP_TILE_FLAG_BLOCKED | MAP_TILE_FLAG_SHIELD));
    EXPECT_FALSE(Fun_IsTileFreeOfActor(pTile));
    EXPECT_FALSE(Fun_IsTileFreeOfMonster(pTile));
    EXPECT_TRUE(Fun_IsTileFreeOfBox(pt));
    POINT ptFree = pt;
    EXPECT_TRUE(Fun_FindNearFreeTile(ptFree));
    EXPECT_EQ(ptFree.x, pt.x);
    EXPECT_EQ(ptFree.y, pt.y);

    test::TestBox* pZone = static_cast<test::TestBox*>(New(ThingKind::Box, At(POINT{BASE.x - 3, BASE.y})));
    ASSERT_NE(pZone, nullptr);
    Fun_AddHuZhao(pZone, nullptr, {pt});
    EXPECT_EQ(g_pCurHuZhao, pZone);
    EXPECT_EQ(Fun_GetHuZhaoAtTile(pt), pZone);
    // A zone exists now, but this tile lacks the shield bit, so the answer is still null.
    EXPECT_EQ(Fun_GetHuZhaoAtTile(BASE), nullptr);
    // Taking the bits away is enough to end the answer for this tile, although the zone is still
    // the current one until it is removed below.
    ASSERT_TRUE(g_pMapMgr->RemoveTileFlag(pt, MAP_TILE_FLAG_BLOCKED | MAP_TILE_FLAG_SHIELD));
    EXPECT_EQ(Fun_GetHuZhaoAtTile(pt), nullptr);
    Fun_RemoveHuZhao(pZone);
    EXPECT_EQ(g_pCurHuZhao, nullptr);
    EXPECT_TRUE(Fun_IsTileFreeOfActor(pTile));
    EXPECT_TRUE(Fun_IsTileFreeOfMonster(pTile));
}

// Each battle line's gate monster is the one of id 99; heroes and other monsters are passed over.
TEST_F(FunThingTest, TheGateMonsterIsTheMonsterOfIdNinetyNineOnTheTile)
{
    const POINT ptGate{107, 95};
    test::STestThingRecord rec = At(ptGate);
    rec.lMonsterId = 12;
    ASSERT_NE(New(ThingKind::Monster, rec), nullptr);
    // The record is reused with just the id changed. A monster of another id and a hero of id 99
    // are both on the tile before the first question, so matching either half alone would be
    // caught.
    rec.lMonsterId = 99;
    ASSERT_NE(New(ThingKind::Actor, rec), nullptr) << "a hero is never a gate monster";
    EXPECT_EQ(Fun_GetMonster99AtTile(ptGate), nullptr);
    IMapThing* pGate = New(ThingKind::Monster, rec);
    ASSERT_NE(pGate, nullptr);
    EXPECT_EQ(Fun_GetMonster99AtTile(ptGate), pGate);
    EXPECT_EQ(Fun_GetMonster99AtTile(BASE), nullptr);
    // A place off the map answers null like an empty tile.
    EXPECT_EQ(Fun_GetMonster99AtTile(POINT{-1000, -1000}), nullptr);
}

// Height steps count the pixels between the two with b moved into a's row, so b's own row
// does not matter and its offset does.
TEST_F(FunThingTest, HeightStepsAreSixteenPixelsEachRoundedUp)
{
    IMapThing* pA = New(ThingKind::Actor);
    IMapThing* pB = New(ThingKind::Monster, At(POINT{BASE.x, BASE.y + 2}));
    ASSERT_TRUE(pA && pB);
    const struct {
        LONG lOffsetY;
        int32_t lSteps;
    } cases[] = {{0, 0}, {15, 0}, {16, 1}, {17, 2}, {-32, 2}, {-33, 3}};
    // A gap below 16 pixels counts as no step, and from 16 on a part of a step counts as a whole
    // one: 15 gives 0, 17 gives 2. The sign is dropped, so -33 gives 3. The second thing stands
    // two rows lower throughout, which must not add to the count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lOffsetY);
        pB->GetView()->SetTileOffset(POINT{0, c.lOffsetY});
        EXPECT_EQ(Fun_GetThingYSteps(pA, pB), c.lSteps);
        EXPECT_EQ(Fun_GetThingYSteps(pB, pA), c.lSteps) << "the same both ways";
    }
    // With one of the two missing there is no height to compare, and the answer is 0.
    EXPECT_EQ(Fun_GetThingYSteps(pA, nullptr), 0);
}

}  // namespace

