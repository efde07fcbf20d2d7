// The player's map skills on the headless world, made by the factory from their Types and
// started from a map cast as the player's side: where and when the defend sword's blade falls,
// what the map strike waits for, and how the wolf pack runs, hits and meets a guard zone. The
// guard zones are real ones from a TrapInfo row of the test's own, and the straight shot and
// the bolt meet them here too, since they treat a zone the way the pack does.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/SkillHitQueue.h"
#include "combat/SkillObjFly.h"
#include "combat/SkillObjMap.h"
#include "display/MagicId.h"
#include "tests/support/SkillKit.h"
#include "tests/support/ConfigKit.h"
#include "tests/support/CreatureKit.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/HuZhao.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/ThingSceneHost.h"

namespace {

using skill_test::OwnSkillMgrTest;
using test::TestCreature;

constexpr int32_t SWORD_ID = 5301;
constexpr int32_t STRIKE_ID = 5302;
constexpr int32_t PACK_ID = 5303;
constexpr int32_t SHOT_ID = 5304;
constexpr int32_t BOLT_ID = 5305;
constexpr int32_t ZONE_TRAP_ID = 2;
constexpr int32_t PLAYER_CAMP = static_cast<int32_t>(CrtCamp::Player);
constexpr int32_t HIT_DAMAGE = 30;
// The queue lands a hit on its next 10 ms tick.
constexpr uint32_t LAND_MS = 10;

// The pack's wolves stand with the player; every other monster of the tests is an enemy.
class PackAwareMonster : public TestCreature {
public:
    PackAwareMonster() : TestCreature(ThingKind::Monster) {}
    bool Create(const void* pParams, int32_t lSize) override
    {
        if (!TestCreature::Create(pParams, lSize))
            return false;
        if (GetMonsterId() == ToInt(MonsterId::PackWolf))
            SetRawProp(CrtProp::Camp, PLAYER_CAMP);
        return true;
    }
};

// The hits that land (the send channel of Hit, which refused hits never reach), by UID, with
// the world time each landed at.
class LandedHits : public IEventResponse {
public:
    LandedHits()
    {
        for (EventClass eType : {EventClass::Hero, EventClass::Monster})
            g_pEventServer->SubSendEvent(EventIdOf(eType), EventIdOf(ThingEvt::Hit), this, nullptr, 0);
    }
    ~LandedHits() override { g_pEventServer->UnSubAll(this); }
    int OnResponse(IEvent* pEvent) override
    {
        at[static_cast<IMapThing*>(pEvent->GetSender())->GetUID()].push_back(g_pTimeAxis->GetTime());
        return 1;
    }
    int Count(int32_t lUID) const
    {
        auto it = at.find(lUID);
        return it == at.end() ? 0 : static_cast<int>(it->second.size());
    }
    std::map<int32_t, std::vector<uint32_t>> at;
};

class SkillObjMapTest : public OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new PackAwareMonster); });
        // The guard zone's row: its own cell and one either side.
        m_loader.SetSource(&m_files);
        const std::string strRow = "zone\t2\t0\t0\t90015\t0\t1000\t0+0+1+0+-1+0\t2\t\t1000\t\t\n";
        m_files.Add("TrapInfo.cse", std::vector<uint8_t>(strRow.begin(), strRow.end()));
        ASSERT_TRUE(m_loader.LoadScript("TrapInfo.cse", &m_config, 0));
        m_pOldConfig = g_pConfigMgr;
        g_pConfigMgr = &m_config;
        m_pOldWnd = g_pWndMsgHost;
        g_pWndMsgHost = &m_wnd;
        m_bHosts = true;
        m_pHits = std::make_unique<LandedHits>();
        m_ptBase = g_pThingSceneHost->GetBasePoint();
        m_rcBattle = g_pThingSceneHost->GetBattleRect();
        m_lBaseColumn = Scene().m_lBaseColumn;
    }
    void TearDown() override
    {
        m_pHits.reset();
        if (m_bHosts) {
            // The things go while their rows and the window are still here.
            CloseScene();
            g_pWndMsgHost = m_pOldWnd;
            g_pConfigMgr = m_pOldConfig;
        }
        OwnSkillMgrTest::TearDown();
    }
    void AdjustSkill(CSkillActive& s) override { s.SetParam(SkillParam::GunShotMax, 10); }

    // A creature the blade hits rather than kills.
    TestCreature* Tough(ThingKind eKind, POINT ptTile)
    {
        TestCreature* p = Crt(eKind, ptTile);
        if (p)
            p->SetRawProp(CrtProp::Tough, 1);
        return p;
    }
    // Made by the factory from a record of the Type and started as the player's cast on the
    // row; the object's UID, 0 when the factory or Start refused (the object then deleted).
    int32_t Cast(int32_t lId, ST_SkillObjInfo info, int32_t lRow, int32_t lGateUID = 0, int32_t lColumn = 0)
    {
        m_pMgr->SetSkillObjInfo(lId, info);
        ISkillObj* pObj = m_pMgr->CreateSkillObj(lId);
        EXPECT_NE(pObj, nullptr) << "the Type has its class";
        if (!pObj)
            return 0;
        m_lObjUID = pObj->GetUID();
        SMapCastData cast{&m_skill, lGateUID, PLAYER_CAMP, lColumn ? lColumn : m_lBaseColumn, lRow};
        CSkillHitRecord hit;
        hit.m_lCamp = PLAYER_CAMP;
        hit.m_llDamage = HIT_DAMAGE;
        m_uStart = g_pTimeAxis->GetTime();
        if (!pObj->Start(&cast, &hit)) {
            IMapThing::Destroy(pObj);
            return 0;
        }
        return m_lObjUID;
    }
    static ST_SkillObjInfo Record(int32_t lType, int32_t lAttNum = 1, int32_t lAttSpace = 0)
    {
        ST_SkillObjInfo info;
        info.lParam[SKILL_OBJ_PARAM_TYPE] = lType;
        info.lParam[SkillObjParam::AttNum] = lAttNum;
        info.lParam[SkillObjParam::AttSpace] = lAttSpace;
        return info;
    }
    // Ms after the cast at which each hit on the creature landed, rounded down to the 100.
    std::vector<uint32_t> HitTimes(int32_t lUID) const
    {
        std::vector<uint32_t> vec;
        auto it = m_pHits->at.find(lUID);
        if (it == m_pHits->at.end())
            return vec;
        for (uint32_t uTime : it->second) {
            const uint32_t uAfter = uTime - m_uStart;
            vec.push_back(uAfter - uAfter % 100);
        }
        return vec;
    }
    // The damage of the hits waiting for the creature, in order.
    std::vector<int64_t> Waiting(int32_t lUID) const
    {
        std::vector<int64_t> vec;
        for (const CSkillHitRecord& rec : m_pMgr->GetHitQueue()->GetWaiting())
            if (rec.m_lTargetUID == lUID)
                vec.push_back(rec.m_llDamage);
        return vec;
    }
    static CHuZhao* Zone(ICreature* pGuarded, int32_t lShield)
    {
        ST_HuZhaoParam param;
        param.lTrapId = ZONE_TRAP_ID;
        param.pGuarded = pGuarded;
        param.lShield = lShield;
        return static_cast<CHuZhao*>(g_pResCreateMgr->CreateHuZhao(param));
    }
    // A straight shot (or a bolt) from a hero at column 90 of the row at the target, flown
    // until it is gone and its hit has landed.
    void Shoot(bool bBolt, ICreature* pTarget, int32_t lRow)
    {
        TestCreature* pCaster = Crt(ThingKind::Actor, {90, lRow});
        ASSERT_NE(pCaster, nullptr);
        ST_SkillObjInfo info = Record(bBolt ? 2 : 1);
        info.lParam[SkillObjParam::MagicIDRun] = ToInt(MagicId::Flight);
        info.lParam[SkillObjParam::Fly_TimeTile] = 100;
        info.lParam[SkillObjParam::Fly_BeginType] = -2;
        info.lParam[SkillObjParam::Fly_Distance] = 8;
        const int32_t lId = bBolt ? BOLT_ID : SHOT_ID;
        m_pMgr->SetSkillObjInfo(lId, info);
        ISkillObj* pObj = m_pMgr->CreateSkillObj(lId);
        ASSERT_NE(pObj, nullptr);
        const int32_t lObj = pObj->GetUID();
        SActAttackData rec{};
        rec.pSkill = &m_skill;
        rec.lCasterUID = pCaster->GetUID();
        rec.lTargetUID = pTarget->GetUID();
        rec.ptCasterTile = POINT{90, lRow};
        rec.ptTargetTile = POINT{97, lRow};
        rec.lCasterCamp = PLAYER_CAMP;
        rec.lAttackDir = 1;
        CSkillHitRecord hit;
        hit.m_lAttackerUID = pCaster->GetUID();
        hit.m_llDamage = HIT_DAMAGE;
        ASSERT_TRUE(pObj->Start(&rec, &hit));
        for (uint32_t uMs = 0; Alive(lObj) && uMs < 20000; uMs += 5)
            Tick(5);
        ASSERT_FALSE(Alive(lObj));
        Tick(LAND_MS);
        IMapThing::Destroy(pCaster);
    }
    void TickTo(uint32_t uAfterStart) { Tick(m_uStart + uAfterStart - g_pTimeAxis->GetTime()); }
    bool Alive(int32_t lUID) const { return Thing(lUID) != nullptr; }

    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{nullptr};
    CConfigMgr m_config;
    test::WndRecorder m_wnd;
    std::unique_ptr<LandedHits> m_pHits;
    POINT m_ptBase{0, 0};
    RECT m_rcBattle{};
    int32_t m_lBaseColumn = 0;
    int32_t m_lObjUID = 0;
    uint32_t m_uStart = 0;

