// The skill-object base on the headless world: parameters through the caster's enhancements,
// the two starts, the area hit and whom it queues, the multi-target bonus, and the one trap.
// A probe class opens the base's protected steps; the derived classes come on their own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/SkillHitQueue.h"
#include "combat/SkillObj.h"
#include "display/Magic.h"
#include "map/MapMgr.h"
#include "tests/support/SkillKit.h"
#include "world/CreateInfo.h"
#include "world/ThingMgr.h"

namespace {

using skill_test::SkillTest;

// TestTrap adds to this list and the tests read it. It holds copies, so a case can look at a
// trap's parameters whatever became of the trap itself. Cases that count traps clear it first.
std::vector<ST_TrapParam> g_Traps;
// Counted up by ProbeObj's destructor. It is the way to see that an object made by a factory and
// destroyed inside its own Start is really gone, as no test holds a pointer to it.
int g_nProbeGone = 0;

// Kind 10: writes down each trap asked for.
class TestTrap : public IMapThing {
public:
    bool Create(const void* pParams, int32_t lSize) override
    {
        // The size must match exactly before the cast below may read the block. Register comes
        // last in the chain, so a refused block never enters the scene.
        if (!pParams || lSize != static_cast<int32_t>(sizeof(ST_TrapParam)) || !Register())
            return false;
        g_Traps.push_back(*static_cast<const ST_TrapParam*>(pParams));
        return true;
    }
    ThingKind GetKind() override { return ThingKind::Trap; }
    int32_t IsSceneOwned() override { return 3; }

protected:
    // Protected, so a trap can't be deleted from outside with a plain delete; it has to end
    // through IMapThing::Destroy.
    ~TestTrap() override = default;
};

// The using lines make two protected steps callable from a test, and HitRecord shows the hit as
// the object holds it after Start. Nothing is overridden but the destructor, so the base's
// behaviour is what gets tested.
class ProbeObj : public CSkillObj {
public:
    using CSkillObj::DoAreaHit;
    using CSkillObj::MakeTrap;
    const CSkillHitRecord& HitRecord() const { return m_HitRecord; }

protected:
    ~ProbeObj() override { ++g_nProbeGone; }
};

// A plain hit: it hits where the attack ends and is gone before Start returns.
class HitOnceObj : public ProbeObj {
public:
    using CSkillObj::Start;
    // Overriding one Start hides the other overloads of that name, and the using line above keeps
    // the map-cast one reachable.
    bool Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit) override
    {
        // The base Start has to run first: it takes over the attack and the hit that DoAreaHit
        // works from.
        if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
            return false;
        DoAreaHit();
        // From here on the object may be gone, so no member may be touched; the return value is a
        // constant for that reason.
        IMapThing::Destroy(this);
        return true;
    }
};

// The probe's destructor is protected, so unique_ptr's default delete would not compile. With this
// deleter a ProbePtr ends its object by the same road as other map things.
struct DestroyThing {
    void operator()(IMapThing* p) const { IMapThing::Destroy(p); }
};
using ProbePtr = std::unique_ptr<ProbeObj, DestroyThing>;

// Six tiles lie between caster and target along x. The area offsets used below reach two tiles at
// most, so an area round one never touches the other, and a hit tells which centre was used.
constexpr POINT CASTER_TILE{90, 95};
constexpr POINT TARGET_TILE{96, 95};
constexpr int32_t TRAP_ID = 4;

