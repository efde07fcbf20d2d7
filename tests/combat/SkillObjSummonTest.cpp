// The summons on the headless world, made by the factory from records of their Types: the
// columns that follow each other cast by cast, the two waves of leaping imps and where they may
// land, and the rider's drop falling faster each tick. Summoned monsters get a real AI part,
// so their leaps run as in a battle, and a skill part that counts its pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "combat/SkillObjSummon.h"
#include "map/MapMgr.h"
#include "tests/support/SkillKit.h"
#include "tests/support/AIKit.h"
#include "world/AIPart.h"
#include "world/MonsterId.h"

namespace {

using skill_test::OwnSkillMgrTest;
using test::TestCreature;

// SetUp ties these ids to skill object records: WAVES_ID gets Type 6, COLUMN_ID Type 7 and DROP_ID
// Type 9. The factory picks the class by Type, so an id and its Type have to change together.
constexpr int32_t WAVES_ID = 5601;
constexpr int32_t COLUMN_ID = 5602;
constexpr int32_t DROP_ID = 5603;
// Written into the waves record as AttSpace, the gap between the two waves. It has to stay above
// LEAP_MS: the wave test ticks the difference, 1000 - 800 = 200 ms, and that subtraction is
// unsigned, so a smaller gap would wrap to a huge wait.
constexpr int32_t WAVE_SPACE_MS = 1000;
// Long enough for a leap from the imps' height to come down.
constexpr uint32_t LEAP_MS = 800;
constexpr POINT MIDDLE{96, 95};
constexpr int32_t FLYING = static_cast<int32_t>(CrtMoveState::Air);

// A test monster that carries an AI part and a counting skill part from birth. The base Create
// runs first and the parts are attached only if it succeeds, so a monster that failed to create
// gets neither.
class SummonedMonster : public TestCreature {
public:
    SummonedMonster() : TestCreature(ThingKind::Monster) {}
    bool Create(const void* pParams, int32_t lSize) override
    {
        if (!TestCreature::Create(pParams, lSize))
            return false;
        auto* pAI = new CAIPart;
        auto* pSkill = new test::CountingSkillPart;
        pAI->Create(this, 0, 0);
        pSkill->Create(this, 0, 0);
        SetPart(CrtPartType::AI, pAI);
        SetPart(CrtPartType::Skill, pSkill);
        return true;
    }
};

// Fixture for the three summon Types. It swaps the monster class, fills in the records and keeps
// one Actor as the target of every cast; as an Actor it never shows up in the monster counts.
class SkillObjSummonTest : public OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        // The base SetUp may have skipped or failed, and then the managers used below can't be
        // relied on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // This has to come before the first cast. The skill objects make their monsters
        // themselves, so the test can only give them its own parts by changing the class that
        // stands behind the kind.
        g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new SummonedMonster); });
        ST_SkillObjInfo info;
        info.lParam[SkillObjParam::Type] = 6;
        info.lParam[SkillObjParam::AttSpace] = WAVE_SPACE_MS;
        m_pMgr->SetSkillObjInfo(WAVES_ID, info);
        SetObjType(COLUMN_ID, 7);
        SetObjType(DROP_ID, 9);
        m_rc = Scene().m_rcBattle;
        m_pTarget = Crt(ThingKind::Actor, POINT{m_rc.right, m_rc.top});
        ASSERT_NE(m_pTarget, nullptr);
    }

    // Returns the UID of the running skill object, or 0 when its Start fails, as the drop does
    // under a rider who isn't flying. The hit record stays empty because these tests look only at
    // who is summoned.
    int32_t Cast(int32_t lId, ICreature* pCaster) { return StartObj(lId, pCaster, m_pTarget, CSkillHitRecord{}); }

    // Every monster of that id on the scene, in no particular order.
    static std::vector<TestCreature*> MonstersOf(int32_t lMonsterId)
    {
        std::vector<IMapThing*> things;
        g_pThingSceneHost->GetThings(things);
        std::vector<TestCreature*> out;
        // Monsters already being destroyed are left out, so a count taken right after Clear
        // doesn't include those just cleared.
        for (IMapThing* p : things)
            if (auto* pCrt = dynamic_cast<TestCreature*>(p); pCrt && pCrt->GetKind() == ThingKind::Monster &&
                                                             pCrt->GetMonsterId() == lMonsterId && !pCrt->IsDestroying())
                out.push_back(pCrt);
        return out;
    }
    static void Clear(int32_t lMonsterId)
    {
        for (TestCreature* p : MonstersOf(lMonsterId))
            IMapThing::Destroy(p);
    }
    static int32_t SkillPauses(ICreature* p)
    {
        auto* pPart = dynamic_cast<test::CountingSkillPart*>(p->GetPart(CrtPartType::Skill));
        // -1 marks a monster without the counting part, so it can't be mistaken for one whose
        // pauses have all been lifted, which gives 0.
        return pPart ? pPart->m_lForbid : -1;
    }
    static bool OnMapTile(const POINT& pt) { return g_pMapMgr->IsValidTile(pt); }
    static void CentreViewOn(const POINT& ptTile)
    {
        const POINT pt = g_pMapMgr->TileToScreen(ptTile);
        g_pMapMgr->CenterViewAt(pt.x, pt.y);
    }
    // The column casts come back to their first kind.
    void ToFirstTurn()
    {
        TestCreature* pCaster = Crt(ThingKind::Monster, MIDDLE);
        ASSERT_NE(pCaster, nullptr);
        // The turn is static and outlives a test, so an earlier test may have left it anywhere.
        // Each cast moves it on by one, and TURNS casts at most bring it round to 0. All the
        // column monster ids are cleared after each cast, whichever kind it brought.
        for (int i = 0; i < CSkillObjSummon::TURNS && CSkillObjSummon::GetSummonTurn() != 0; ++i) {
            ASSERT_NE(Cast(COLUMN_ID, pCaster), 0);
            for (int32_t lId : CSkillObjSummon::TURN_MONSTER_ID)
                Clear(lId);
        }
        ASSERT_EQ(CSkillObjSummon::GetSummonTurn(), 0);
        IMapThing::Destroy(pCaster);
    }

    // The battle area as SetUp found it. The wave test changes the scene's area for each case and
    // puts it back from this copy.
    RECT m_rc{};
    TestCreature* m_pTarget = nullptr;
};