private:
    bool m_bHosts = false;
    CConfigMgr* m_pOldConfig = nullptr;
    IWndMsgHost* m_pOldWnd = nullptr;
};

TEST_F(SkillObjMapTest, MapSkillTypesHaveTheirClasses)
{
    struct Case {
        int32_t lType;
        bool (*pfnIs)(ISkillObj*);
    };
    const Case cases[] = {
        {99, [](ISkillObj* p) { return dynamic_cast<CSkillObjMapDefendSword*>(p) != nullptr; }},
        {101, [](ISkillObj* p) { return dynamic_cast<CSkillObjMapGeneric*>(p) != nullptr; }},
        {102, [](ISkillObj* p) { return dynamic_cast<CSkillObjMapLangQun*>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lType);
        m_pMgr->SetSkillObjInfo(SWORD_ID, Record(c.lType));
        ISkillObj* pObj = m_pMgr->CreateSkillObj(SWORD_ID);
        ASSERT_NE(pObj, nullptr);
        EXPECT_TRUE(c.pfnIs(pObj));
        SMapCastData cast{nullptr, 0, PLAYER_CAMP, m_lBaseColumn, m_ptBase.y};
        CSkillHitRecord hit;
        EXPECT_FALSE(pObj->Start(&cast, &hit)) << "a cast without a skill starts nothing";
        IMapThing::Destroy(pObj);
    }
}

// Sweeps at 0, 500 and 1000 ms, centred two tiles further back each time; each covers one tile
// behind its centre and two ahead, so neighbouring sweeps share two tiles and hit what stands
// there twice.
TEST_F(SkillObjMapTest, DefendSwordConsumesTheGateThenSweepsTheRowTwoTilesBackEachTick)
{
    const int32_t x = m_lBaseColumn;
    const int32_t y = m_ptBase.y;
    struct Case {
        int32_t dx;                   // from the base column
        std::vector<uint32_t> vecAt;  // ms after the cast
    };
    const Case cases[] = {
        {3, {}}, {2, {0}}, {0, {0, 500}}, {-2, {500, 1000}}, {-4, {1000}}, {-5, {1000}}, {-6, {}},
    };
    TestCreature* pGate = Crt(ThingKind::Monster, {x, y});
    ASSERT_NE(pGate, nullptr);
    pGate->SetRawProp(CrtProp::Camp, PLAYER_CAMP);
    const int32_t lGateUID = pGate->GetUID();
    std::vector<int32_t> vecUID;
    for (const Case& c : cases) {
        TestCreature* p = Tough(ThingKind::Monster, {x + c.dx, y});
        ASSERT_NE(p, nullptr);
        vecUID.push_back(p->GetUID());
    }
    TestCreature* pOtherRow = Tough(ThingKind::Monster, {x, y + 2});
    ASSERT_NE(pOtherRow, nullptr);

    ST_SkillObjInfo info = Record(99, 3, 500);
    const int32_t lObj = Cast(SWORD_ID, info, y, lGateUID);
    ASSERT_NE(lObj, 0);
    EXPECT_FALSE(Alive(lGateUID)) << "the gate is taken at the cast";
    EXPECT_EQ(m_pHits->Count(lGateUID), 0);
    TickTo(995);
    EXPECT_TRUE(Alive(lObj)) << "still there before its third sweep";
    TickTo(1000 + LAND_MS);
    EXPECT_FALSE(Alive(lObj)) << "gone after its third sweep";
    Tick(2000);  // a timer left on the axis would fire into the freed object
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].dx);
        EXPECT_EQ(HitTimes(vecUID[i]), cases[i].vecAt);
    }
    EXPECT_EQ(m_pHits->Count(pOtherRow->GetUID()), 0) << "the blade keeps to the clicked row";
}