// Puts a manager of its own and the recording trap class into the globals for one test, and gives
// the tests builders for attacks, slots and hits. The globals it replaces are saved in SetUp and
// put back in TearDown.
class SkillObjTest : public SkillTest {
protected:
    void SetUp() override
    {
        SkillTest::SetUp();
        // The base set-up can skip or fail without throwing, so this has to be asked before the
        // world's globals are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        g_Traps.clear();
        g_nProbeGone = 0;
        // The old pointers are read before the new manager starts, so that TearDown can restore
        // what stood there before this test.
        m_pOldViewHost = g_pViewSkillHost;
        m_pOldMgr = g_pSkillMgr;
        m_pMgr = std::make_unique<CSkillMgr>();
        ASSERT_TRUE(StartMgr(*m_pMgr));
        // A plain alias; m_pMgr stays the owner. The global must be turned back before m_pMgr is
        // reset, or it would point at a deleted manager.
        g_pSkillMgr = m_pMgr.get();
        // SetThingClass hands back the maker registered before, which is kept for TearDown.
        m_pOldTrap = g_pThingMgr->SetThingClass(ThingKind::Trap, [] { return static_cast<IMapThing*>(new TestTrap); });
        MeleeDefaults(m_skill);
        m_skill.SetParam(SkillParam::Dam, 100);
        ASSERT_TRUE(m_skill.Init());
        m_pCaster = Crt(ThingKind::Actor, CASTER_TILE);
        ASSERT_NE(m_pCaster, nullptr);
    }
    void TearDown() override
    {
        // The order matters: the trap class and the manager pointer go back first, then the
        // manager is deleted, and the base takes the world down last.
        if (m_bReady) {
            g_pThingMgr->SetThingClass(ThingKind::Trap, m_pOldTrap);
            g_pSkillMgr = m_pOldMgr;
            m_pMgr.reset();  // its queue leaves the world axis while the axis is still there
            g_pViewSkillHost = m_pOldViewHost;
        }
        SkillTest::TearDown();
    }

    // EXPECT is used because ASSERT needs a function returning void. A failed Create is therefore
    // reported, but the caller still gets the object.
    ProbePtr NewObj(const ST_SkillObjInfo& info)
    {
        ProbePtr p(new ProbeObj);
        EXPECT_TRUE(p->Create(&info, static_cast<int32_t>(sizeof(info))));
        return p;
    }
    // Aims at TARGET_TILE whatever the target's UID, so target and aimed tile can differ; a test
    // that wants them together sets ptTargetTile itself. The record only points at m_skill and the
    // slot's enhancements, which must outlive its use.
    SActAttackData Attack(int32_t lTargetUID, const SActHitData& slot = {})
    {
        SActAttackData rec{};
        rec.pSkill = &m_skill;
        rec.HitData = slot;
        rec.lCasterUID = m_pCaster->GetUID();
        rec.lTargetUID = lTargetUID;
        rec.ptCasterTile = CASTER_TILE;
        rec.ptTargetTile = TARGET_TILE;
        rec.lCasterCamp = 2;
        rec.lAttackDir = 1;
        return rec;
    }
    // Records go in at the index given by the count, so they keep the order of the list, which
    // decides the result when a set and an add meet. The slot owns none of them.
    SActHitData Slot(std::initializer_list<CSkillEnhance*> records)
    {
        SActHitData slot{};
        slot.pSkill = &m_skill;
        for (CSkillEnhance* p : records)
            slot.pObjEnhance[slot.lObjEnhanceCount++] = p;
        return slot;
    }
    // Names no target: the queued records carry their own target UID, which WaitingUIDs reads. The
    // attacker is the fixture's caster, even where a test puts another caster into the attack.
    CSkillHitRecord Hit(int64_t llDamage) const
    {
        CSkillHitRecord hit;
        hit.m_lAttackerUID = m_pCaster->GetUID();
        hit.m_llDamage = llDamage;
        return hit;
    }
    // A reference to the queue's live list, not a snapshot: what it shows changes with each hit
    // queued and with Drain.
    const CSkillHitQueue::HitList& Waiting() const { return m_pMgr->GetHitQueue()->GetWaiting(); }
    // Keeps the queue's order, so comparing with a list checks who is hit and in which order.
    std::vector<int32_t> WaitingUIDs() const
    {
        std::vector<int32_t> vec;
        for (const CSkillHitRecord& rec : Waiting())
            vec.push_back(rec.m_lTargetUID);
        return vec;
    }
    // Lands what waits, so the next case starts from an empty queue.
    void Drain() { Tick(10); }

    std::unique_ptr<CSkillMgr> m_pMgr;
    CSkillMgr* m_pOldMgr = nullptr;
    IViewSkillHost* m_pOldViewHost = nullptr;
    CThingMgr::ThingAllocFn m_pOldTrap = nullptr;
    CSkillActive m_skill;
    test::TestCreature* m_pCaster = nullptr;
};

