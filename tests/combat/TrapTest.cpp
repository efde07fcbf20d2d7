// Traps and guard zones on the headless world, with the real hit queue of a skill manager of
// their own and TrapInfo rows of the tests' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "display/StaticObjArticle.h"
#include "map/MapTile.h"
#include "tests/support/SkillKit.h"
#include "tests/support/ConfigKit.h"
#include "tests/support/CreatureKit.h"
#include "world/GameEvt.h"
#include "world/HuZhao.h"
#include "world/ResCreateMgr.h"
#include "world/Trap.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

using skill_test::RecStatusPart;
using test::TestCreature;

// Both status ids are written into the trap row by Rows() and expected back from the recorded
// statuses.
constexpr int32_t STATUS_BAD = 16001;
constexpr int32_t STATUS_HELP = 7001;
// The table holds only the rows 1 and 2, so 99 finds none.
constexpr int32_t MISSING_ID = 99;
// The centre of the cases; Off() counts its offsets from here.
const POINT TILE{96, 95};

// Counts the hits each creature took (the send channel of Hit, which refused hits never reach).
class HitCounter : public IEventResponse {
public:
    HitCounter()
    {
        // Hits are sent under the class of the creature hit, so both classes are subscribed. The
        // null source leaves the sender open, and OnResponse tells the creatures apart.
        for (EventClass eType : {EventClass::Hero, EventClass::Monster})
            g_pEventServer->SubSendEvent(EventIdOf(eType), EventIdOf(ThingEvt::Hit), this, nullptr, 0);
    }
    ~HitCounter() override { g_pEventServer->UnSubAll(this); }
    int OnResponse(IEvent* pEvent) override
    {
        // The sender arrives as an untyped pointer to the IMapThing base, so it is cast to that
        // and to nothing more derived.
        ++hits[static_cast<IMapThing*>(pEvent->GetSender())->GetUID()];
        return 1;
    }
    // Reading a UID with [] adds a zero entry, so a creature never hit compares equal to 0 without
    // a lookup first.
    std::map<int32_t, int> hits;  // by UID
};

class TrapTest : public skill_test::OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it is asked for here.
        // Returning early keeps m_bHosts false, and TearDown then leaves the globals alone.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_loader.SetSource(&m_files);
        m_pOldConfig = g_pConfigMgr;
        g_pConfigMgr = &m_config;
        m_pOldWnd = g_pWndMsgHost;
        g_pWndMsgHost = &m_wnd;
        m_bHosts = true;
    }
    void TearDown() override
    {
        if (m_bHosts) {
            // The things go while their rows and the window are still here.
            CloseScene();
            g_pWndMsgHost = m_pOldWnd;
            g_pConfigMgr = m_pOldConfig;
        }
        OwnSkillMgrTest::TearDown();
    }

    // One TrapInfo row of id 1: (life, period, tiles, damage cell); camp 2, the bad and the help
    // status; id 2 the same with the cells of a guard zone.
    bool Rows(int32_t lLife, int32_t lPeriod, const char* szTiles, const char* szDamage = "10")
    {
        const std::string strRow = std::string("t\t1\t90017\t90017\t90015\t") + std::to_string(lLife) + "\t" +
                                   std::to_string(lPeriod) + "\t" + szTiles + "\t2\t" + szDamage + "\t1000\t" +
                                   std::to_string(STATUS_BAD) + "\t" + std::to_string(STATUS_HELP) + "\n" +
                                   "zone\t2\t0\t0\t90015\t0\t1000\t0+0+1+0+-1+0\t2\t\t1000\t\t\n";
        m_files.Add("TrapInfo.cse", std::vector<uint8_t>(strRow.begin(), strRow.end()));
        return m_loader.LoadScript("TrapInfo.cse", &m_config, 0);
    }

    // The next case on a fresh scene, looked at as the kit does, so the sweep leaves it alone.
    void NewScene()
    {
        // Closing the scene deletes the things of the last case, so no creature, trap or zone
        // pointer may be kept across this call.
        CloseScene();
        ASSERT_TRUE(LoadSampleScene());
        const POINT ptBase = g_pMapMgr->TileToScreen(Scene().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    }
    TestCreature* WithStatuses(TestCreature* p)
    {
        // This part writes the statuses given to the creature into skill_test::g_Trace, where the
        // test reads them back by UID.
        p->SetPart(CrtPartType::Status, new RecStatusPart(p));
        return p;
    }
    static IMapThing* MakeTrap(int32_t lId, POINT pt)
    {
        ST_TrapParam param;
        param.lTrapId = lId;
        param.ptTile = pt;
        return g_pResCreateMgr->CreateTrap(param);
    }
    // A refused id comes back as null, and the static_cast keeps null as null, so callers can
    // compare the result directly.
    static CHuZhao* MakeZone(int32_t lId, ICreature* pGuarded, int32_t lShield)
    {
        ST_HuZhaoParam param;
        param.lTrapId = lId;
        param.pGuarded = pGuarded;
        param.lShield = lShield;
        return static_cast<CHuZhao*>(g_pResCreateMgr->CreateHuZhao(param));
    }
    static bool Covered(POINT pt) { return g_pMapMgr->GetTile(pt).TestFlag(MAP_TILE_FLAG_SHIELD) != 0; }
    static POINT Off(int32_t dx, int32_t dy) { return POINT{TILE.x + dx, TILE.y + dy}; }
    // Looks the UID up in the world instead of touching a pointer, so it can be asked after the
    // thing was deleted. Take the UID while the thing still lives.
    bool Alive(int32_t lUID) const { return Thing(lUID) != nullptr; }
    // Counts the messages to the monster info window that concern one object. An opening message
    // carries the object in its info record, the others in their first argument. pObj must be the
    // IHuZhao address of the zone, since a base may lie at another address than the whole object.
    int Messages(int nMsg, const void* pObj) const
    {
        int n = 0;
        for (const auto& m : m_wnd.msgs)
            if (m.nWnd == ToInt(WndId::MstInfo) && m.nMsg == nMsg &&
                (nMsg == WND_MSG_OPEN ? m.info.pValueObj : reinterpret_cast<const void*>(m.a)) == pObj)
                ++n;
        return n;
    }
    // A hit of the player's side on the creature.
    void Hit(ICreature* pCrt, int64_t llDamage)
    {
        CSkillHitRecord rec;
        rec.m_llDamage = llDamage;
        // This only queues the hit; it lands during a later Tick.
        m_pMgr->QueueHit(pCrt, &rec);
    }

    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{nullptr};
    CConfigMgr m_config;
    test::WndRecorder m_wnd;

private:
    // True once both globals point at the members of this fixture, so TearDown puts back only what
    // SetUp has replaced.
    bool m_bHosts = false;
    CConfigMgr* m_pOldConfig = nullptr;
    IWndMsgHost* m_pOldWnd = nullptr;
};