TEST_F(SkillObjMapTest, DefendSwordKillsTheFrailAndHitsTheRestForATenthOfTheirMostHP)
{
    struct Case {
        const char* szWhat;
        int32_t lTough;
        int32_t lMaxHP;
        bool bDies;
        int64_t llDamage;  // of the queued hit
    };
    const Case cases[] = {
        {"Tough 0 dies", 0, 95, true, 0},
        {"MaxHP 95 takes 9", 1, 95, false, 9},
        {"MaxHP 100 takes 10", 1, 100, false, 10},
        {"MaxHP 9 takes nothing", 1, 9, false, 0},
    };
    const POINT ptTile{m_lBaseColumn, m_ptBase.y};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        rec.lBaseMaxHP = c.lMaxHP;
        TestCreature* p = NewCreature(ThingKind::Monster, rec);
        ASSERT_NE(p, nullptr);
        p->SetRawProp(CrtProp::Tough, c.lTough);
        ASSERT_EQ(p->GetCrtPropNum(CrtProp::MaxHP), c.lMaxHP);
        const int32_t lUID = p->GetUID();
        ASSERT_NE(Cast(SWORD_ID, Record(99, 1, 500), ptTile.y), 0);
        EXPECT_FALSE(Alive(m_lObjUID)) << "one sweep, done during the cast";
        EXPECT_EQ(Alive(lUID), !c.bDies);
        if (c.bDies)
            EXPECT_TRUE(Waiting(lUID).empty()) << "no hit for the dead";
        else
            EXPECT_EQ(Waiting(lUID), std::vector<int64_t>{c.llDamage});
        Tick(LAND_MS);
        if (Alive(lUID))
            IMapThing::Destroy(Thing(lUID));
    }
}

