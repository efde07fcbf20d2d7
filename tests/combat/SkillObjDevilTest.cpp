// The boss's set pieces on the headless world, made by the factory from records of Types 50, 51,
// 53 and 54: the lightning's columns and lines, the clones' lines and the boss's return, the
// guard zone swallowing magic elements and throwing them back, the minions' landing places, and
// the boss deleted at every stage. Monsters carry parts that write down their leaps, AI pauses
// and skill changes; hits are written down as they land and refused, so everybody stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "combat/SkillObjDevil.h"
#include "map/MapMgr.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tests/support/SkillKit.h"
#include "tools/MemFileSystem.h"
#include "world/ConfigMgr.h"
#include "world/GameEvt.h"
#include "world/HuZhao.h"
#include "world/MagicEle.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/SkillKey.h"

namespace {

using test::TestCreature;

// The four record ids are keys that SetUp fills in the skill manager, Type 53 for lightning, 50
// for the zone, 51 for the clones and 54 for the minions. ZONE_TRAP must match both the row
// written into TrapInfo.cse and the zone record's TrapID, or the zone cannot be raised.
constexpr int32_t LIGHTNING_ID = 5953;
constexpr int32_t ZONE_ID = 5950;
constexpr int32_t CLONES_ID = 5951;
constexpr int32_t MINIONS_ID = 5954;
constexpr int32_t ZONE_TRAP = 3;
constexpr int32_t BOLT_MAGIC = 90017;
constexpr int32_t BOSS_MONSTER = 900;

// One Jump call as the AI part received it. The height is copied at the call, because the view can
// be moved again before a test looks.
struct Leap {
    POINT ptTile;
    bool bKeepAI;
    int32_t lHeight;  // the view's height when it set off
};

// What a monster's parts were told, by the monster's UID.
struct PartLog {
    std::vector<Leap> leaps;
    int32_t lAIPause = 0;  // pauses minus releases
    std::vector<int32_t> added, removed;
};
// Kept outside the monsters so a log can still be read after its monster is destroyed. Map entries
// do not move when others are added, so a reference to one log stays good while clones or minions
// add theirs; clearing the map ends it.
std::map<int32_t, PartLog> g_Parts;

// Writes orders down and carries none out: a monster told to jump stays on its tile. That is why
// the tests can still find clones and minions where they were made after their leaps were ordered.
class LeapAI : public IAIPart {
public:
    bool Create(ICreature* pOwner, int32_t, int32_t) override
    {
        m_pOwner = pOwner;
        return true;
    }
    ICreature* GetOwner() override { return m_pOwner; }
    CrtPartType GetPartType() override { return CrtPartType::AI; }
    // A running sum, so a pause followed by a release gives 0, and a release with no pause before
    // it gives -1.
    void Forbid(bool bForbid) override { g_Parts[m_pOwner->GetUID()].lAIPause += bForbid ? 1 : -1; }
    bool CanUseAISkill(int32_t) override { return false; }
    bool UseAISkill(int32_t) override { return false; }
    void Jump(int32_t lX, int32_t lY, bool bKeepAI) override
    {
        g_Parts[m_pOwner->GetUID()].leaps.push_back(
            {POINT{lX, lY}, bKeepAI, m_pOwner->GetViewValue(ViewProp::Height)});
    }

private:
    ICreature* m_pOwner = nullptr;
};

// Accepts each skill change and reports success, but never uses a skill, so nothing a monster
// casts by itself can mix with the object under test.
class SkillRecorder : public ISkillPartMonster {
public:
    bool Create(ICreature* pOwner, int32_t, int32_t) override
    {
        m_pOwner = pOwner;
        return true;
    }
    ICreature* GetOwner() override { return m_pOwner; }
    CrtPartType GetPartType() override { return CrtPartType::Skill; }
    void Forbid(bool) override {}
    bool IsBusy() override { return false; }
    bool UseSkill() override { return false; }
    bool AddSkill(int32_t lKey) override
    {
        g_Parts[m_pOwner->GetUID()].added.push_back(lKey);
        return true;
    }
    bool RemoveSkill(int32_t lKey) override
    {
        g_Parts[m_pOwner->GetUID()].removed.push_back(lKey);
        return true;
    }

private:
    ICreature* m_pOwner = nullptr;
};

// The test monster with the two recording parts.
class PartedMonster : public TestCreature {
public:
    PartedMonster() : TestCreature(ThingKind::Monster) {}
    bool Create(const void* pParams, int32_t lSize) override
    {
        // The base creature is made first; if that fails, no part is allocated.
        if (!TestCreature::Create(pParams, lSize))
            return false;
        // The casts give both list elements one pointer type, without which the braced list has no
        // type to deduce. Each part learns its owner before it is put in the slot its own type
        // names.
        for (ICreaturePart* pPart : {static_cast<ICreaturePart*>(new LeapAI), static_cast<ICreaturePart*>(new SkillRecorder)}) {
            pPart->Create(this, 0, 0);
            SetPart(pPart->GetPartType(), pPart);
        }
        return true;
    }

protected:
    ~PartedMonster() override = default;
};

struct Flight {
    POINT ptTile;
    int32_t lDamage;  // carried when it set off
};
// A zone's element normally gets two entries: index 0 is the flight to the boss when it is
// absorbed, index 1 the throw. The number of entries therefore tells whether an element is still
// held.
std::map<int32_t, std::vector<Flight>> g_Flights;  // by the damaging element's UID

// A damaging element on a test view that writes its flights down instead of flying.
class TestDam : public CMagicEleDam {
public:
    bool Create(const void* pParams, int32_t lSize) override
    {
        // The checks run left to right, so nothing is registered when the parameters are missing
        // or too short to be read as ST_MagicEleDamParam.
        if (!pParams || lSize < static_cast<int32_t>(sizeof(ST_MagicEleDamParam)) || !Register())
            return false;
        auto* pView = new test::TestView(0, 9);
        m_pView = pView;
        pView->SetThing(this);
        pView->AddToMap(static_cast<const ST_MagicEleDamParam*>(pParams)->ptTile);
        return true;
    }
    // The element does not move, land or hit, so it stays in the scene after its throw and can
    // still be counted. The damage is read now because the same element is held with a negative
    // value and thrown with another.
    void FlyTo(int32_t lTileX, int32_t lTileY) override { g_Flights[m_lUID].push_back({POINT{lTileX, lTileY}, GetDamage()}); }

protected:
    ~TestDam() override = default;
};

struct Hit {
    int32_t lUID;
    uint32_t uAt;
};

// Every hit that lands, refused so its target stays.
class HitLog : public skill_test::Refuser {
public:
    int OnResponse(IEvent* pEvent) override
    {
        // The sender of a Hit event is the creature being struck, so the UID kept here is the
        // target's, not the attacker's.
        hits.push_back({static_cast<IMapThing*>(pEvent->GetSender())->GetUID(), g_pTimeAxis->GetTime()});
        return 0;
    }
    std::vector<Hit> hits;
};

bool Same(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

class SkillObjDevilTest : public skill_test::OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be looked for here before the world is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both maps are globals and outlive a test, so entries of an earlier one could be taken
        // for this one's.
        g_Parts.clear();
        g_Flights.clear();
        m_pOldConfig = g_pConfigMgr;
        g_pConfigMgr = &m_config;
        // Set right after the swap, ahead of the assertions below. If one of them fails, TearDown
        // still runs and puts the old manager back.
        m_bConfig = true;
        // A guard zone over its tile and the two beside it.
        m_loader.SetSource(&m_files);
        const std::string strTrap = "zone\t" + std::to_string(ZONE_TRAP) + "\t0\t0\t90015\t0\t1000\t0+0+1+0+-1+0\t2\t\t1000\t\t\n";
        m_files.Add("TrapInfo.cse", std::vector<uint8_t>(strTrap.begin(), strTrap.end()));
        ASSERT_TRUE(m_loader.LoadScript("TrapInfo.cse", &m_config, 0));
        // The classes are set on the thing manager, so monsters and damaging elements that the
        // skill objects make for themselves, clones and minions included, record too.
        g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new PartedMonster); });
        g_pThingMgr->SetThingClass(ThingKind::MagicEleDam, [] { return static_cast<IMapThing*>(new TestDam); });
        // The kit lends Type 50 to its own test object; the zone takes it back.
        CSkillMgr::SetSkillObjClass(50, m_OldObjClass);

        // Four strikes 600 ms apart: with the first inside Start, the others come at 600, 1200 and
        // 1800 ms.
        ST_SkillObjInfo info;
        info.lParam[SkillObjParam::Type] = 53;
        info.lParam[SkillObjParam::AttNum] = 4;
        info.lParam[SkillObjParam::AttSpace] = 600;
        info.lParam[SkillObjParam::MagicIDRun] = BOLT_MAGIC;
        m_pMgr->SetSkillObjInfo(LIGHTNING_ID, info);
        // Start from an empty record, or the zone would inherit the lightning's count, spacing and
        // magic.
        info = ST_SkillObjInfo{};
        info.lParam[SkillObjParam::Type] = 50;
        info.lParam[SkillObjParam::TrapID] = ZONE_TRAP;
        m_pMgr->SetSkillObjInfo(ZONE_ID, info);
        SetObjType(CLONES_ID, 51);
        SetObjType(MINIONS_ID, 54);

        m_rc = g_pThingSceneHost->GetBattleRect();
        // With no particular source given, hits on all creatures are heard, so a strike on the
        // boss or a bystander shows up as well.
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EventIdOf(EventClass::AnyCreature), EventIdOf(ThingEvt::Hit), &m_hits,
                                                  nullptr, 0));
    }
    void TearDown() override
    {
        // Still false when SetUp stopped before the swap; then there is no subscription to drop
        // and no saved manager to restore.
        if (m_bConfig) {
            // The things go while their rows are still here.
            CloseScene();
            g_pEventServer->UnSubAll(&m_hits);
            g_pConfigMgr = m_pOldConfig;
        }
        OwnSkillMgrTest::TearDown();
    }

    ICreature* Boss(POINT ptTile)
    {
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        rec.lMonsterId = BOSS_MONSTER;
        return NewCreature(ThingKind::Monster, rec);
    }
    // The boss's cast of the record: the object's UID, 0 when the factory or Start failed.
    int32_t Cast(int32_t lId, ICreature* pBoss)
    {
        ISkillObj* pObj = m_pMgr->CreateSkillObj(lId);
        if (!pObj)
            return 0;
        // Taken before Start, because an object may finish and be deleted inside it, as lightning
        // with one strike does. Callers get the UID rather than a pointer for the same reason and
        // look the object up with Thing.
        const int32_t lUID = pObj->GetUID();
        SActAttackData rec{};
        rec.pSkill = &m_skill;
        rec.lCasterUID = pBoss->GetUID();
        // The boss is its own target, so caster tile and target tile are the same.
        rec.lTargetUID = pBoss->GetUID();
        rec.ptCasterTile = TileOf(pBoss);
        rec.ptTargetTile = rec.ptCasterTile;
        rec.lCasterCamp = pBoss->GetCrtPropNum(CrtProp::Camp);
        CSkillHitRecord hit;
        hit.m_lAttackerUID = pBoss->GetUID();
        hit.m_lCamp = rec.lCasterCamp;
        hit.m_llDamage = 30;
        hit.m_lDamCoeffient = 1000;
        // An object whose Start fails does not remove itself; whoever made it has to destroy it.
        if (!pObj->Start(&rec, &hit)) {
            IMapThing::Destroy(pObj);
            return 0;
        }
        return lUID;
    }
    // Gives null when a standing guard zone absorbs the element while it is being made, so callers
    // must check the result.
    static IMapThing* Element(POINT ptTile)
    {
        ST_MagicEleParam param;
        param.ptTile = ptTile;
        return g_pResCreateMgr->CreateMagicEle(param);
    }
    // Things of that kind, by UID.
    static std::vector<int32_t> Things(ThingKind eKind)
    {
        std::vector<IMapThing*> things;
        g_pThingSceneHost->GetThings(things);
        std::vector<int32_t> vec;
        for (IMapThing* p : things)
            if (p->GetKind() == eKind && !p->IsDestroying())
                vec.push_back(p->GetUID());
        return vec;
    }
    static int32_t DamageOf(int32_t lUID)
    {
        auto* p = dynamic_cast<CMagicEleDam*>(g_pThingSceneHost->GetThing(lUID));
        return p ? p->GetDamage() : -2;
    }
    // Up to that many magic elements on distinct tiles of the battle area, row by row.
    std::vector<int32_t> Elements(int32_t lCount)
    {
        // Both loops test the count so that filling up in the middle of a row stops the outer one
        // too. The list is shorter than asked when the area runs out of tiles or an element is not
        // made, so callers check its size.
        std::vector<int32_t> vec;
        for (LONG y = m_rc.top; y <= m_rc.bottom && static_cast<int32_t>(vec.size()) < lCount; ++y)
            for (LONG x = m_rc.left; x <= m_rc.right && static_cast<int32_t>(vec.size()) < lCount; ++x)
                if (IMapThing* p = Element(POINT{x, y}))
                    vec.push_back(p->GetUID());
        return vec;
    }
    // The next case on a fresh scene, looked at as the kit does, so the sweep leaves it alone.
    void NewScene()
    {
        // m_rc is not read again here; it stays right because the same sample scene is loaded each
        // time.
        CloseScene();
        ASSERT_TRUE(LoadSampleScene());
        const POINT ptBase = g_pMapMgr->TileToScreen(Scene().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    }
    // Battle lines lie two rows apart: k from 0 to 4 gives the top row plus 0, 2, 4, 6 and 8.
    LONG Line(int32_t k) const { return m_rc.top + 2 * k; }

    HitLog m_hits;
    RECT m_rc{};
    tools::MemFileSystem m_files;
    // Declared after m_files, whose address SetSource gives it, so the loader is destroyed before
    // its source.
    kx::CScriptUpdateMgr m_loader{nullptr};
    CConfigMgr m_config;

private:
    CConfigMgr* m_pOldConfig = nullptr;
    bool m_bConfig = false;
};