// Builds an enhancement from pairs of kind and value. With bPerMille the value is a share in
// thousandths, so 500 means half; otherwise it is a plain amount. In the cases below kind 2
// changes MagicIDBeHit and kind 3 MagicIDBeHelp.
std::unique_ptr<CSkillEnhance> ObjRecord(int32_t lType, bool bPerMille, std::initializer_list<std::pair<int32_t, int32_t>> kinds)
{
    auto p = std::make_unique<CSkillEnhance>(SKILL_OBJ_CG_KINDS);
    p->SetChangeType(lType);
    p->SetChangeProType(bPerMille ? 1 : 0);
    for (auto [lKind, lValue] : kinds)
        p->SetKindValue(lKind, {lValue});
    return p;
}

TEST_F(SkillObjTest, EnhancementsReachTheFourteenChangeableParametersAndNoOther)
{
    // Every parameter gets a value of its own, 100 plus its index, so a change landing on the
    // wrong index shows up in the comparison.
    ST_SkillObjInfo info;
    for (int32_t i = 0; i < SKILL_OBJ_PARAMS; ++i)
        info.lParam[i] = 100 + i;
    // One record covers all kinds with plus 1000 each. Index 6 must then read 1106, while index 8,
    // which no kind reaches, stays at 108.
    auto plus = ObjRecord(ENHANCE_ADD, false, {});
    for (int32_t k = 0; k < SKILL_OBJ_CG_KINDS; ++k)
        plus->SetKindValue(k, {1000});
    ProbePtr pObj = NewObj(info);
    const SActAttackData rec = Attack(0, Slot({plus.get()}));
    const CSkillHitRecord hit = Hit(10);
    ASSERT_TRUE(pObj->Start(&rec, &hit));

    // Type, AttPtType, AttNum, AttSpace, TrapID, ShenShouResID and Fly_Distance stay.
    const bool bChanges[SKILL_OBJ_PARAMS] = {false, false, false, false, true, true, true, true, false, false, false,
                                             true,  true,  true,  true,  true, true, true, true, true,  true};
    for (int32_t i = 0; i < SKILL_OBJ_PARAMS; ++i)
        EXPECT_EQ(pObj->GetParam(i), 100 + i + (bChanges[i] ? 1000 : 0)) << "index " << i;
    EXPECT_EQ(pObj->HitRecord().m_lHitMagic, 1106) << "the hit magic is read through the slot";
    EXPECT_EQ(pObj->HitRecord().m_lHelpMagic, 1107);
    EXPECT_EQ(pObj->HitRecord().m_llDamage, 10) << "the rest of the hit is the caller's";
    // An index just outside the range at either end reads as 0 and doesn't reach into the array's
    // neighbours.
    EXPECT_EQ(pObj->GetParam(-1), 0);
    EXPECT_EQ(pObj->GetParam(SKILL_OBJ_PARAMS), 0);
}