// Casts four times, each with a new caster, to show that the turn is shared and not kept per
// caster: the kinds run 599, 598, 597 and then 599 again.
TEST_F(SkillObjSummonTest, ColumnsComeInTurnWhoeverCasts)
{
    ToFirstTurn();
    const POINT ptBase = Scene().m_ptBase;
    struct Case {
        int32_t lMonsterId;
        POINT ptCaster;
        LONG lColumn;  // 0: the base's column plus 4 or 6
    };
    // Each kind places its column by its own rule. 599 stands in the caster's column (96, later
    // 92), 598 one column further (92 gives 93), and 597 ignores the caster and goes by the
    // scene's base.
    const Case cases[] = {
        {599, MIDDLE, MIDDLE.x},
        {598, POINT{92, 94}, 93},
        {597, MIDDLE, 0},
        {599, POINT{92, 94}, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lMonsterId);
        TestCreature* pCaster = Crt(ThingKind::Monster, c.ptCaster);
        ASSERT_NE(pCaster, nullptr);
        const int32_t lObj = Cast(COLUMN_ID, pCaster);
        ASSERT_NE(lObj, 0);
        const std::vector<TestCreature*> column = MonstersOf(c.lMonsterId);
        ASSERT_EQ(column.size(), static_cast<size_t>(CSkillObjSummon::COLUMN_SIZE));
        std::vector<LONG> rows;
        const LONG lColumn = TileOf(column[0]).x;
        for (TestCreature* p : column) {
            EXPECT_EQ(TileOf(p).x, lColumn) << "one column";
            rows.push_back(TileOf(p).y);
        }
        if (c.lColumn) {
            EXPECT_EQ(lColumn, c.lColumn);
        } else {
            EXPECT_TRUE(lColumn == ptBase.x + 4 || lColumn == ptBase.x + 6) << lColumn;
        }
        std::sort(rows.begin(), rows.end());
        // Five rows, two apart, centred on the caster: row 95 gives 91, 93, 95, 97 and 99. They
        // are sorted first because MonstersOf promises no order.
        EXPECT_EQ(rows, (std::vector<LONG>{c.ptCaster.y - 4, c.ptCaster.y - 2, c.ptCaster.y, c.ptCaster.y + 2, c.ptCaster.y + 4}));
        Tick(1000);
        EXPECT_NE(Thing(lObj), nullptr) << "it waits for the scene to clear it";
        // Without this the last case, which brings 599 again, would find the first case's five as
        // well and count ten.
        Clear(c.lMonsterId);
        IMapThing::Destroy(pCaster);
    }
}