// Pins both the place and the time of the strikes. Twenty heroes stand on the four struck columns
// and four more just off the pattern, and each recorded hit is checked against the tick its column
// is due.
TEST_F(SkillObjDevilTest, LightningStrikesFiveLinesInEveryOtherColumnThenGivesTheBossItsNextSkills)
{
    const LONG x0 = m_rc.left + 2;
    ICreature* pBoss = Boss(POINT{x0, Line(2)});
    ASSERT_NE(pBoss, nullptr);
    const int32_t lBoss = pBoss->GetUID();
    // A hero on every line of every struck column, and heroes the bolts pass by.
    std::map<int32_t, uint32_t> struck;  // UID -> tick of its column
    // Columns x0 + 2, 4, 6 and 8 are struck in that order, so k is also the number of 600 ms steps
    // after the cast.
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t i = 0; i < 5; ++i)
            struck[Crt(ThingKind::Actor, POINT{x0 + 2 + 2 * k, Line(i)})->GetUID()] = static_cast<uint32_t>(k);
    std::set<int32_t> spared;
    // In turn: between two struck columns, between two lines, on the column a fifth strike would
    // take, and on the column next to the boss.
    for (const POINT& pt : {POINT{x0 + 3, Line(0)}, POINT{x0 + 2, Line(0) + 1}, POINT{x0 + 10, Line(1)}, POINT{x0 + 1, Line(4)}})
        spared.insert(Crt(ThingKind::Actor, pt)->GetUID());

    const uint32_t uStart = g_pTimeAxis->GetTime();
    const int32_t lObj = Cast(LIGHTNING_ID, pBoss);
    ASSERT_NE(lObj, 0) << "Type 53 has its class and starts";
    // Stops one millisecond short of the fourth strike at 3 x 600 = 1800, so the single step after
    // it shows the exact moment the object ends and the skills are given.
    Tick(1799);
    EXPECT_NE(Thing(lObj), nullptr) << "the fourth column comes 1800 ms in";
    EXPECT_TRUE(g_Parts[lBoss].added.empty()) << "no skill before the last strike";
    Tick(1);
    EXPECT_EQ(Thing(lObj), nullptr) << "ended with its fourth strike";
    EXPECT_EQ(g_Parts[lBoss].added, (std::vector<int32_t>{903029, 903025}));
    Tick(1000);  // the last hits land; a timer left behind would fire into the freed object

    std::map<int32_t, int> counts;
    for (const Hit& h : m_hits.hits) {
        ++counts[h.lUID];
        auto it = struck.find(h.lUID);
        ASSERT_NE(it, struck.end()) << "hit a creature off the columns: " << h.lUID;
        // A hit may land some time after its strike but must come before the next one. For the
        // third column, k = 2, that means from 1200 up to but not including 1800 ms after the
        // cast.
        const uint32_t uColumnAt = uStart + 600 * it->second;
        EXPECT_GE(h.uAt, uColumnAt);
        EXPECT_LT(h.uAt, uColumnAt + 600) << "column " << it->second << " is struck at its own tick";
    }
    // Indexing the map gives 0 for a hero who was never hit, so a missed one fails here as surely
    // as one hit twice.
    for (const auto& [lUID, uTick] : struck)
        EXPECT_EQ(counts[lUID], 1) << "once each, column " << uTick;
    EXPECT_EQ(counts.count(lBoss), 0u);
}