// A death runs listeners; one that takes a creature still waiting for the blade must not leave
// the blade holding it. Whichever of the two frail ones dies first takes the other.
TEST_F(SkillObjMapTest, DefendSwordSkipsCreaturesADeathTookAway)
{
    class TakesTheOther : public IEventResponse {
    public:
        int OnResponse(IEvent* pEvent) override
        {
            if (m_lTaken)
                return 1;
            const int32_t lDying = static_cast<IMapThing*>(pEvent->GetSender())->GetUID();
            m_lTaken = lDying == m_lA ? m_lB : m_lA;
            if (IMapThing* p = g_pThingSceneHost->GetThing(m_lTaken))
                IMapThing::Destroy(p);
            return 1;
        }
        int32_t m_lA = 0, m_lB = 0, m_lTaken = 0;
    } takes;
    const POINT ptTile{m_lBaseColumn, m_ptBase.y};
    TestCreature* pA = Crt(ThingKind::Monster, ptTile);
    TestCreature* pB = Crt(ThingKind::Monster, ptTile);
    TestCreature* pTough = Tough(ThingKind::Monster, ptTile);
    ASSERT_TRUE(pA && pB && pTough);
    takes.m_lA = pA->GetUID();
    takes.m_lB = pB->GetUID();
    for (TestCreature* p : {pA, pB})
        ASSERT_TRUE(g_pEventServer->SubSendEvent(EventIdOf(EventClass::AnyCreature), EventIdOf(ThingEvt::Released),
                                                 &takes, p, 0));
    const int32_t lTough = pTough->GetUID();
    ASSERT_NE(Cast(SWORD_ID, Record(99, 1, 500), ptTile.y), 0);
    g_pEventServer->UnSubAll(&takes);
    EXPECT_NE(takes.m_lTaken, 0) << "a death took the other";
    EXPECT_FALSE(Alive(takes.m_lA));
    EXPECT_FALSE(Alive(takes.m_lB));
    EXPECT_TRUE(Waiting(takes.m_lTaken).empty());
    EXPECT_EQ(Waiting(lTough).size(), 1u) << "the tough one is still hit";
}