TEST_F(TrapTest, EachTriggerHitsEveryCreatureOnTheCellsOnce)
{
    struct Case {
        const char* szTiles;
        int nOnTile, nRight, nLeft;  // hits per trigger
    };
    // Tiles are pairs of offsets from the trap's own tile: "0+0" is that tile alone, and "0+0+1+0"
    // adds the one to its right. The left neighbour is on neither list and must stay unhit.
    for (const Case& c : {Case{"0+0", 1, 0, 0}, Case{"0+0+1+0", 1, 1, 0}}) {
        SCOPED_TRACE(c.szTiles);
        ASSERT_TRUE(Rows(0, 300, c.szTiles));
        HitCounter counter;
        TestCreature* pA = Crt(ThingKind::Monster, TILE);
        // A second monster on the same tile shows that a trigger does not stop at the first
        // creature it finds.
        TestCreature* pB = Crt(ThingKind::Monster, TILE);
        TestCreature* pRight = Crt(ThingKind::Monster, Off(1, 0));
        TestCreature* pLeft = Crt(ThingKind::Monster, Off(-1, 0));
        ASSERT_NE(MakeTrap(1, TILE), nullptr);
        Tick(20);  // the trigger at creation lands
        // The first round sees the trigger at creation. 300 ms more make 320 ms in all, past the
        // second trigger at 300 and short of the third at 600.
        for (int nTriggers : {1, 2}) {
            EXPECT_EQ(counter.hits[pA->GetUID()], nTriggers * c.nOnTile);
            EXPECT_EQ(counter.hits[pB->GetUID()], nTriggers * c.nOnTile);
            EXPECT_EQ(counter.hits[pRight->GetUID()], nTriggers * c.nRight);
            EXPECT_EQ(counter.hits[pLeft->GetUID()], nTriggers * c.nLeft);
            Tick(300);
        }
        NewScene();
    }
}