TEST_F(SkillObjDevilTest, LightningWithACountOfOneOrLessStrikesOnceAndEndsInsideStart)
{
    for (int32_t lNum : {1, 0, -3}) {
        SCOPED_TRACE(lNum);
        g_Parts.clear();
        m_hits.hits.clear();
        // Work on a copy and hand it back through the manager; the other parameters of the record
        // stay as SetUp made them.
        ST_SkillObjInfo info = *m_pMgr->GetSkillObjInfo(LIGHTNING_ID);
        info.lParam[SkillObjParam::AttNum] = lNum;
        m_pMgr->SetSkillObjInfo(LIGHTNING_ID, info);
        ICreature* pBoss = Boss(POINT{m_rc.left, Line(1)});
        ICreature* pFirst = Crt(ThingKind::Actor, POINT{m_rc.left + 2, Line(3)});
        ICreature* pSecond = Crt(ThingKind::Actor, POINT{m_rc.left + 4, Line(3)});
        ASSERT_TRUE(pBoss && pFirst && pSecond);
        const int32_t lObj = Cast(LIGHTNING_ID, pBoss);
        ASSERT_NE(lObj, 0);
        // No time has passed since the cast, so the object must have ended inside Start.
        EXPECT_EQ(Thing(lObj), nullptr);
        EXPECT_EQ(g_Parts[pBoss->GetUID()].added, (std::vector<int32_t>{903029, 903025}));
        // Well past the 600 ms spacing: a second strike would have reached pSecond by now.
        Tick(2000);
        ASSERT_EQ(m_hits.hits.size(), 1u);
        EXPECT_EQ(m_hits.hits[0].lUID, pFirst->GetUID());
        // The next round puts its creatures on the same tiles, and any left here would be struck
        // with them.
        for (ICreature* p : {pBoss, pFirst, pSecond})
            IMapThing::Destroy(p);
    }
}