// The strike looks round the base point; a tick with nothing there does not count, so it strikes
// AttNum times however long it waits.
TEST_F(SkillObjMapTest, MapStrikeWaitsForATargetAndStrikesAttNumTimes)
{
    struct Case {
        const char* szWhat;
        uint32_t uTargetAt;  // ms after the cast; the target stands from then
        int32_t lTough;
        std::vector<uint32_t> vecAt;
        bool bGone;  // after 3000 ms
    };
    const Case cases[] = {
        {"target from the start", 0, 1, {0, 400, 800}, true},
        {"nothing there for a second", 1000, 1, {1200, 1600, 2000}, true},
        {"the frail target dies, then nothing to strike", 0, 0, {}, false},
        {"no target ever", 100000, 1, {}, false},
    };
    const POINT ptTarget{m_ptBase.x + 1, m_ptBase.y};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_pHits->at.clear();
        int32_t lTarget = 0;
        auto place = [&] {
            TestCreature* p = Crt(ThingKind::Monster, ptTarget);
            ASSERT_NE(p, nullptr);
            p->SetRawProp(CrtProp::Tough, c.lTough);
            lTarget = p->GetUID();
        };
        if (c.uTargetAt == 0)
            place();
        ASSERT_NE(Cast(STRIKE_ID, Record(101, 3, 400), m_ptBase.y), 0);
        if (c.uTargetAt < 3000) {
            TickTo(c.uTargetAt);
            if (c.uTargetAt > 0)
                place();
        }
        TickTo(3000);
        EXPECT_EQ(Alive(m_lObjUID), !c.bGone);
        if (lTarget) {
            EXPECT_EQ(HitTimes(lTarget), c.vecAt);
            EXPECT_EQ(Alive(lTarget), c.lTough != 0);
        }
        if (Alive(m_lObjUID))
            IMapThing::Destroy(Thing(m_lObjUID));
        if (Alive(lTarget))
            IMapThing::Destroy(Thing(lTarget));
    }
}