TEST_F(SkillObjTest, TheSlotsRecordsWorkInTurnOnlyForASlotWithASkill)
{
    ST_SkillObjInfo info;
    info.lParam[SkillObjParam::MagicIDBeHit] = 106;
    auto set50 = ObjRecord(ENHANCE_SET, false, {{2, 50}});
    auto add10 = ObjRecord(ENHANCE_ADD, false, {{2, 10}});
    auto sub6 = ObjRecord(ENHANCE_SUB, false, {{2, 6}});
    auto halfMore = ObjRecord(ENHANCE_ADD, true, {{2, 500}});
    auto otherKind = ObjRecord(ENHANCE_ADD, false, {{3, 10}});
    struct Case {
        const char* szWhat;
        std::initializer_list<CSkillEnhance*> records;
        bool bSlotSkill;
        int32_t lMagic;
    };
    // Each record works on the result of the one before. Set then add gives 50 + 10 = 60, but add
    // then set ends at 50. The per mille case takes half of 116, not of 106: 106 + 10 = 116, then
    // 116 + 58 = 174.
    const Case cases[] = {
        {"no records", {}, true, 106},
        {"set, then add", {set50.get(), add10.get()}, true, 60},
        {"add, then set", {add10.get(), set50.get()}, true, 50},
        {"subtract", {sub6.get()}, true, 100},
        {"per mille of the value so far", {add10.get(), halfMore.get()}, true, 174},
        {"a record for another kind", {otherKind.get()}, true, 106},
        {"a slot without a skill", {set50.get()}, false, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SActHitData slot = Slot(c.records);
        // Only the slot loses its skill; the attack keeps its own, so Start still succeeds and the
        // record is simply left out.
        if (!c.bSlotSkill)
            slot.pSkill = nullptr;
        ProbePtr pObj = NewObj(info);
        const SActAttackData rec = Attack(0, slot);
        const CSkillHitRecord hit;
        ASSERT_TRUE(pObj->Start(&rec, &hit));
        EXPECT_EQ(pObj->GetParam(SkillObjParam::MagicIDBeHit), c.lMagic);
        EXPECT_EQ(pObj->HitRecord().m_lHitMagic, c.lMagic);
    }
}

TEST_F(SkillObjTest, AMapCastStartIsNeverEnhanced)
{
    ST_SkillObjInfo info;
    info.lParam[SkillObjParam::MagicIDBeHit] = 106;
    info.lParam[SkillObjParam::MagicIDBeHelp] = 107;
    // Would turn both magics into 50 if it were applied, so a 106 or 107 below proves that it was
    // not.
    auto set50 = ObjRecord(ENHANCE_SET, false, {{2, 50}, {3, 50}});
    SMapCastData cast{&m_skill, 0, 2, 88, 95};
    CSkillHitRecord hit;
    hit.m_llDamage = 30;

    ProbePtr pMap = NewObj(info);
    ASSERT_TRUE(pMap->Start(&cast, &hit));
    EXPECT_EQ(pMap->HitRecord().m_lHitMagic, 106);
    EXPECT_EQ(pMap->HitRecord().m_lHelpMagic, 107);
    EXPECT_EQ(pMap->HitRecord().m_llDamage, 30);

    // Even an object that held a caster's slot before drops it for a map cast.
    ProbePtr pAgain = NewObj(info);
    const SActAttackData rec = Attack(0, Slot({set50.get()}));
    ASSERT_TRUE(pAgain->Start(&rec, &hit));
    // Shows that the slot was in force after the first Start. Without this the 106 after the map
    // cast would prove nothing.
    ASSERT_EQ(pAgain->HitRecord().m_lHitMagic, 50);
    ASSERT_TRUE(pAgain->Start(&cast, &hit));
    EXPECT_EQ(pAgain->GetParam(SkillObjParam::MagicIDBeHit), 106);
    EXPECT_EQ(pAgain->HitRecord().m_lHelpMagic, 107);
}

TEST_F(SkillObjTest, CreateNeedsARecordAndStartsNeedASkill)
{
    ST_SkillObjInfo info;
    info.lParam[SkillObjParam::MagicIDBeHit] = 106;
    {
        ProbePtr pObj(new ProbeObj);
        EXPECT_EQ(pObj->GetParam(SkillObjParam::MagicIDBeHit), 0) << "nothing to read before Create";
        // The null pointer alone is refused here; a size above zero doesn't help it.
        EXPECT_FALSE(pObj->Create(nullptr, 96));
        EXPECT_EQ(pObj->GetParam(SkillObjParam::MagicIDBeHit), 0);
        ASSERT_TRUE(pObj->Create(&info, 0)) << "the size is not looked at";
        EXPECT_NE(pObj->GetUID(), 0) << "registered in the scene";
        EXPECT_EQ(Thing(pObj->GetUID()), pObj.get());
        EXPECT_EQ(pObj->GetParam(SkillObjParam::MagicIDBeHit), 106);
    }
    ProbePtr pObj = NewObj(info);
    const CSkillHitRecord hit;
    SActAttackData rec = Attack(0);
    rec.pSkill = nullptr;
    SMapCastData cast{nullptr, 0, 2, 88, 95};
    EXPECT_FALSE(pObj->Start(&rec, &hit));
    EXPECT_FALSE(pObj->Start(&cast, &hit));
    // The cast picks the overload: a bare nullptr would fit both the attack and the map-cast
    // Start.
    EXPECT_FALSE(pObj->Start(static_cast<const SActAttackData*>(nullptr), &hit));
    rec.pSkill = &m_skill;
    EXPECT_FALSE(pObj->Start(&rec, nullptr));
    // The same object was refused four times above, and a failed start leaves it fit for a later
    // one.
    EXPECT_TRUE(pObj->Start(&rec, &hit));
}

// Caster hero (camp 2, bonus 7) hits the area round the target tile: one more bonus for each
// creature past the first, five at most, and only for a hit that does damage.
TEST_F(SkillObjTest, TheAreaHitAddsTheCastersBonusPerFurtherCreatureUpToFive)
{
    struct Case {
        int nCreatures;
        int64_t llDamage;
        int32_t lBonus;
        bool bCasterGone;
        int64_t llEach;
    };
    // Three creatures at bonus 7 take 100 + 2 * 7 = 114 each. Six and seven both end at 100 + 5 *
    // 7 = 135, because the sixth further creature adds nothing. Damage of 0 or -1 passes through
    // unchanged.
    const Case cases[] = {
        {1, 100, 7, false, 100}, {3, 100, 7, false, 114}, {7, 100, 7, false, 135}, {6, 100, 7, false, 135},
        {3, 0, 7, false, 0},     {3, -1, 7, false, -1},   {3, 100, 0, false, 100}, {3, 100, 7, true, 100},
    };
    // Seven places for the largest case, going round three tiles, so several creatures share a
    // tile and each must be counted, not each tile.
    const POINT spots[] = {{96, 95}, {97, 95}, {96, 97}, {96, 95}, {97, 95}, {96, 97}, {96, 95}};
    ST_SkillObjInfo info;
    // Offsets from the aimed tile: from {96, 95} they give {96, 95}, {97, 95} and {96, 97}, the
    // three places above.
    info.vecAttTile = {{0, 0}, {1, 0}, {0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nCreatures << " creatures, damage " << c.llDamage << ", bonus "
                                          << c.lBonus << (c.bCasterGone ? ", caster gone" : ""));
        // Each case needs a new caster because one case destroys it. The fixture's caster stays
        // alive but is replaced in the attack record below.
        test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER_TILE);
        ASSERT_NE(pCaster, nullptr);
        pCaster->SetRawProp(CrtProp::MultiTargetBonus, c.lBonus);
        std::vector<int32_t> vecUIDs;
        for (int i = 0; i < c.nCreatures; ++i)
            vecUIDs.push_back(Crt(ThingKind::Monster, spots[i])->GetUID());
        ProbePtr pObj = NewObj(info);
        SActAttackData rec = Attack(vecUIDs.front());
        rec.lCasterUID = pCaster->GetUID();
        const CSkillHitRecord hit = Hit(c.llDamage);
        ASSERT_TRUE(pObj->Start(&rec, &hit));
        // Destroyed between Start and the hit: the bonus is looked up when the area is hit, so a
        // caster gone by then adds none.
        if (c.bCasterGone)
            IMapThing::Destroy(pCaster);

        pObj->DoAreaHit();
        ASSERT_EQ(Waiting().size(), vecUIDs.size()) << "every creature found is hit";
        for (const CSkillHitRecord& queued : Waiting())
            EXPECT_EQ(queued.m_llDamage, c.llEach);
        EXPECT_EQ(pObj->HitRecord().m_llDamage, c.llDamage) << "the object's own hit stays as given";

        // Removed before the queue is drained, so the next case's area holds only its own
        // creatures.
        for (int32_t lUID : vecUIDs)
            IMapThing::Destroy(Thing(lUID));
        if (!c.bCasterGone)
            IMapThing::Destroy(pCaster);
        Drain();
    }
}