TEST_F(SkillObjDevilTest, ClonesTakeEveryOtherLineAndTheBossReturnsAtTheTickAfterTheLastIsGone)
{
    std::set<LONG> bossRows;
    for (uint32_t uSeed = 1; uSeed <= 6; ++uSeed) {
        SCOPED_TRACE(uSeed);
        m_random.Reseed(uSeed);
        g_Parts.clear();
        // An odd offset from the top row, so the boss starts between the lines and its leap onto
        // one is always a change of row.
        const POINT ptFrom{m_rc.right - 3, Line(2) + 1};
        ICreature* pBoss = Boss(ptFrom);
        ASSERT_NE(pBoss, nullptr);
        const int32_t lBoss = pBoss->GetUID();
        const uint32_t uStart = g_pTimeAxis->GetTime();
        const int32_t lObj = Cast(CLONES_ID, pBoss);
        ASSERT_NE(lObj, 0);

        const PartLog& boss = g_Parts[lBoss];
        ASSERT_EQ(boss.leaps.size(), 1u);
        const Leap out = boss.leaps[0];
        EXPECT_EQ(out.ptTile.x, m_rc.left);
        EXPECT_FALSE(out.bKeepAI);
        EXPECT_EQ((out.ptTile.y - m_rc.top) % 2, 0);
        bossRows.insert(out.ptTile.y);
        // The cast releases the AI once with no pause before it. The pause that comes with the
        // return brings the sum back to 0 further down.
        EXPECT_EQ(boss.lAIPause, -1);
        EXPECT_EQ(boss.added, (std::vector<int32_t>{903027, 901009}));

        std::vector<int32_t> clones = Things(ThingKind::Monster);
        clones.erase(std::remove(clones.begin(), clones.end(), lBoss), clones.end());
        ASSERT_EQ(clones.size(), 4u);
        // Starts with the boss's own row. Five leapers filling a set of exactly five lines proves
        // that no two share one.
        std::set<LONG> rows{out.ptTile.y};
        for (int32_t lClone : clones) {
            auto* pClone = static_cast<IMonster*>(Fun_GetMonster(lClone));
            EXPECT_EQ(pClone->GetMonsterId(), ToInt(MonsterId::DevilClone));
            EXPECT_TRUE(Same(TileOf(pClone), ptFrom)) << "made on the boss";
            const PartLog& clone = g_Parts[lClone];
            ASSERT_EQ(clone.leaps.size(), 1u);
            EXPECT_EQ(clone.leaps[0].ptTile.x, m_rc.left);
            rows.insert(clone.leaps[0].ptTile.y);
            EXPECT_EQ(clone.added, (std::vector<int32_t>{903027, 901009}));
        }
        EXPECT_EQ(rows, (std::set<LONG>{Line(0), Line(1), Line(2), Line(3), Line(4)})) << "one to a line";

        // The later clones go first: the first one, still there, holds the boss.
        for (size_t i = clones.size() - 1; i > 0; --i)
            IMapThing::Destroy(Thing(clones[i]));
        Tick(1300);
        EXPECT_EQ(g_Parts[lBoss].leaps.size(), 1u) << "one clone is left";
        IMapThing::Destroy(Thing(clones[0]));
        // Brings the clock to exactly 1999 ms after the cast whatever has been spent so far; after
        // the 1300 above that is 699. The object looks again at 2000, so the boss must still be
        // waiting.
        Tick(1999 - (g_pTimeAxis->GetTime() - uStart));
        EXPECT_EQ(g_Parts[lBoss].leaps.size(), 1u) << "waits for its next tick";
        EXPECT_NE(Thing(lObj), nullptr);
        Tick(1);
        EXPECT_EQ(Thing(lObj), nullptr);
        ASSERT_EQ(boss.leaps.size(), 2u);
        POINT ptBack{0, 0};
        ASSERT_TRUE(g_pThingSceneHost->GetLineTile(2, ptBack));
        EXPECT_TRUE(Same(boss.leaps[1].ptTile, POINT{ptBack.x + 6, ptBack.y}));
        EXPECT_FALSE(boss.leaps[1].bKeepAI);
        EXPECT_EQ(boss.lAIPause, 0);
        EXPECT_EQ(boss.removed, std::vector<int32_t>{901009});
        EXPECT_EQ(boss.added, (std::vector<int32_t>{903027, 901009, 903028}));
        IMapThing::Destroy(pBoss);
        // Gives any timer the finished object might have left time to fire before the next seed.
        Tick(2000);
    }
    EXPECT_GT(bossRows.size(), 2u) << "the seeds give the boss several lines";
}