// A life of 0 or less lasts until the scene closes; a period of 0 or less triggers only at
// creation.
TEST_F(TrapTest, LifeAndPeriodDecideHowOftenAndHowLong)
{
    struct Case {
        int32_t lLife, lPeriod;
        int nTriggers;  // within 2 s
        bool bAlive;
    };
    // With a period of 300 and a life of 1000 the triggers fall at 0, 300, 600 and 900 ms, which
    // makes 4. Without an end to the life they go on to 1800 ms within the 2 s, which makes 7.
    for (const Case& c : {Case{1000, 300, 4, false}, Case{0, 300, 7, true}, Case{1000, 0, 1, false},
                          Case{-1, -5, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "life " << c.lLife << " period " << c.lPeriod);
        ASSERT_TRUE(Rows(c.lLife, c.lPeriod, "0+0"));
        // Must listen before the trap is made, or the trigger at creation could go uncounted.
        HitCounter counter;
        test::STestThingRecord rec;
        rec.ptTile = TILE;
        rec.lBaseMaxHP = 100000;  // outlives every hit
        TestCreature* pMonster = NewCreature(ThingKind::Monster, rec);
        ASSERT_NE(pMonster, nullptr);
        const int32_t lMonster = pMonster->GetUID();
        IMapThing* pTrap = MakeTrap(1, TILE);
        ASSERT_NE(pTrap, nullptr);
        const int32_t lUID = pTrap->GetUID();
        Tick(2000);
        EXPECT_TRUE(Alive(lMonster));
        EXPECT_EQ(counter.hits[lMonster], c.nTriggers);
        EXPECT_EQ(Alive(lUID), c.bAlive);
        // The traps without a life limit are still standing here, so it is the closing scene that
        // has to take them.
        NewScene();
        EXPECT_FALSE(Alive(lUID)) << "the scene takes every trap";
    }
}

TEST_F(TrapTest, AnEmptyDamageCellGivesTheStatusesOnly)
{
    struct Case {
        const char* szDamage;
        bool bDamaged;
    };
    for (const Case& c : {Case{"", false}, Case{"10", true}}) {
        SCOPED_TRACE(testing::Message() << "damage '" << c.szDamage << "'");
        ASSERT_TRUE(Rows(0, 0, "0+0", c.szDamage));
        // The trace is global and outlives a case, so the statuses of the case before are dropped
        // first.
        skill_test::g_Trace.statuses.clear();
        TestCreature* pMonster = WithStatuses(Crt(ThingKind::Monster, TILE));
        TestCreature* pHero = WithStatuses(Crt(ThingKind::Actor, TILE));
        // Below full health, a wrong heal would show just as a wrong hit would; at full health a
        // heal would leave no mark.
        pHero->SetRawProp(CrtProp::HP, 50);
        ASSERT_NE(MakeTrap(1, TILE), nullptr);
        Tick(10);
        EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::HP) < pMonster->GetCrtPropNum(CrtProp::MaxHP), c.bDamaged);
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::HP), 50) << "the trap's side is neither hurt nor healed";
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const auto& s : skill_test::g_Trace.statuses)
            got.emplace_back(s.lUID, s.lStatus);
        // The order in which the trap visits the two creatures does not matter. The expected list
        // has to be in ascending order as well: the monster, made first, stands before the hero,
        // which holds while UIDs grow in order of creation.
        std::sort(got.begin(), got.end());
        const std::vector<std::pair<int32_t, int32_t>> want{{pMonster->GetUID(), STATUS_BAD},
                                                            {pHero->GetUID(), STATUS_HELP}};
        EXPECT_EQ(got, want);
        NewScene();
    }
}