TEST_F(SkillObjTest, WithoutAttackTilesOnlyTheTargetIsHitAndWithoutBonus)
{
    m_pCaster->SetRawProp(CrtProp::MultiTargetBonus, 7);
    // The two further monsters share the target's tile. If the tile were searched they would be
    // queued too and raise the damage to 100 + 2 * 7 = 114.
    test::TestCreature* pTarget = Crt(ThingKind::Monster, TARGET_TILE);
    ASSERT_NE(Crt(ThingKind::Monster, TARGET_TILE), nullptr);
    ASSERT_NE(Crt(ThingKind::Monster, TARGET_TILE), nullptr);
    ASSERT_NE(pTarget, nullptr);
    ST_SkillObjInfo info;
    info.lParam[SkillObjParam::MagicIDBeHit] = 95001;
    ProbePtr pObj = NewObj(info);
    const SActAttackData rec = Attack(pTarget->GetUID());
    const CSkillHitRecord hit = Hit(100);
    ASSERT_TRUE(pObj->Start(&rec, &hit));

    pObj->DoAreaHit();
    ASSERT_EQ(WaitingUIDs(), std::vector<int32_t>{pTarget->GetUID()});
    EXPECT_EQ(Waiting().front().m_llDamage, 100);
    EXPECT_EQ(Waiting().front().m_lHitMagic, 95001);
    Drain();

    ProbePtr pLate = NewObj(info);
    // Built while the target is alive, because its UID is read from it. The target then goes
    // between Start and the hit.
    const SActAttackData gone = Attack(pTarget->GetUID());
    ASSERT_TRUE(pLate->Start(&gone, &hit));
    IMapThing::Destroy(pTarget);
    pLate->DoAreaHit();
    EXPECT_TRUE(Waiting().empty()) << "a target that is gone is skipped";
}