TEST_F(SkillObjDevilTest, SixtyAbsorbedElementsBreakTheZoneAndTheFirstAbsorbedIsThrownFirst)
{
    ICreature* pBoss = Boss(POINT{m_rc.left + 3, Line(2)});
    ASSERT_NE(pBoss, nullptr);
    // One short of the sixty that break the zone, so it is still standing after its first sweep
    // and the next element decides.
    const std::vector<int32_t> before = Elements(59);
    ASSERT_EQ(before.size(), 59u);
    const int32_t lObj = Cast(ZONE_ID, pBoss);
    ASSERT_NE(lObj, 0) << "Type 50 has its class and starts";
    const std::vector<int32_t> zones = Things(ThingKind::HuZhao);
    ASSERT_EQ(zones.size(), 1u);
    auto* pZone = static_cast<CHuZhao*>(Thing(zones[0]));
    EXPECT_EQ(pZone->GetGuarded(), pBoss);
    EXPECT_TRUE(Things(ThingKind::MagicEle).empty()) << "everything on the map is absorbed";
    const std::vector<int32_t> held = Things(ThingKind::MagicEleDam);
    ASSERT_EQ(held.size(), 59u) << ::testing::PrintToString(m_log.errors);
    const POINT ptBoss = TileOf(pBoss);
    for (int32_t lDam : held) {
        // One flight so far, the one to the boss. The throw will be the second.
        ASSERT_EQ(g_Flights[lDam].size(), 1u);
        EXPECT_TRUE(Same(g_Flights[lDam][0].ptTile, ptBoss)) << "held over the boss";
        EXPECT_LT(g_Flights[lDam][0].lDamage, 0) << "harmless while held";
    }
    // The elements taken in the first sweep leave the shield's value at 1000; what breaks the zone
    // below is the count of absorbed ones.
    EXPECT_EQ(pZone->GetCurrent(), 1000);

    // One more made while the zone stands is taken at once, and breaks it.
    EXPECT_EQ(Element(POINT{m_rc.right, m_rc.bottom}), nullptr) << "absorbed inside its making";
    EXPECT_TRUE(Things(ThingKind::HuZhao).empty());
    const std::vector<int32_t> all = Things(ThingKind::MagicEleDam);
    ASSERT_EQ(all.size(), 60u);
    // One made after the fall stays.
    IMapThing* pLate = Element(POINT{m_rc.right, m_rc.top});
    ASSERT_NE(pLate, nullptr);

    const POINT ptBase = Scene().m_ptBase;
    // One throw each 250 ms: element i leaves at (i + 1) x 250, the first at 250 and the sixtieth
    // at 15000 ms after the fall.
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        Tick(250);
        const std::vector<Flight>& flights = g_Flights[all[i]];
        ASSERT_EQ(flights.size(), 2u) << "thrown in the order absorbed";
        EXPECT_EQ(flights[1].lDamage, CSkillObjDevilHuZhao::THROW_DAMAGE);
        // Throws land 3, 5, 7 or 9 columns from the base tile, on one of five rows two apart. The
        // row test holds for negative offsets too: -4 % 2 is 0, while -3 % 2 is -1 and fails.
        const LONG dx = flights[1].ptTile.x - ptBase.x, dy = flights[1].ptTile.y - ptBase.y;
        EXPECT_TRUE(dx >= 3 && dx <= 9 && dx % 2 == 1 && dy >= -4 && dy <= 4 && dy % 2 == 0) << dx << ", " << dy;
        // The last element has no successor, and indexing one would run past the end of the list.
        if (i + 1 < all.size()) {
            EXPECT_EQ(g_Flights[all[i + 1]].size(), 1u) << "the next waits for its tick";
        }
    }
    EXPECT_NE(Thing(lObj), nullptr) << "the last one was thrown at the 60th tick";
    EXPECT_TRUE(g_Parts[pBoss->GetUID()].added.empty());
    Tick(250);
    EXPECT_EQ(Thing(lObj), nullptr) << "ends at the tick that finds nothing held";
    EXPECT_EQ(g_Parts[pBoss->GetUID()].added, std::vector<int32_t>{ToInt(SkillKey::Clones)});
    EXPECT_EQ(Thing(pLate->GetUID()), pLate);
    EXPECT_EQ(Things(ThingKind::MagicEleDam).size(), 60u) << "thrown ones are the elements' own";
}