TEST_F(SkillObjSummonTest, ColumnRowsOffTheMapBringNobodyAndRowsPastTheBattleAreaStand)
{
    struct Case {
        const char* szWhat;
        POINT ptCaster;
        size_t uMade;
    };
    // A caster on row 2 asks for rows -2, 0, 2, 4 and 6. Row -2 has no tile, so four monsters are
    // made. The battle area's edge takes nobody away from a column, so the first case still makes
    // five.
    const Case cases[] = {
        {"past the battle area's top", POINT{MIDDLE.x, m_rc.top}, 5},
        {"by the map's top corner", POINT{96, 2}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ToFirstTurn();
        CentreViewOn(c.ptCaster);
        m_log.errors.clear();
        std::vector<LONG> rowsOnMap;
        for (LONG dy = -4; dy <= 4; dy += 2)
            if (OnMapTile({c.ptCaster.x, c.ptCaster.y + dy}))
                rowsOnMap.push_back(c.ptCaster.y + dy);
        // Checks the test's own idea of the map before casting, so a changed map fails here and
        // not as a wrong summon.
        ASSERT_EQ(rowsOnMap.size(), c.uMade);
        TestCreature* pCaster = Crt(ThingKind::Monster, c.ptCaster);
        ASSERT_NE(pCaster, nullptr);
        ASSERT_NE(Cast(COLUMN_ID, pCaster), 0);
        std::vector<LONG> rows;
        for (TestCreature* p : MonstersOf(599)) {
            EXPECT_TRUE(p->GetView()->IsInMap()) << "each stands on a tile";
            rows.push_back(TileOf(p).y);
        }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, rowsOnMap);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
        Clear(599);
        IMapThing::Destroy(pCaster);
    }
}