TEST_F(SkillObjMapTest, WolfPackReleasesOneWolfPerBattleLineAndGoesWhenNoneIsLeft)
{
    // The last row of the map in the base column.
    int32_t lLastRow = m_rcBattle.top;
    while (g_pMapMgr->IsValidTile(POINT{m_lBaseColumn, lLastRow + 1}))
        ++lLastRow;
    struct Case {
        const char* szWhat;
        int32_t lTop;     // of the battle rectangle
        int32_t lColumn;  // of the cast
        size_t uMade;
    };
    const Case cases[] = {
        {"the scene's lines", m_rcBattle.top, m_lBaseColumn, 5},
        {"the last two lines off the map", lLastRow - 4, m_lBaseColumn, 3},
        {"a column off the map", m_rcBattle.top, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        for (int32_t k = 0; k < CSkillObjMapLangQun::PACK_SIZE; ++k)
            ASSERT_EQ(g_pMapMgr->IsValidTile(POINT{c.lColumn, c.lTop + 2 * k}), static_cast<size_t>(k) < c.uMade)
                << "line " << k;
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&](test::WorldScene& info) { info.m_rcBattle.top = c.lTop; }));
        const int32_t lObj = Cast(PACK_ID, Record(102), m_ptBase.y, 0, c.lColumn);
        ASSERT_NE(lObj, 0);
        if (c.uMade == 0) {
            EXPECT_FALSE(Alive(lObj)) << "no wolf: gone at its first look";
            continue;
        }
        auto* pObj = dynamic_cast<CSkillObjMapLangQun*>(Thing(lObj));
        ASSERT_NE(pObj, nullptr);
        const std::vector<int32_t> vecPack = pObj->GetPack();
        ASSERT_EQ(vecPack.size(), c.uMade);
        for (size_t k = 0; k < vecPack.size(); ++k) {
            auto* pWolf = dynamic_cast<TestCreature*>(Thing(vecPack[k]));
            ASSERT_NE(pWolf, nullptr);
            POINT pt{0, 0};
            pWolf->GetLoc(pt);
            EXPECT_EQ(pt.x, c.lColumn);
            EXPECT_EQ(pt.y, c.lTop + 2 * static_cast<int32_t>(k));
            EXPECT_EQ(pWolf->GetMonsterId(), ToInt(MonsterId::PackWolf));
            EXPECT_EQ(pWolf->GetCrtPropNum(CrtProp::Dir), 7);
        }
        Tick(100);
        EXPECT_TRUE(Alive(lObj));
        for (size_t k = 0; k + 1 < vecPack.size(); ++k)
            IMapThing::Destroy(Thing(vecPack[k]));
        Tick(100);
        EXPECT_TRUE(Alive(lObj)) << "one wolf still runs";
        IMapThing::Destroy(Thing(vecPack.back()));
        Tick(5);
        EXPECT_FALSE(Alive(lObj));
        Tick(100);
    }
}

// The wolves stand still here; moving them by hand is their run.
TEST_F(SkillObjMapTest, WolfPackHitsEachCreatureOnceWhicheverWolfReachesIt)
{
    const int32_t lObj = Cast(PACK_ID, Record(102), m_ptBase.y);
    ASSERT_NE(lObj, 0);
    auto* pObj = dynamic_cast<CSkillObjMapLangQun*>(Thing(lObj));
    ASSERT_NE(pObj, nullptr);
    const std::vector<int32_t> vecPack = pObj->GetPack();
    ASSERT_EQ(vecPack.size(), 5u);
    auto wolfTo = [&](size_t k, int32_t lX) {
        POINT pt{0, 0};
        Thing(vecPack[k])->GetLoc(pt);
        static_cast<TestCreature*>(Thing(vecPack[k]))->MoveToTile(lX, pt.y);
    };
    const int32_t lRow0 = m_rcBattle.top;
    const int32_t lRow2 = m_rcBattle.top + 4;
    // Sturdy enough to outlive a wolf that hit them every tick.
    auto sturdy = [this](POINT pt) {
        test::STestThingRecord rec;
        rec.ptTile = pt;
        rec.lBaseMaxHP = 1000000;
        return NewCreature(ThingKind::Monster, rec);
    };
    TestCreature* pFirst = sturdy({95, lRow0});
    TestCreature* pBehind = sturdy({93, lRow0});
    TestCreature* pHero = Crt(ThingKind::Actor, {95, lRow0});
    ASSERT_TRUE(pFirst && pBehind && pHero);
    Tick(50);
    EXPECT_EQ(m_pHits->Count(pFirst->GetUID()), 0) << "out of reach at the start";

    wolfTo(0, 96);  // looks at 94 to 97
    Tick(50);
    EXPECT_EQ(m_pHits->Count(pFirst->GetUID()), 1);
    EXPECT_EQ(m_pHits->Count(pBehind->GetUID()), 0);
    EXPECT_EQ(m_pHits->Count(pHero->GetUID()), 0) << "the player's own are left alone";
    wolfTo(0, 94);  // both in reach now
    Tick(50);
    EXPECT_EQ(m_pHits->Count(pFirst->GetUID()), 1) << "once for the whole run";
    EXPECT_EQ(m_pHits->Count(pBehind->GetUID()), 1);

    // Onto another line, ahead of another wolf.
    pFirst->MoveToTile(95, lRow2);
    TestCreature* pFresh = sturdy({95, lRow2});
    ASSERT_NE(pFresh, nullptr);
    wolfTo(2, 96);
    Tick(50);
    EXPECT_EQ(m_pHits->Count(pFirst->GetUID()), 1) << "another wolf of the pack does not hit it again";
    EXPECT_EQ(m_pHits->Count(pFresh->GetUID()), 1);
    EXPECT_TRUE(Alive(lObj));
}