// With 65 elements the zone falls in the middle of its own sweep, and the five after the sixtieth
// must still be taken rather than left on the map.
TEST_F(SkillObjDevilTest, ZoneBrokenDuringTheFirstSweepStillTakesEveryElementThere)
{
    ICreature* pBoss = Boss(POINT{m_rc.left + 3, Line(2)});
    ASSERT_NE(pBoss, nullptr);
    ASSERT_EQ(Elements(65).size(), 65u);
    const int32_t lObj = Cast(ZONE_ID, pBoss);
    ASSERT_NE(lObj, 0);
    EXPECT_TRUE(Things(ThingKind::HuZhao).empty()) << "broken by the 60th";
    EXPECT_TRUE(Things(ThingKind::MagicEle).empty());
    EXPECT_EQ(Things(ThingKind::MagicEleDam).size(), 65u);
    // Sixty-five throws and one more tick that finds nothing held, which is when the object ends.
    Tick(250 * 66);
    EXPECT_EQ(Thing(lObj), nullptr);
}

TEST_F(SkillObjDevilTest, TwoShieldsUpTakeANewElementOnceAndTheSecondNeverTouchesIt)
{
    // The boss's chain can raise a second shield while the first still stands: both hear the
    // same making, and the first to hear it deletes the element.
    ICreature* pBoss = Boss(POINT{m_rc.left + 3, Line(2)});
    ASSERT_NE(pBoss, nullptr);
    ASSERT_NE(Cast(ZONE_ID, pBoss), 0);
    ASSERT_NE(Cast(ZONE_ID, pBoss), 0);
    const std::vector<int32_t> zones = Things(ThingKind::HuZhao);
    ASSERT_EQ(zones.size(), 2u);

    EXPECT_EQ(Element(POINT{m_rc.right, m_rc.bottom}), nullptr) << "absorbed inside its making";
    EXPECT_EQ(Things(ThingKind::MagicEleDam).size(), 1u) << "taken by one shield only";
    int32_t lWorn = 0;
    // Adds up the wear of both shields, so the check does not depend on which one heard the
    // element first. If both had taken it the sum would be twice ABSORB_WEAR.
    for (int32_t lZone : zones)
        lWorn += CSkillObjDevilHuZhao::SHIELD - static_cast<CHuZhao*>(Thing(lZone))->GetCurrent();
    EXPECT_EQ(lWorn, CSkillObjDevilHuZhao::ABSORB_WEAR);
}