// Magics standing on a tile, by id.
std::vector<int32_t> MagicsOn(const POINT& ptTile)
{
    std::vector<int32_t> vec;
    const CMapTile& tile = g_pMapMgr->GetTile(ptTile);
    for (int32_t i = 0; i < tile.GetItemCount(); ++i) {
        // A tile also holds other things, such as creatures; the cast gives null for those and
        // they are passed over.
        if (auto* pMagic = dynamic_cast<CMagic*>(tile.GetItem(i)))
            vec.push_back(pMagic->GetMagicID());
    }
    return vec;
}

TEST_F(SkillObjTest, TheExplosionPlaysOnTheAimedTileEvenWithNobodyThere)
{
    constexpr int32_t EXPLODE = 95002;
    struct Case {
        int32_t lExplode;
        std::vector<int32_t> vecMagics;
    };
    // Zero and negative ids both mean that no explosion is played.
    const Case cases[] = {{EXPLODE, {EXPLODE}}, {0, {}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "MagicIDExplode " << c.lExplode);
        ST_SkillObjInfo info;
        info.lParam[SkillObjParam::MagicIDExplode] = c.lExplode;
        // One tile with nobody on it takes the area path, so the explosion can't depend on a
        // creature being found.
        info.vecAttTile = {{0, 0}};
        ProbePtr pObj = NewObj(info);
        const SActAttackData rec = Attack(0);
        const CSkillHitRecord hit = Hit(100);
        ASSERT_TRUE(pObj->Start(&rec, &hit));
        pObj->DoAreaHit();
        EXPECT_EQ(MagicsOn(TARGET_TILE), c.vecMagics);
        EXPECT_TRUE(Waiting().empty());
        Tick(2000);  // the magic plays out and ends itself
    }
}