// The zone answers for its creature, whether the hit comes through the queue or straight.
TEST_F(TrapTest, AZoneRefusesHitsUntilItsShieldBreaks)
{
    for (bool bQueued : {true, false}) {
        SCOPED_TRACE(bQueued ? "queued hits" : "straight damage");
        ASSERT_TRUE(Rows(0, 0, "0+0"));
        // Empties the record so that msgs[0] below belongs to this round.
        m_wnd.msgs.clear();
        HitCounter counter;
        TestCreature* pBoss = Crt(ThingKind::Monster, TILE);
        CHuZhao* pZone = MakeZone(2, pBoss, 100);
        ASSERT_NE(pZone, nullptr);
        const int32_t lZone = pZone->GetUID();
        const void* pBar = static_cast<IHuZhao*>(pZone);
        EXPECT_EQ(g_pCurHuZhao, pZone);
        EXPECT_EQ(g_pHuZhaoTarget, pBoss);
        // Fatal, because the next lines index the first message.
        ASSERT_EQ(Messages(WND_MSG_OPEN, pBar), 1);
        EXPECT_EQ(m_wnd.msgs[0].info.lPicture, CHuZhao::BAR_PICTURE);
        EXPECT_EQ(m_wnd.msgs[0].info.pCreature, nullptr);
        EXPECT_EQ(pZone->GetMax(), 100);

        // The queued hit is aimed at the creature and reaches the shield through the zone's
        // refusal; the straight one goes to the zone itself. Either way 100 - 60 leaves 40.
        bQueued ? Hit(pBoss, 60) : pZone->Damage(60);
        Tick(10);
        // Fatal, because pZone is read next and would dangle if the zone were gone.
        ASSERT_TRUE(Alive(lZone));
        // Queued damage spreads by one either way.
        EXPECT_NEAR(pZone->GetCurrent(), 40, bQueued ? 1 : 0);
        EXPECT_EQ(Messages(WND_MSG_CLOSE, pBar), 0);

        // 50 is more than the 40 left, and the spread cannot save the shield: at the least 59 + 49
        // = 108 is taken from 100.
        bQueued ? Hit(pBoss, 50) : pZone->Damage(50);
        Tick(10);
        EXPECT_FALSE(Alive(lZone));
        EXPECT_EQ(g_pCurHuZhao, nullptr);
        EXPECT_EQ(g_pHuZhaoTarget, nullptr);
        EXPECT_EQ(Messages(WND_MSG_CLOSE, pBar), 1);
        // What the last hit had beyond the shield is not passed on to the creature.
        EXPECT_EQ(pBoss->GetCrtPropNum(CrtProp::HP), pBoss->GetCrtPropNum(CrtProp::MaxHP));
        EXPECT_EQ(counter.hits[pBoss->GetUID()], 0) << "both hits were refused";

        Hit(pBoss, 10);
        Tick(10);
        EXPECT_EQ(counter.hits[pBoss->GetUID()], 1) << "unguarded, the creature is hit again";
        NewScene();
    }
}

// The shield counts in 32 bits; a hit beyond them still breaks it instead of wrapping round.
TEST_F(TrapTest, AHitAskedOfTheZoneIsRefusedAndWearsTheShieldByItsWholeDamage)
{
    ASSERT_TRUE(Rows(0, 0, "0+0"));
    struct Case {
        int64_t llDamage;
        int32_t lLeft;  // 0: broken
    };
    // 100 meets the shield exactly and breaks it. Cut to 32 bits, 1 << 32 would be 0 and leave the
    // shield whole, and the last value would turn negative.
    for (const Case& c : {Case{60, 40}, Case{99, 1}, Case{100, 0}, Case{int64_t{1} << 32, 0},
                          Case{(int64_t{1} << 32) + (int64_t{1} << 31), 0}}) {
        SCOPED_TRACE(c.llDamage);
        TestCreature* pBoss = Crt(ThingKind::Monster, TILE);
        CHuZhao* pZone = MakeZone(2, pBoss, 100);
        ASSERT_NE(pZone, nullptr);
        const int32_t lZone = pZone->GetUID();
        CSkillHitRecord rec;
        rec.m_llDamage = c.llDamage;
        // The query is answered with a refusal even by the hit that breaks the shield.
        EXPECT_FALSE(pBoss->QueryEvent(ThingEvt::Hit, &rec, sizeof(rec)));
        EXPECT_EQ(Alive(lZone), c.lLeft > 0);
        if (c.lLeft > 0) {
            EXPECT_EQ(pZone->GetCurrent(), c.lLeft);
        }
        // Where the shield held, the zone must now go with its creature, so the next case can
        // start on the same scene.
        IMapThing::Destroy(pBoss);
        EXPECT_FALSE(Alive(lZone));
    }
}