TEST_F(SkillObjSummonTest, TwoWavesLeapIntoTheBattleAreaAndNearAnEdgeSomeTriesBringNobody)
{
    // Near the map's top corner, for a battle area reaching past it: rows above 0 hold no
    // tile, and the rows below narrow towards the corner.
    const POINT ptTop{96, 4};
    struct Case {
        const char* szWhat;
        POINT ptCaster;
        RECT rc;  // the battle area for the case
        bool bAllFive;
    };
    // With the caster on the area's top or bottom line, some tries aim at rows outside it and
    // bring nobody, so both waves together stay under ten. In the left column, and by the corner
    // with the area stretched to row -4, every try still brings a monster.
    const Case cases[] = {
        {"in the middle", MIDDLE, m_rc, true},
        {"on the top line", POINT{MIDDLE.x, m_rc.top}, m_rc, false},
        {"on the bottom line", POINT{MIDDLE.x, m_rc.bottom}, m_rc, false},
        {"in the left column", POINT{m_rc.left, MIDDLE.y}, m_rc, true},
        {"by the map's corner, the area past it", ptTop, RECT{m_rc.left, -4, m_rc.right, m_rc.bottom}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_log.errors.clear();
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&](test::WorldScene& info) { info.m_rcBattle = c.rc; }));
        // In view, or the once-a-second sweep takes the monsters away.
        CentreViewOn(c.ptCaster);
        ASSERT_TRUE(OnMapTile(c.ptCaster));
        TestCreature* pCaster = Crt(ThingKind::Monster, c.ptCaster);
        ASSERT_NE(pCaster, nullptr);
        const int32_t lObj = Cast(WAVES_ID, pCaster);
        ASSERT_NE(lObj, 0);

        // Taken before any tick: the first wave is made inside Start, not by a timer.
        const std::vector<TestCreature*> first = MonstersOf(ToInt(MonsterId::Jumper));
        EXPECT_LE(first.size(), 5u);
        if (c.bAllFive) {
            EXPECT_EQ(first.size(), 5u);
        }
        POINT ptCasterWorld{};
        pCaster->GetRealWorld(ptCasterWorld);
        for (TestCreature* p : first) {
            EXPECT_EQ(p->GetCrtPropNum(CrtProp::NoReward), 1);
            POINT pt{};
            p->GetRealWorld(pt);
            // A new imp is in one of two states: leaping at LEAP_HEIGHT from 32 world units beside
            // the caster, or standing at height 0 on the caster's own tile when it has no leap to
            // make.
            if (p->GetViewValue(ViewProp::Height) == CSkillObjZhaoHuanZH::LEAP_HEIGHT) {
                EXPECT_EQ(pt.x, ptCasterWorld.x + 32) << "leaping from beside the caster";
                EXPECT_EQ(pt.y, ptCasterWorld.y);
            } else {
                EXPECT_EQ(p->GetViewValue(ViewProp::Height), 0) << "standing where it was made";
                EXPECT_EQ(TileOf(p).x, c.ptCaster.x);
                EXPECT_EQ(TileOf(p).y, c.ptCaster.y);
            }
        }
        Tick(LEAP_MS);
        EXPECT_NE(Thing(lObj), nullptr) << "waiting for the second wave";
        // Completes the 1000 ms since the cast. The second wave appears on this tick and the
        // object ends with it, so the imps of that wave need another LEAP_MS below before they are
        // down.
        Tick(WAVE_SPACE_MS - LEAP_MS);
        EXPECT_EQ(Thing(lObj), nullptr) << "gone with the second wave";
        const std::vector<TestCreature*> both = MonstersOf(ToInt(MonsterId::Jumper));
        EXPECT_LE(both.size(), 10u);
        if (c.bAllFive) {
            EXPECT_EQ(both.size(), 10u);
        } else {
            EXPECT_LT(both.size(), 10u) << "tries off the area's rows";
        }
        Tick(LEAP_MS);

        int nStayed = 0;
        const std::vector<TestCreature*> landed = MonstersOf(ToInt(MonsterId::Jumper));
        EXPECT_EQ(landed.size(), both.size());
        for (TestCreature* p : landed) {
            // A landing tile must keep to the battle area and to the caster's reach at once:
            // WAVE_SPREAD_X columns either side, and rows -4 to 4 in steps of two.
            const POINT pt = TileOf(p);
            EXPECT_TRUE(p->GetView()->IsInMap()) << "no leap off the map";
            EXPECT_EQ(p->GetViewValue(ViewProp::Height), 0) << "down";
            EXPECT_EQ(p->GetMoveState(), CrtMoveState::Ground);
            EXPECT_GE(pt.x, c.rc.left);
            EXPECT_LE(pt.x, c.rc.right);
            EXPECT_LE(std::abs(pt.x - c.ptCaster.x), CSkillObjZhaoHuanZH::WAVE_SPREAD_X);
            EXPECT_GE(pt.y, c.rc.top);
            EXPECT_LE(pt.y, c.rc.bottom);
            EXPECT_LE(std::abs(pt.y - c.ptCaster.y), 4);
            EXPECT_EQ((pt.y - c.ptCaster.y) % 2, 0);
            nStayed += pt.x == c.ptCaster.x && pt.y == c.ptCaster.y ? 1 : 0;
        }
        if (c.ptCaster.y == ptTop.y) {
            EXPECT_GT(nStayed, 0) << "those aimed past the map stay where they were made";
        }
        EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
        Clear(ToInt(MonsterId::Jumper));
        IMapThing::Destroy(pCaster);
        // The next case, and its column of expected limits, starts from the usual scene again.
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&](test::WorldScene& info) { info.m_rcBattle = m_rc; }));
        CentreViewOn(Scene().m_ptBase);
    }
}