// The zone is no creature: the hit goes to the creature it guards, the zone refuses it and
// wears its shield down by the damage instead, and the wolf or the flight is used up on it.
TEST_F(SkillObjMapTest, GuardZoneTakesTheHitForWhatItGuardsFromWolvesAndFlights)
{
    enum class By { Wolf, Shot, Bolt };
    struct Case {
        const char* szWhat;
        By eBy;
        bool bGuardedFlies;  // the skill may not hit what flies: the zone stops nothing
    };
    const Case cases[] = {
        {"a wolf", By::Wolf, false},
        {"a wolf, the guarded one flying", By::Wolf, true},
        {"a straight shot", By::Shot, false},
        {"a bolt", By::Bolt, false},
    };
    constexpr int32_t SHIELD = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_pHits->at.clear();
        const bool bWolf = c.eBy == By::Wolf;
        // The wolf of line 1 looks two tiles back at once; a flight along the base row meets the
        // zone's near cell on its way to the monster beyond it.
        const int32_t lRow = bWolf ? m_rcBattle.top + 2 : m_ptBase.y;
        const int32_t lGuardX = bWolf ? m_lBaseColumn - 2 : 94;
        TestCreature* pGuarded = Crt(ThingKind::Monster, {lGuardX, lRow});
        TestCreature* pBeyond = Crt(ThingKind::Monster, {bWolf ? m_lBaseColumn + 6 : 97, lRow});
        ASSERT_TRUE(pGuarded && pBeyond);
        if (c.bGuardedFlies)
            pGuarded->SetRawProp(CrtProp::MoveState, 2);
        const int32_t lGuardedHP = pGuarded->GetCrtPropNum(CrtProp::HP);
        CHuZhao* pZone = Zone(pGuarded, SHIELD);
        ASSERT_NE(pZone, nullptr);
        ASSERT_EQ(g_pHuZhaoTarget, pGuarded);

        std::vector<int32_t> vecPack;
        if (bWolf) {
            const int32_t lObj = Cast(PACK_ID, Record(102), m_ptBase.y);
            ASSERT_NE(lObj, 0);
            vecPack = dynamic_cast<CSkillObjMapLangQun*>(Thing(lObj))->GetPack();
            ASSERT_EQ(vecPack.size(), 5u);
            Tick(200);
            EXPECT_TRUE(Alive(lObj)) << "the others go on";
            for (size_t k = 0; k < vecPack.size(); ++k)
                EXPECT_EQ(Alive(vecPack[k]), k != 1 || c.bGuardedFlies) << "wolf " << k;
        } else {
            ASSERT_NO_FATAL_FAILURE(Shoot(c.eBy == By::Bolt, pBeyond, lRow));
            EXPECT_EQ(m_pHits->Count(pBeyond->GetUID()), 0) << "the flight ended at the zone";
        }
        ASSERT_EQ(g_pHuZhaoTarget, pGuarded) << "the shield holds";
        EXPECT_EQ(m_pHits->Count(pGuarded->GetUID()), 0) << "the guarded one is never hit";
        EXPECT_EQ(pGuarded->GetCrtPropNum(CrtProp::HP), lGuardedHP);
        const int32_t lWorn = SHIELD - pZone->GetCurrent();
        if (c.bGuardedFlies) {
            EXPECT_EQ(lWorn, 0);
        } else {
            // The damage as the queue works it out: the base give or take one.
            EXPECT_GE(lWorn, HIT_DAMAGE - 1);
            EXPECT_LE(lWorn, HIT_DAMAGE + 1);
        }
        for (const int32_t lUID : vecPack)
            if (Alive(lUID))
                IMapThing::Destroy(Thing(lUID));
        Tick(10);
        IMapThing::Destroy(pGuarded);  // takes its zone with it
        IMapThing::Destroy(pBeyond);
        EXPECT_EQ(g_pHuZhaoTarget, nullptr);
        if (Alive(m_lObjUID))
            IMapThing::Destroy(Thing(m_lObjUID));
    }
}