TEST_F(SkillObjDevilTest, BossDeletedAtEveryStageEndsOrSparesItsObjectsCleanly)
{
    // The order matters: the zone stages have to stay last, because the checks below select them
    // with eSet >= Set::ZoneUp.
    enum class Set { Lightning, Clones, ZoneUp, ZoneFallen, Throwing };
    struct Case {
        const char* szWhat;
        Set eSet;
        uint32_t uBefore;  // ms after the cast
        bool bObjEnds;     // the object is gone at once
    };
    // At 700 ms the lightning has struck at 0 and 600 and is due again at 1200. At 600 ms the
    // broken zone has thrown at 250 and 500. The lightning and clone objects outlive the boss for
    // a while; the zone's goes with it.
    const Case cases[] = {
        {"lightning between strikes", Set::Lightning, 700, false},
        {"clones waiting", Set::Clones, 1500, false},
        {"zone up, absorbing", Set::ZoneUp, 0, true},
        {"zone fallen, nothing thrown yet", Set::ZoneFallen, 100, true},
        {"throwing", Set::Throwing, 600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Parts.clear();
        ICreature* pBoss = Boss(POINT{m_rc.left + 3, Line(2)});
        ASSERT_NE(pBoss, nullptr);
        const int32_t lBoss = pBoss->GetUID();
        int32_t lObj = 0;
        switch (c.eSet) {
        case Set::Lightning:
            lObj = Cast(LIGHTNING_ID, pBoss);
            break;
        case Set::Clones:
            lObj = Cast(CLONES_ID, pBoss);
            break;
        case Set::ZoneUp:
            // Five elements are too few to break the zone, so it stands when the boss goes; the 62
            // used for the later stages break it inside the cast.
            Elements(5);
            lObj = Cast(ZONE_ID, pBoss);
            break;
        case Set::ZoneFallen:
        case Set::Throwing:
            Elements(62);
            lObj = Cast(ZONE_ID, pBoss);
            break;
        }
        ASSERT_NE(lObj, 0);
        Tick(c.uBefore);
        ASSERT_NE(Thing(lObj), nullptr);
        const size_t nFlying = c.eSet == Set::Throwing ? 2 : 0;  // thrown at 250 and 500 ms

        // A copy, not a reference: it is compared below with the live log to show that nothing was
        // added after the boss went.
        const PartLog seen = g_Parts[lBoss];
        IMapThing::Destroy(pBoss);
        EXPECT_EQ(Thing(lObj) == nullptr, c.bObjEnds);
        // The clones hold their object: it ends at the tick after they are gone.
        for (int32_t lClone : Things(ThingKind::Monster))
            IMapThing::Destroy(Thing(lClone));
        if (c.eSet >= Set::ZoneUp) {
            EXPECT_TRUE(Things(ThingKind::HuZhao).empty());
            EXPECT_EQ(Things(ThingKind::MagicEleDam).size(), nFlying) << "held elements go with it, thrown ones fly on";
            // Nothing listens for new elements any more.
            IMapThing* pLate = Element(POINT{m_rc.right, m_rc.top});
            ASSERT_NE(pLate, nullptr);
            IMapThing::Destroy(pLate);
        }
        // Covers the lightning's strikes at 1200 and 1800 ms and the clones' check at 2000, any of
        // which might try to reach the deleted boss.
        Tick(3000);
        EXPECT_EQ(Thing(lObj), nullptr) << "ends by itself";
        EXPECT_EQ(g_Parts[lBoss].added, seen.added) << "the boss is not reached after it went";
        EXPECT_EQ(g_Parts[lBoss].leaps.size(), seen.leaps.size());
        // What is left (clones) goes with the scene.
        NewScene();
    }
}

// Here the object is deleted and the boss lives on, the reverse of the test before.
TEST_F(SkillObjDevilTest, ZoneObjectDeletedEarlyTakesTheZoneAndItsHeldElementsAndHearsNoMore)
{
    struct Case {
        const char* szWhat;
        int32_t lElements;  // on the map at the cast
        uint32_t uBefore;   // ms after the cast
        size_t nThrown;     // flying on their own when it goes
    };
    const Case cases[] = {
        {"zone up", 3, 0, 0},
        {"throwing", 61, 550, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Parts.clear();
        ICreature* pBoss = Boss(POINT{m_rc.left + 3, Line(2)});
        ASSERT_NE(pBoss, nullptr);
        Elements(c.lElements);
        const int32_t lObj = Cast(ZONE_ID, pBoss);
        ASSERT_NE(lObj, 0);
        Tick(c.uBefore);
        // As a scene change does.
        IMapThing::Destroy(Thing(lObj));
        EXPECT_TRUE(Things(ThingKind::HuZhao).empty());
        EXPECT_EQ(Things(ThingKind::MagicEleDam).size(), c.nThrown);
        // The living boss gets its next skill even when the object is cut short; with the boss
        // deleted first, no skill is added.
        EXPECT_EQ(g_Parts[pBoss->GetUID()].added, std::vector<int32_t>{ToInt(SkillKey::Clones)});
        IMapThing* pLate = Element(POINT{m_rc.right, m_rc.top});
        EXPECT_NE(pLate, nullptr) << "nothing left listening";
        Tick(1000);
        NewScene();
    }
}

TEST_F(SkillObjDevilTest, MinionsLandInTheBattleColumnsAndOnesAimedOffTheMapStayOnTheGround)
{
    // From the map's top row, aims two lines up are off it.
    POINT ptFrom{m_rc.left + 1, 0};
    // Walks down the column to the first valid row, which need not be row 0. The two assertions
    // after it make sure that aims upward really do leave the map.
    while (ptFrom.y < m_rc.top && !g_pMapMgr->IsValidTile(ptFrom))
        ++ptFrom.y;
    ASSERT_TRUE(g_pMapMgr->IsValidTile(ptFrom));
    ASSERT_FALSE(g_pMapMgr->IsValidTile(POINT{ptFrom.x, ptFrom.y - 2}));
    int nLanded = 0, nStayed = 0;
    for (uint32_t uSeed = 1; uSeed <= 3; ++uSeed) {
        SCOPED_TRACE(uSeed);
        m_random.Reseed(uSeed);
        g_Parts.clear();
        ICreature* pBoss = Boss(ptFrom);
        ASSERT_NE(pBoss, nullptr);
        ASSERT_NE(Cast(MINIONS_ID, pBoss), 0);
        std::vector<int32_t> minions = Things(ThingKind::Monster);
        minions.erase(std::remove(minions.begin(), minions.end(), pBoss->GetUID()), minions.end());
        ASSERT_EQ(minions.size(), 10u);
        for (int32_t lMinion : minions) {
            auto* pMinion = static_cast<IMonster*>(Fun_GetMonster(lMinion));
            EXPECT_EQ(pMinion->GetMonsterId(), ToInt(MonsterId::DevilImp));
            EXPECT_TRUE(Same(TileOf(pMinion), ptFrom));
            const std::vector<Leap>& leaps = g_Parts[lMinion].leaps;
            // A minion leaps once or not at all; none leaps when its aim is off the map.
            ASSERT_LE(leaps.size(), 1u);
            if (leaps.empty()) {
                ++nStayed;
                // The others set off from DROP_HEIGHT, so a minion that does not leap must be at
                // height 0 or it would hang there.
                EXPECT_EQ(pMinion->GetViewValue(ViewProp::Height), 0) << "not left hanging in the air";
                continue;
            }
            ++nLanded;
            const Leap& leap = leaps[0];
            EXPECT_TRUE(leap.bKeepAI);
            EXPECT_EQ(leap.lHeight, CSkillObjDevilGeneric::DROP_HEIGHT);
            EXPECT_GE(leap.ptTile.x, m_rc.left);
            // The boss stands at left + 1, so the farthest landing column is left + 12 or the
            // area's right edge, whichever is nearer.
            EXPECT_LE(leap.ptTile.x, std::min<LONG>(ptFrom.x + 11, m_rc.right));
            EXPECT_TRUE(g_pMapMgr->IsValidTile(leap.ptTile));
            const LONG dy = leap.ptTile.y - ptFrom.y;
            EXPECT_TRUE(dy >= -4 && dy <= 4 && dy % 2 == 0) << dy;
        }
        NewScene();
    }
    // Thirty minions over three seeds must include both kinds, otherwise one of the branches above
    // was never checked.
    EXPECT_GT(nLanded, 0);
    EXPECT_GT(nStayed, 0);
}

TEST_F(SkillObjDevilTest, ObjectsWithoutTheirCasterDoNotStart)
{
    test::TestCreature* pHero = Crt(ThingKind::Actor, POINT{m_rc.left + 3, Line(2)});
    ASSERT_NE(pHero, nullptr);
    struct Case {
        int32_t lId;
        bool bHeroWill;  // any creature will do
    };
    // Zone and clones refuse a hero as their caster, while lightning and minions start for one. A
    // refused cast shows as 0.
    for (const Case& c : {Case{ZONE_ID, false}, Case{CLONES_ID, false}, Case{LIGHTNING_ID, true}, Case{MINIONS_ID, true}}) {
        SCOPED_TRACE(c.lId);
        EXPECT_EQ(Cast(c.lId, pHero) != 0, c.bHeroWill);
    }
    // A zone whose trap has no row cannot be raised: the cast fails and the boss is untouched.
    ST_SkillObjInfo info = *m_pMgr->GetSkillObjInfo(ZONE_ID);
    info.lParam[SkillObjParam::TrapID] = 77;
    m_pMgr->SetSkillObjInfo(ZONE_ID, info);
    ICreature* pBoss = Boss(POINT{m_rc.left + 3, Line(3)});
    ASSERT_NE(pBoss, nullptr);
    EXPECT_EQ(Cast(ZONE_ID, pBoss), 0);
    EXPECT_TRUE(g_Parts[pBoss->GetUID()].added.empty());
    IMapThing* pLate = Element(POINT{m_rc.right, m_rc.top});
    EXPECT_NE(pLate, nullptr) << "nothing left listening";
}

}  // namespace