TEST_F(SkillObjSummonTest, TheDropFallsFasterEachTickAndLandsOnTheFourteenth)
{
    TestCreature* pRider = Crt(ThingKind::Monster, MIDDLE);
    ASSERT_NE(pRider, nullptr);
    pRider->SetRawProp(CrtProp::MoveState, FLYING);
    const int32_t lObj = Cast(DROP_ID, pRider);
    ASSERT_NE(lObj, 0);
    auto* pObj = dynamic_cast<CSkillObjZhaoHuanGS*>(Thing(lObj));
    ASSERT_NE(pObj, nullptr);
    auto* pDrop = dynamic_cast<TestCreature*>(Fun_GetMonster(pObj->GetMonsterUID()));
    ASSERT_NE(pDrop, nullptr);
    EXPECT_EQ(pDrop->GetMonsterId(), ToInt(MonsterId::Dropped));
    POINT ptRider{}, ptDrop{};
    pRider->GetRealWorld(ptRider);
    pDrop->GetRealWorld(ptDrop);
    EXPECT_EQ(ptDrop.x, ptRider.x + 60);
    EXPECT_EQ(ptDrop.y, ptRider.y + 30);
    EXPECT_EQ(pDrop->GetViewValue(ViewProp::Height), 80);

    // The height after each tick. The fall grows by one a tick, starting from nothing: 80 - 0 =
    // 80, then 79, 77, 74 and so on to 14 - 12 = 2. The fourteenth fall of 13 would pass the
    // ground, so the height stops at 0.
    const int32_t heights[] = {80, 79, 77, 74, 70, 65, 59, 52, 44, 35, 25, 14, 2, 0};
    for (size_t i = 0; i < std::size(heights); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(pDrop->GetMoveState(), CrtMoveState::Jump) << "still falling";
        // Checked before each tick: the skills are paused once for the whole fall, not once more
        // per tick.
        EXPECT_EQ(SkillPauses(pDrop), 1);
        EXPECT_NE(Thing(lObj), nullptr);
        Tick(CSkillObjZhaoHuanGS::FALL_MS);
        EXPECT_EQ(pDrop->GetViewValue(ViewProp::Height), heights[i]);
    }
    EXPECT_EQ(Thing(lObj), nullptr) << "gone when it lands, 350 ms on";
    EXPECT_EQ(pDrop->GetMoveState(), CrtMoveState::Ground);
    EXPECT_EQ(SkillPauses(pDrop), 0) << "its skills back";
    Tick(200);
}

TEST_F(SkillObjSummonTest, TheDropEndsWithItsMonsterAndOnlyARiderInTheAirDropsAnything)
{
    TestCreature* pRider = Crt(ThingKind::Monster, MIDDLE);
    ASSERT_NE(pRider, nullptr);
    for (int32_t lMoveState : {0, 1, 3}) {
        SCOPED_TRACE(lMoveState);
        pRider->SetRawProp(CrtProp::MoveState, lMoveState);
        EXPECT_EQ(Cast(DROP_ID, pRider), 0) << "not flying: Start fails";
        EXPECT_TRUE(MonstersOf(ToInt(MonsterId::Dropped)).empty());
    }

    pRider->SetRawProp(CrtProp::MoveState, FLYING);
    const int32_t lObj = Cast(DROP_ID, pRider);
    ASSERT_NE(lObj, 0);
    // Three ticks leave the drop at height 77, well above the ground, so the object can only end
    // because its monster has gone. It finds that out on its next tick.
    Tick(3 * CSkillObjZhaoHuanGS::FALL_MS);
    const std::vector<TestCreature*> drops = MonstersOf(ToInt(MonsterId::Dropped));
    ASSERT_EQ(drops.size(), 1u);
    IMapThing::Destroy(drops[0]);
    Tick(CSkillObjZhaoHuanGS::FALL_MS);
    EXPECT_EQ(Thing(lObj), nullptr);
    Tick(200);
}