// Two zones stand at once, each over its own cells and for its own creature: a flight into the
// earlier one's cells wears that one, whether the later one stands or has been broken. The
// bolt flies over what it does not aim at, so only the cells stop it.
TEST_F(SkillObjMapTest, EarlierGuardZoneStillBlocksForItsOwnCreatureBesideALaterOne)
{
    constexpr int32_t SHIELD = 1000;
    struct Case {
        const char* szWhat;
        bool bLaterBroken;
        bool bBolt;
    };
    const Case cases[] = {
        {"both standing, a straight shot", false, false},
        {"both standing, a bolt", false, true},
        {"the later one broken, a bolt", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const bool bLaterBroken = c.bLaterBroken;
        m_pHits->at.clear();
        const int32_t lRow = m_ptBase.y;
        TestCreature* pEarlier = Crt(ThingKind::Monster, {94, lRow});
        TestCreature* pLater = Crt(ThingKind::Monster, {94, lRow + 4});
        TestCreature* pBeyond = Crt(ThingKind::Monster, {97, lRow});
        ASSERT_TRUE(pEarlier && pLater && pBeyond);
        CHuZhao* pEarlierZone = Zone(pEarlier, SHIELD);
        ASSERT_NE(pEarlierZone, nullptr);
        const int32_t lEarlierZone = pEarlierZone->GetUID();
        CHuZhao* pLaterZone = Zone(pLater, SHIELD);
        ASSERT_NE(pLaterZone, nullptr);
        const int32_t lLaterZone = pLaterZone->GetUID();
        if (bLaterBroken) {
            pLaterZone->Damage(SHIELD);
            ASSERT_FALSE(Alive(lLaterZone));
            EXPECT_EQ(g_pHuZhaoTarget, pEarlier) << "the zone of the moment is the one left";
        }

        ASSERT_NO_FATAL_FAILURE(Shoot(c.bBolt, pBeyond, lRow));
        EXPECT_EQ(m_pHits->Count(pBeyond->GetUID()), 0) << "the flight ended at the earlier zone";
        EXPECT_EQ(m_pHits->Count(pEarlier->GetUID()), 0);
        EXPECT_EQ(m_pHits->Count(pLater->GetUID()), 0);
        ASSERT_TRUE(Alive(lEarlierZone));
        const int32_t lWorn = SHIELD - pEarlierZone->GetCurrent();
        EXPECT_GE(lWorn, HIT_DAMAGE - 1);
        EXPECT_LE(lWorn, HIT_DAMAGE + 1);
        if (!bLaterBroken) {
            ASSERT_TRUE(Alive(lLaterZone));
            EXPECT_EQ(pLaterZone->GetCurrent(), SHIELD) << "the later zone took nothing";
        }
        for (IMapThing* p : std::initializer_list<IMapThing*>{pEarlier, pLater, pBeyond})
            IMapThing::Destroy(p);  // each takes its zone with it
        EXPECT_FALSE(Alive(lEarlierZone));
        Tick(10);
    }
}

}  // namespace