// The skill hits enemies of the caster's camp standing on the area's tiles, tile by tile in
// the list's order; friends and creatures off the tiles are left alone.
TEST_F(SkillObjTest, TheAreaHitQueuesWhatTheSkillMayHitOnEachTileInListOrder)
{
    // Made before the monster on the first tile, so the expected order can come from the tile list
    // and not from the order of creation.
    test::TestCreature* pOnSecond = Crt(ThingKind::Monster, POINT{97, 95});
    test::TestCreature* pOnFirst = Crt(ThingKind::Monster, POINT{96, 95});
    test::TestCreature* pFriend = Crt(ThingKind::Actor, POINT{97, 95});
    test::TestCreature* pOffTiles = Crt(ThingKind::Monster, POINT{96, 96});
    test::TestCreature* pFlyer = Crt(ThingKind::Monster, POINT{96, 95});
    ASSERT_TRUE(pOnSecond && pOnFirst && pFriend && pOffTiles && pFlyer);
    pFlyer->SetRawProp(CrtProp::MoveState, 2);  // the skill hits standing creatures only
    ST_SkillObjInfo info;
    info.vecAttTile = {{0, 0}, {1, 0}};
    struct Case {
        const char* szWhat;
        int32_t lRelation;
        std::vector<int32_t> vecHit;
    };
    const Case cases[] = {
        {"enemies", 0, {pOnFirst->GetUID(), pOnSecond->GetUID()}},
        {"friends", 1, {pFriend->GetUID()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_skill.SetParam(SkillParam::ObjCampAttack, c.lRelation);
        ProbePtr pObj = NewObj(info);
        // The target is the enemy in both cases. When the skill is set to friends it isn't queued,
        // so with attack tiles the named target gets no special treatment.
        const SActAttackData rec = Attack(pOnFirst->GetUID());
        const CSkillHitRecord hit = Hit(0);  // queued all the same; the creatures stay
        ASSERT_TRUE(pObj->Start(&rec, &hit));
        pObj->DoAreaHit();
        EXPECT_EQ(WaitingUIDs(), c.vecHit);
        Drain();
    }
}

TEST_F(SkillObjTest, AttPtTypeOneCentresTheAreaAndItsTrapOnTheCaster)
{
    test::TestCreature* pByCaster = Crt(ThingKind::Monster, POINT{91, 95});
    test::TestCreature* pByTarget = Crt(ThingKind::Monster, POINT{97, 95});
    ASSERT_TRUE(pByCaster && pByTarget);
    struct Case {
        int32_t lAttPtType;
        IMapThing* pHit;
        POINT ptCentre;
    };
    // The single offset {1, 0} leads from the caster to 90 + 1 = 91 and from the target to 96 + 1
    // = 97, where one monster each stands. Only type 1 moves the centre; 2 behaves like 0.
    const Case cases[] = {
        {0, pByTarget, TARGET_TILE},
        {1, pByCaster, CASTER_TILE},
        {2, pByTarget, TARGET_TILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "AttPtType " << c.lAttPtType);
        g_Traps.clear();
        ST_SkillObjInfo info;
        info.lParam[SkillObjParam::AttPtType] = c.lAttPtType;
        info.lParam[SkillObjParam::TrapID] = TRAP_ID;
        info.vecAttTile = {{1, 0}};
        ProbePtr pObj = NewObj(info);
        const SActAttackData rec = Attack(pByTarget->GetUID());
        const CSkillHitRecord hit = Hit(0);  // queued all the same; the creatures stay
        ASSERT_TRUE(pObj->Start(&rec, &hit));
        pObj->DoAreaHit();
        EXPECT_EQ(WaitingUIDs(), std::vector<int32_t>{c.pHit->GetUID()});
        ASSERT_EQ(g_Traps.size(), 1u);
        // The trap lies on the centre itself, not on the attack tile one step beside it.
        EXPECT_EQ(g_Traps[0].ptTile.x, c.ptCentre.x);
        EXPECT_EQ(g_Traps[0].ptTile.y, c.ptCentre.y);
        Drain();
    }
}

TEST_F(SkillObjTest, AnObjectLeavesOneTrapAtMost)
{
    // The single target stands off the tile the attack aimed at: its trap goes where it is.
    const POINT ptStands{97, 96};
    test::TestCreature* pTarget = Crt(ThingKind::Monster, ptStands);
    ASSERT_NE(pTarget, nullptr);
    // This monster and the next fill both area tiles, so the area cases have someone to hit on
    // every round.
    ASSERT_NE(Crt(ThingKind::Monster, TARGET_TILE), nullptr);
    ASSERT_NE(Crt(ThingKind::Monster, POINT{97, 95}), nullptr);
    struct Case {
        const char* szWhat;
        int32_t lTrapID;
        bool bArea;
        int nHits;
        bool bTrapClass;  // until trap classes exist nothing is made, and the flag still counts
        size_t uTraps;
        POINT ptTrap;
    };
    // In the last case the first hit asks for a trap while no class is registered. That uses up
    // the object's one trap, so the second hit makes none although the class is back.
    const Case cases[] = {
        {"area, hit twice", TRAP_ID, true, 2, true, 1, TARGET_TILE},
        {"single target, hit twice", TRAP_ID, false, 2, true, 1, ptStands},
        {"no trap id", 0, true, 1, true, 0, {}},
        {"no trap class at the first hit", TRAP_ID, true, 2, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Traps.clear();
        ST_SkillObjInfo info;
        info.lParam[SkillObjParam::TrapID] = c.lTrapID;
        if (c.bArea)
            info.vecAttTile = {{0, 0}, {1, 0}};
        ProbePtr pObj = NewObj(info);
        const SActAttackData rec = Attack(pTarget->GetUID());
        const CSkillHitRecord hit = Hit(0);  // queued all the same; the creatures stay
        ASSERT_TRUE(pObj->Start(&rec, &hit));
        if (!c.bTrapClass)
            g_pThingMgr->SetThingClass(ThingKind::Trap, nullptr);
        for (int i = 0; i < c.nHits; ++i) {
            pObj->DoAreaHit();
            // Registered again after every hit, so only the first one can run without the class
            // and the next case starts with it in place.
            g_pThingMgr->SetThingClass(ThingKind::Trap, [] { return static_cast<IMapThing*>(new TestTrap); });
        }
        // One more direct request, at a tile no case expects. A second trap would show in the
        // count, and without a trap id this call makes none either.
        pObj->MakeTrap(90, 99);
        ASSERT_EQ(g_Traps.size(), c.uTraps);
        if (c.uTraps > 0) {
            EXPECT_EQ(g_Traps[0].lTrapId, c.lTrapID);
            EXPECT_EQ(g_Traps[0].ptTile.x, c.ptTrap.x);
            EXPECT_EQ(g_Traps[0].ptTile.y, c.ptTrap.y);
        }
        Drain();
    }
}

// Through the factory and a cast's fire: the object hits and deletes itself inside Start, the
// fire still succeeds, and the hit lands on the queue's next tick.
TEST_F(SkillObjTest, AnObjectThatEndsInsideStartStillCountsAsStarted)
{
    // The class table is static and TearDown doesn't restore it, so the old maker is kept here and
    // put back at the end of the test.
    const CSkillMgr::SkillObjAllocFn pOld =
        CSkillMgr::SetSkillObjClass(skill_test::OBJ_TYPE, [] { return static_cast<ISkillObj*>(new HitOnceObj); });
    ST_SkillObjInfo info;
    info.lParam[SKILL_OBJ_PARAM_TYPE] = skill_test::OBJ_TYPE;
    info.lParam[SkillObjParam::MagicIDBeHit] = 95001;
    m_pMgr->SetSkillObjInfo(skill_test::OBJ_ID, info);
    test::TestCreature* pMonster = Crt(ThingKind::Monster, POINT{91, 95});
    ASSERT_NE(pMonster, nullptr);
    // Read before the cast, because the damage itself depends on the fight's formulas and only a
    // loss of HP is checked.
    const int32_t lHP = pMonster->GetCrtPropNum(CrtProp::HP);
    SActAttackData rec = Attack(pMonster->GetUID());
    rec.ptTargetTile = POINT{91, 95};

    EXPECT_TRUE(m_skill.Fire(&rec));
    EXPECT_EQ(g_nProbeGone, 1) << "gone before Fire returned";
    // The object is deleted by now, so the waiting hit has to stand on its own data.
    ASSERT_EQ(WaitingUIDs(), std::vector<int32_t>{pMonster->GetUID()});
    EXPECT_EQ(Waiting().front().m_lHitMagic, 95001);
    Tick(10);
    EXPECT_LT(pMonster->GetCrtPropNum(CrtProp::HP), lHP);
    CSkillMgr::SetSkillObjClass(skill_test::OBJ_TYPE, pOld);
}

}  // namespace