TEST_F(SkillObjSummonTest, ADropThatWouldLandOffTheMapFallsOnTheRidersTile)
{
    // A tile near the map's top corner whose drop point lies off the map.
    CentreViewOn(POINT{96, 4});
    POINT ptEdge{-1, -1};
    // The break leaves only the inner loop; the test on ptEdge.x ends the outer one. If no tile
    // fits, ptEdge stays at -1 and the assert below stops the test.
    for (LONG y = 0; y < 12 && ptEdge.x < 0; ++y)
        for (LONG x = 80; x < 112; ++x) {
            POINT ptDrop = g_pMapMgr->TileToWorld(POINT{x, y});
            ptDrop.x += CSkillObjZhaoHuanGS::DROP_OFFSET.x;
            ptDrop.y += CSkillObjZhaoHuanGS::DROP_OFFSET.y;
            if (OnMapTile({x, y}) && !OnMapTile(g_pMapMgr->WorldToTile(ptDrop))) {
                ptEdge = POINT{x, y};
                break;
            }
        }
    ASSERT_GE(ptEdge.x, 0);
    m_log.errors.clear();
    TestCreature* pRider = Crt(ThingKind::Monster, ptEdge);
    ASSERT_NE(pRider, nullptr);
    pRider->SetRawProp(CrtProp::MoveState, FLYING);
    const int32_t lObj = Cast(DROP_ID, pRider);
    ASSERT_NE(lObj, 0);
    const std::vector<TestCreature*> drops = MonstersOf(ToInt(MonsterId::Dropped));
    ASSERT_EQ(drops.size(), 1u);
    // The drop is looked up again by UID after the fall, so one that had been removed would give a
    // failed check and not a stale pointer.
    const int32_t lDrop = drops[0]->GetUID();
    Tick(14 * CSkillObjZhaoHuanGS::FALL_MS);
    EXPECT_EQ(Thing(lObj), nullptr) << "landed";
    auto* pDrop = dynamic_cast<TestCreature*>(Fun_GetMonster(lDrop));
    ASSERT_NE(pDrop, nullptr);
    EXPECT_TRUE(pDrop->GetView()->IsInMap());
    EXPECT_EQ(TileOf(pDrop).x, ptEdge.x);
    EXPECT_EQ(TileOf(pDrop).y, ptEdge.y);
    EXPECT_TRUE(m_log.errors.empty()) << m_log.errors.front();
}

TEST_F(SkillObjSummonTest, NoCasterNoSummons)
{
    for (int32_t lId : {WAVES_ID, COLUMN_ID, DROP_ID}) {
        SCOPED_TRACE(lId);
        const int32_t lTurn = CSkillObjSummon::GetSummonTurn();
        // Built and started by hand, since the record has to name a caster UID that belongs to
        // nobody. The object whose Start failed is then destroyed by the test itself.
        ISkillObj* pObj = m_pMgr->CreateSkillObj(lId);
        ASSERT_NE(pObj, nullptr) << "the Type has its class";
        SActAttackData rec{};
        rec.pSkill = &m_skill;
        rec.lCasterUID = 99999;
        rec.lTargetUID = m_pTarget->GetUID();
        const CSkillHitRecord hit;
        EXPECT_FALSE(pObj->Start(&rec, &hit));
        IMapThing::Destroy(pObj);
        EXPECT_EQ(CSkillObjSummon::GetSummonTurn(), lTurn) << "a failed cast keeps the turn";
    }
    for (int32_t lMonsterId : {505, 595, 597, 598, 599})
        EXPECT_TRUE(MonstersOf(lMonsterId).empty());
}

}  // namespace