TEST_F(TrapTest, AZoneCoversItsCellsAndRemovesTheHeroesOnThem)
{
    ASSERT_TRUE(Rows(0, 0, "0+0"));
    TestCreature* pBoss = Crt(ThingKind::Monster, TILE);
    TestCreature* pNeighbour = Crt(ThingKind::Monster, Off(1, 0));
    // Two heroes on one cell: removing the first must not make the walk miss the second.
    const int32_t lCovered[] = {Crt(ThingKind::Actor, Off(-1, 0))->GetUID(),
                                Crt(ThingKind::Actor, Off(-1, 0))->GetUID(),
                                Crt(ThingKind::Actor, Off(1, 0))->GetUID()};
    // One tile below the centre, off the zone's row of three cells.
    const int32_t lOutside = Crt(ThingKind::Actor, Off(0, 1))->GetUID();
    CHuZhao* pZone = MakeZone(2, pBoss, 100);
    ASSERT_NE(pZone, nullptr);
    EXPECT_EQ(static_cast<CStaticObjMagic*>(pZone->GetView())->GetHeldCount(), 1) << "the lasting magic";

    for (POINT pt : {Off(-1, 0), TILE, Off(1, 0)}) {
        EXPECT_TRUE(Covered(pt)) << pt.x << "," << pt.y;
        EXPECT_EQ(Fun_GetHuZhaoAtTile(pt), pZone);
    }
    EXPECT_FALSE(Covered(Off(0, 1)));
    EXPECT_EQ(Fun_GetHuZhaoAtTile(Off(0, 1)), nullptr);

    // Heroes are removed by the guard period, so the wait is one full period. Only UIDs were kept
    // for them, as their pointers are dead afterwards.
    Tick(CHuZhao::GUARD_PERIOD_MS);
    for (int32_t lUID : lCovered)
        EXPECT_FALSE(Alive(lUID)) << lUID;
    EXPECT_TRUE(Alive(lOutside));
    EXPECT_TRUE(Alive(pBoss->GetUID()));
    EXPECT_TRUE(Alive(pNeighbour->GetUID())) << "monsters stay";

    // Exactly the whole shield, so the zone is gone and pZone must not be used below.
    pZone->Damage(100);
    for (POINT pt : {Off(-1, 0), TILE, Off(1, 0)})
        EXPECT_FALSE(Covered(pt)) << pt.x << "," << pt.y;
    EXPECT_EQ(Fun_GetHuZhaoAtTile(TILE), nullptr);
}

// Whichever goes first, nothing listens for the creature afterwards: events raised with its
// old address would reach a deleted zone (the sanitizer's business).
TEST_F(TrapTest, DeletingTheGuardedMonsterTakesTheZoneAndBothGlobals)
{
    ASSERT_TRUE(Rows(0, 0, "0+0"));
    m_wnd.msgs.clear();
    TestCreature* pBoss = Crt(ThingKind::Monster, TILE);
    CHuZhao* pZone = MakeZone(2, pBoss, 100);
    ASSERT_NE(pZone, nullptr);
    const int32_t lZone = pZone->GetUID();
    const void* pBar = static_cast<IHuZhao*>(pZone);
    // Taken as IMapThing, the address events name as their sender, and before the creature is
    // deleted. From then on it serves as a bare key and is never followed.
    void* pOldBoss = static_cast<IMapThing*>(pBoss);

    IMapThing::Destroy(pBoss);
    EXPECT_FALSE(Alive(lZone));
    EXPECT_EQ(g_pCurHuZhao, nullptr);
    EXPECT_EQ(g_pHuZhaoTarget, nullptr);
    EXPECT_FALSE(Covered(TILE));
    EXPECT_EQ(Messages(WND_MSG_CLOSE, pBar), 1);

    CSkillHitRecord rec;
    rec.m_llDamage = 10;
    // True means that nobody refused: the zone no longer answers for this address.
    EXPECT_TRUE(QueryEvt(EventClass::Monster, ThingEvt::Hit, pOldBoss, &rec, sizeof(rec)));
    PostEvt(EventClass::Monster, ThingEvt::Released, pOldBoss);
    // Gives any periodic work the zone might have left behind the time to run.
    Tick(CHuZhao::GUARD_PERIOD_MS);
}

TEST_F(TrapTest, AMissingTrapIdIsRefusedWithALine)
{
    ASSERT_TRUE(Rows(0, 0, "0+0"));
    m_wnd.msgs.clear();
    TestCreature* pBoss = Crt(ThingKind::Monster, TILE);
    std::vector<IMapThing*> before;
    // The things are counted before and after, so a half-made trap or zone left in the scene would
    // show.
    g_pThingSceneHost->GetThings(before);

    EXPECT_EQ(MakeTrap(MISSING_ID, TILE), nullptr);
    EXPECT_EQ(MakeZone(MISSING_ID, pBoss, 100), nullptr);
    EXPECT_TRUE(m_log.HasError("CTrap::Create"));
    EXPECT_TRUE(m_log.HasError("CHuZhao::Create"));
    int nNamed = 0;
    // Both refusals must carry the text "Trap=99", one line from the trap and one from the zone.
    for (const std::string& str : m_log.errors)
        nNamed += str.find("Trap=" + std::to_string(MISSING_ID)) != std::string::npos ? 1 : 0;
    EXPECT_EQ(nNamed, 2) << "each line names the id";

    std::vector<IMapThing*> after;
    g_pThingSceneHost->GetThings(after);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(g_pCurHuZhao, nullptr);
    EXPECT_EQ(g_pHuZhaoTarget, nullptr);
    EXPECT_FALSE(Covered(TILE));
    EXPECT_TRUE(m_wnd.msgs.empty());
}

}  // namespace
