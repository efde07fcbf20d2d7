// The hit queue on the headless world: the damage formula step by step, the refusable Hit
// event, life steal and healing souls, statuses and magic, the cure branch, targets without a
// side, hits whose target or attacker is deleted mid-way, hits queued while the queue drains,
// and the pause that holds it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "combat/SkillHitQueue.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "display/ResLoader.h"
#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "engine/Sound.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/WorldKit.h"
#include "world/CreaturePart.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"

namespace {

// HIT_MAGIC and HELP_MAGIC have to exist in the loaded resources. The tests that expect one
// attached magic look the node up first, so missing data does not pass for a hit that attached
// nothing.
constexpr int32_t HIT_MAGIC = 90014;
constexpr int32_t HELP_MAGIC = 90015;
constexpr int32_t HIT_SOUND = 2001;
// Large enough that repeated ordinary hits never kill: the longest run here is 3000 hits of at
// most 11, or 33,000 HP in all. Lost HP can then be read as a plain difference.
constexpr int32_t BIG_HP = 1000000;

// A base of f × 1000 + 500 with a factor of 1 per mille lands as exactly f: the spread and
// the factor's truncation both stay inside the same thousand.
CSkillHitRecord ExactHit(int32_t lFinal)
{
    CSkillHitRecord rec;
    // Widened to 64 bits before the multiplication, since f × 1000 leaves the 32-bit range once f
    // passes 2,147,483. For f = 10 the base is 10,500, and 10,500 × 1 / 1000 truncates to 10.
    rec.m_llDamage = int64_t{lFinal} * 1000 + 500;
    rec.m_lDamCoeffient = 1;
    return rec;
}

struct Soul {
    POINT ptWorld;
    int32_t lAmount;
};
// A global because the souls are made through the thing manager's allocator and no test holds a
// pointer to them. SetUp empties it, and a test that counts the souls of several hits has to empty
// it between them.
std::vector<Soul> g_Souls;

// Kind 7: writes down each healing soul made.
class TestSoul : public IMapThing {
public:
    bool Create(const void* pParams, int32_t lSize) override
    {
        // Register comes last in the chain, so a missing or wrongly sized parameter block is
        // turned away before the soul is registered. A soul is only written down once all three
        // checks have passed.
        if (!pParams || lSize != static_cast<int32_t>(sizeof(ST_SoulCureParam)) || !Register())
            return false;
        const auto* pParam = static_cast<const ST_SoulCureParam*>(pParams);
        g_Souls.push_back({pParam->ptWorld, pParam->lAmount});
        return true;
    }
    ThingKind GetKind() override { return ThingKind::SoulCure; }
    int32_t IsSceneOwned() override { return 3; }
    void OnPick() override {}

protected:
    ~TestSoul() override = default;
};

// Writes the statuses it is asked for into a list the test keeps; may act on each.
class RecordingStatusPart : public IStatusPart {
public:
    // The list is borrowed, not owned. It has to outlive the part, which is why the fixture keeps
    // it as a member and not the test body as a local.
    explicit RecordingStatusPart(std::vector<std::pair<int32_t, int32_t>>* pAdded) : m_pAdded(pAdded) {}
    bool Create(ICreature*, int32_t, int32_t) override { return true; }
    ICreature* GetOwner() override { return nullptr; }
    CrtPartType GetPartType() override { return CrtPartType::Status; }
    // The part deletes itself here and its destructor is private, so it must be made with new and
    // can't live on the stack or in a smart pointer with the default deleter.
    void Release() override { delete this; }
    void Forbid(bool) override {}
    bool AddStatus(int32_t lId, int32_t lTime) override
    {
        // Written down before the callback runs, so a status whose callback deletes the target
        // still counts. After the callback no member is read, because the part may be gone along
        // with its creature.
        m_pAdded->emplace_back(lId, lTime);
        if (m_OnAdd)
            m_OnAdd(lId);
        return true;
    }
    // Optional; left empty, the part only records. It receives the status id and may destroy the
    // creature the status is being added to.
    std::function<void(int32_t)> m_OnAdd;

private:
    ~RecordingStatusPart() override = default;
    std::vector<std::pair<int32_t, int32_t>>* m_pAdded;
};

// Hears the Hit event on one channel; answers queries with m_nAnswer and may act first.
class HitListener : public IEventResponse {
public:
    // Takes the listener off the server so no event reaches a dead object. The null check covers a
    // listener that outlives the server, as the fixture's own member does if the base TearDown has
    // already removed the server.
    ~HitListener() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvent) override
    {
        CSkillHitRecord rec;
        // The bytes are copied into a record of the listener's own, so what was heard stays
        // readable after the event has gone. With an unexpected size the record keeps its
        // defaults, and the test's checks on target or damage then show it.
        if (pEvent->GetSize() == static_cast<int>(sizeof(rec)))
            std::memcpy(&rec, pEvent->GetData(), sizeof(rec));
        // Stored before the callback acts, so a hit is counted even when the callback deletes its
        // target. The callback gets the local copy, which stays valid if the vector grows in the
        // meantime.
        heard.push_back(rec);
        if (m_OnHit)
            m_OnHit(rec);
        return m_nAnswer;
    }
    std::vector<CSkillHitRecord> heard;
    // Only matters on the query channel: 1 lets the hit go on and 0 refuses it.
    int m_nAnswer = 1;
    std::function<void(const CSkillHitRecord&)> m_OnHit;
};

using FakeSound = test::PlayedSounds;

// The three ways the Hit event can be subscribed to. Only the query can stop the hit; the tests
// below show life steal and statuses coming after all three.
enum class Channel { Query, Send, Post };

// Each test gets a fresh world with a started queue, a soul class and a sound player that only
// record, and one listener that stays unsubscribed until Listen is called. The queue is driven by
// Tick; no test drains it by hand.
class HitQueueTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        test::WorldTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be checked here before any of the engine's globals are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        g_Souls.clear();
        // SetThingClass hands back the allocator it replaces, which TearDown puts back so later
        // tests get the former soul class again.
        m_pOldSoul = g_pThingMgr->SetThingClass(ThingKind::SoulCure, [] { return static_cast<IMapThing*>(new TestSoul); });
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        Fun_ClearPlayedSound();
        m_pQueue = std::make_unique<CSkillHitQueue>();
        ASSERT_TRUE(m_pQueue->Start());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early. Without a ready world there is nothing to
        // put back, and the saved pointers would still be null.
        if (m_bReady) {
            // The queue goes first, while the world it works on still stands. The listener, soul
            // class and sound follow, all before the base class takes the world down.
            m_pQueue.reset();
            g_pEventServer->UnSubAll(&m_listener);
            g_pThingMgr->SetThingClass(ThingKind::SoulCure, m_pOldSoul);
            Fun_ClearPlayedSound();
            g_pSound = m_pOldSound;
        }
        test::WorldTest::TearDown();
    }

    // A creature of the side with plenty of HP, a recording status part and extra properties.
    test::TestCreature* Creature(ThingKind eKind, std::initializer_list<std::pair<int32_t, int32_t>> props = {})
    {
        test::STestThingRecord rec;
        rec.lBaseMaxHP = BIG_HP;
        test::TestCreature* pCrt = NewCreature(eKind, rec);
        // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void.
        // Callers get a null pointer and must check it themselves.
        EXPECT_NE(pCrt, nullptr);
        if (!pCrt)
            return nullptr;
        // The raw pointer is handed to the creature and the fixture keeps none; StatusPart gets it
        // back when a test needs it. All creatures of a test write to the same m_statuses list.
        pCrt->SetPart(CrtPartType::Status, new RecordingStatusPart(&m_statuses));
        // Applied after creation, so a value given here, such as HP 50, replaces the one the
        // creature started with.
        for (auto [lId, lValue] : props)
            pCrt->SetRawProp(lId, lValue);
        return pCrt;
    }
    test::TestCreature* Monster(std::initializer_list<std::pair<int32_t, int32_t>> props = {})
    {
        return Creature(ThingKind::Monster, props);
    }
    RecordingStatusPart* StatusPart(ICreature* pCrt)
    {
        // The unchecked cast holds only for creatures made by Creature, which puts a
        // RecordingStatusPart in this slot.
        return static_cast<RecordingStatusPart*>(pCrt->GetPart(CrtPartType::Status));
    }
    // The class must match the target's kind: the tests listen on Monster for monsters and on Hero
    // for a target of kind Actor. Subscriptions add up, so a test that changes channel has to
    // unsubscribe first.
    void Listen(Channel eChannel, EventClass eClass = EventClass::Monster)
    {
        switch (eChannel) {
        case Channel::Query:
            g_pEventServer->SubQueryEvent(EventIdOf(eClass), EventIdOf(ThingEvt::Hit), &m_listener, nullptr, 0);
            break;
        case Channel::Send:
            g_pEventServer->SubSendEvent(EventIdOf(eClass), EventIdOf(ThingEvt::Hit), &m_listener, nullptr, 0);
            break;
        case Channel::Post:
            g_pEventServer->SubPostEvent(EventIdOf(eClass), EventIdOf(ThingEvt::Hit), &m_listener, nullptr, 0);
            break;
        }
    }
    // Queues the hit and runs one 10 ms tick; the sounds of the frame before are forgotten.
    void HitOnce(IMapThing* pTarget, const CSkillHitRecord& rec)
    {
        Fun_ClearPlayedSound();
        m_pQueue->Push(pTarget, &rec);
        Tick(10);
    }
    static int32_t HP(int32_t lUID)
    {
        ICreature* pCrt = Fun_GetCreature(lUID);
        // -1 stands for a creature that no longer exists, which keeps it apart from one still
        // standing at 0 HP.
        return pCrt ? pCrt->GetCrtPropNum(CrtProp::HP) : -1;
    }
    static size_t Magics(ICreature* pCrt) { return static_cast<test::TestCreature*>(pCrt)->GetTestView()->GetAttachList().size(); }

    std::unique_ptr<CSkillHitQueue> m_pQueue;
    HitListener m_listener;
    FakeSound m_sound;
    // Pairs of status id and time in the order they were asked for, from all creatures of the
    // test.
    std::vector<std::pair<int32_t, int32_t>> m_statuses;
    CThingMgr::ThingAllocFn m_pOldSoul = nullptr;
    ISound* m_pOldSound = nullptr;
};

TEST_F(HitQueueTest, DamageGoesThroughSpreadReductionsCutsAndFactor)
{
    struct Case {
        const char* name;
        int64_t llDamage;
        int32_t lReduce, lCut1, lCut2, lCoeff;
        int32_t lMin, lMax;  // HP lost
    };
    // The cases show the units: DamageReduce counts in ten-thousandths, the two cuts and the
    // factor in thousandths. With both cuts at 500, a spread of 9 to 11 becomes 2.25 to 2.75,
    // inside the allowed 2 to 3. Full reduction gives 1 even at factor ten, so the floor of 1 is
    // not multiplied again.
    const Case cases[] = {
        {"plain base 10", 10, 0, 0, 0, 1000, 9, 11},
        {"full reduction", 10, 10000, 0, 0, 1000, 1, 1},
        {"full reduction whatever the factor", 10, 10000, 0, 0, 10000, 1, 1},
        {"more than full reduction", 10, 20000, 0, 0, 1000, 1, 1},
        {"half reduction", 10, 5000, 0, 0, 1000, 4, 6},
        {"first cut", 10, 0, 500, 0, 1000, 4, 6},
        {"both cuts", 10, 0, 500, 500, 1000, 2, 3},
        {"factor ten", 10, 0, 0, 0, 10000, 90, 119},
        {"factor 0 still hurts", 10, 0, 0, 0, 0, 1, 1},
        {"below one after reductions", 1, 9000, 0, 0, 1000, 1, 1},
    };
    Listen(Channel::Send);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ICreature* pTarget = Monster({{CrtProp::DamageReduce, c.lReduce}, {CrtProp::DamageCut1, c.lCut1}, {CrtProp::DamageCut2, c.lCut2}});
        ASSERT_NE(pTarget, nullptr);
        const int32_t lUID = pTarget->GetUID();
        CSkillHitRecord rec;
        rec.m_llDamage = c.llDamage;
        rec.m_lDamCoeffient = c.lCoeff;
        // The spread is random, so each case is repeated to give a value outside the range a
        // chance to show up.
        for (int i = 0; i < 20; ++i) {
            // The listener hears hits on every monster, so its list is emptied each time and the
            // check below can demand exactly one event.
            m_listener.heard.clear();
            const int32_t lBefore = HP(lUID);
            HitOnce(pTarget, rec);
            const int32_t lLost = lBefore - HP(lUID);
            EXPECT_GE(lLost, c.lMin);
            EXPECT_LE(lLost, c.lMax);
            // The event carries the record with the target and the damage as resolved.
            ASSERT_EQ(m_listener.heard.size(), 1u);
            EXPECT_EQ(m_listener.heard[0].m_lTargetUID, lUID);
            EXPECT_EQ(m_listener.heard[0].m_llDamage, lLost);
        }
        EXPECT_EQ(rec.m_lTargetUID, 0) << "the caller's record stays as it was";
        EXPECT_EQ(rec.m_llDamage, c.llDamage);
    }
}

TEST_F(HitQueueTest, BaseTenSpreadsOverNineTenAndElevenAboutAThirdEach)
{
    ICreature* pTarget = Monster();
    ASSERT_NE(pTarget, nullptr);
    Listen(Channel::Post);
    CSkillHitRecord rec;
    rec.m_llDamage = 10;
    for (int i = 0; i < 3000; ++i)
        m_pQueue->Push(pTarget, &rec);
    // All 3000 hits are drained in this single tick; the queue doesn't stop after a fixed small
    // number.
    Tick(10);
    int counts[3] = {};
    for (const CSkillHitRecord& heard : m_listener.heard) {
        // The two range checks also guard the array below, since the damage minus 9 is used as an
        // index from 0 to 2.
        ASSERT_GE(heard.m_llDamage, 9);
        ASSERT_LE(heard.m_llDamage, 11);
        ++counts[heard.m_llDamage - 9];
    }
    ASSERT_EQ(m_listener.heard.size(), 3000u);
    // An even spread gives about 1000 each with a standard deviation near 26, so the limits of 900
    // and 1100 lie almost four deviations away.
    for (int n : counts) {
        EXPECT_GT(n, 900);
        EXPECT_LT(n, 1100);
    }
    // Ties the events to the HP: the sum of all damages heard must be exactly what the target
    // lost.
    EXPECT_EQ(HP(pTarget->GetUID()), BIG_HP - 9 * counts[0] - 10 * counts[1] - 11 * counts[2]);
}

// Values far past what a script should give pin at the end of the range instead of wrapping.
TEST_F(HitQueueTest, HugeDamageAndLifeStealSaturate)
{
    test::TestCreature* pTarget = Monster();
    test::TestCreature* pAttacker = Creature(ThingKind::Actor, {{CrtProp::LifeSteal, 200}, {CrtProp::HP, 10}});
    ASSERT_TRUE(pTarget && pAttacker);
    const int32_t lUID = pTarget->GetUID();
    Listen(Channel::Query);
    // Half the 64-bit maximum still fits, but ten times that does not. The second factor therefore
    // makes the result itself overflow unless it is pinned.
    for (int32_t lCoeff : {1000, 10000}) {
        SCOPED_TRACE(lCoeff);
        m_listener.heard.clear();
        CSkillHitRecord rec;
        rec.m_lAttackerUID = pAttacker->GetUID();
        rec.m_llDamage = std::numeric_limits<int64_t>::max() / 2;
        rec.m_lDamCoeffient = lCoeff;
        // Keeps the target in the world at 0 HP. Without it the creature would be removed and HP
        // would answer -1. It is switched back right after the tick, before any ASSERT can leave
        // the test, so it can't leak into later ones.
        g_GlobalSetting.m_bNoDeath = 1;
        HitOnce(pTarget, rec);
        g_GlobalSetting.m_bNoDeath = 0;
        ASSERT_EQ(m_listener.heard.size(), 1u);
        // Beyond anything 32 bits can hold, so the damage in the event has not been narrowed on
        // the way. The attacker's share, 200 per mille of it, must stop at MaxHP.
        EXPECT_GT(m_listener.heard[0].m_llDamage, int64_t{1} << 40);
        EXPECT_EQ(HP(lUID), 0);
        EXPECT_EQ(pAttacker->GetCrtPropNum(CrtProp::HP), pAttacker->GetCrtPropNum(CrtProp::MaxHP));
        // Both HP values are put back so the second factor starts from the same state as the
        // first.
        pAttacker->SetRawProp(CrtProp::HP, 10);
        pTarget->SetRawProp(CrtProp::HP, BIG_HP);
    }
}

TEST_F(HitQueueTest, ZeroDamageBringsOnlyMagicSoundAndStatuses)
{
    struct Case {
        const char* name;
        int64_t llDamage;
        int32_t lMagic, lSound;
        std::vector<int32_t> statuses;
    };
    const Case cases[] = {
        {"damage 0", 0, HIT_MAGIC, HIT_SOUND, {1001, 2001}},
        {"damage -1", -1, HIT_MAGIC, HIT_SOUND, {3001}},
        {"a fresh record", 0, 0, 0, {}},
    };
    ASSERT_NE(g_ResLoader.GetMagicNode(HIT_MAGIC), nullptr);
    Listen(Channel::Query);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ICreature* pTarget = Monster();
        ASSERT_NE(pTarget, nullptr);
        m_statuses.clear();
        m_sound.played.clear();
        m_listener.heard.clear();
        CSkillHitRecord rec;
        rec.m_llDamage = c.llDamage;
        rec.m_lHitMagic = c.lMagic;
        rec.m_lHelpMagic = HELP_MAGIC;  // for friends only
        rec.m_lBeHitSound = c.lSound;
        rec.SetBadStatus(c.statuses);
        // Help statuses are set as well, to show that a target of the other side receives only the
        // bad ones.
        const int32_t lHelp[] = {7001};
        rec.SetHelpStatus(lHelp);
        HitOnce(pTarget, rec);

        EXPECT_TRUE(m_listener.heard.empty()) << "no Hit event without damage";
        EXPECT_EQ(HP(pTarget->GetUID()), BIG_HP);
        EXPECT_EQ(Magics(pTarget), c.lMagic > 0 ? 1u : 0u);
        EXPECT_EQ(m_sound.played, c.lSound > 0 ? std::vector<int>{c.lSound} : std::vector<int>{});
        std::vector<std::pair<int32_t, int32_t>> expected;
        for (int32_t lId : c.statuses)
            expected.emplace_back(lId, 0);  // time 0: the status's own time
        EXPECT_EQ(m_statuses, expected);
    }
}

TEST_F(HitQueueTest, LifeStealGoesToTheAttackerWhileItIsThere)
{
    struct Case {
        const char* name;
        int32_t lSteal;
        bool bAttackerGone;
        int32_t lGain;
    };
    const Case cases[] = {
        {"200 per mille of 10", 200, false, 2},
        {"no life steal", 0, false, 0},
        {"attacker gone: the hit still lands", 200, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ICreature* pTarget = Monster();
        ICreature* pAttacker = Creature(ThingKind::Actor, {{CrtProp::LifeSteal, c.lSteal}, {CrtProp::HP, 50}});
        ASSERT_TRUE(pTarget && pAttacker);
        const int32_t lAttacker = pAttacker->GetUID();
        CSkillHitRecord rec = ExactHit(10);
        rec.m_lAttackerUID = lAttacker;
        // Pushed while the attacker still exists and destroyed before the tick. The record names
        // the attacker by UID, so the queue finds out at resolve time that nobody is there.
        m_pQueue->Push(pTarget, &rec);
        if (c.bAttackerGone)
            IMapThing::Destroy(pAttacker);
        Tick(10);
        EXPECT_EQ(HP(pTarget->GetUID()), BIG_HP - 10);
        if (!c.bAttackerGone) {
            // 200 per mille of 10 is 2, so the attacker goes from 50 to 52. A destroyed attacker
            // would read as -1, hence the condition.
            EXPECT_EQ(HP(lAttacker), 50 + c.lGain);
        }
    }
}

TEST_F(HitQueueTest, DamageTurnsIntoThreeEqualHealingSouls)
{
    ICreature* pTarget = Monster();
    ASSERT_NE(pTarget, nullptr);
    POINT ptWorld{};
    pTarget->GetRealWorld(ptWorld);

    // 1000 per mille turns all of the damage into healing. A third of 1 would be nothing, yet each
    // soul carries at least 1.
    CSkillHitRecord rec = ExactHit(1);
    rec.m_lDamToCure = 1000;
    HitOnce(pTarget, rec);
    ASSERT_EQ(g_Souls.size(), 3u);
    for (const Soul& soul : g_Souls) {
        EXPECT_EQ(soul.lAmount, 1);
        EXPECT_EQ(soul.ptWorld.x, ptWorld.x);
        EXPECT_EQ(soul.ptWorld.y, ptWorld.y);
    }

    // Half of 10 is 5: 1 each, plus 1 each two times in three.
    rec = ExactHit(10);
    rec.m_lDamToCure = 500;
    int nTwos = 0;
    const int nHits = 60;
    for (int i = 0; i < nHits; ++i) {
        g_Souls.clear();
        HitOnce(pTarget, rec);
        ASSERT_EQ(g_Souls.size(), 3u);
        EXPECT_TRUE(g_Souls[0].lAmount == 1 || g_Souls[0].lAmount == 2) << g_Souls[0].lAmount;
        EXPECT_EQ(g_Souls[1].lAmount, g_Souls[0].lAmount);
        EXPECT_EQ(g_Souls[2].lAmount, g_Souls[0].lAmount);
        nTwos += g_Souls[0].lAmount == 2;
    }
    // About 40 of the 60 hits should give twos, with a deviation near 3.7. The wide limits only
    // rule out a roll that hardly ever or always succeeds.
    EXPECT_GT(nTwos, nHits / 3);
    EXPECT_LT(nTwos, nHits);

    g_Souls.clear();
    rec.m_lDamToCure = 0;
    HitOnce(pTarget, rec);
    EXPECT_TRUE(g_Souls.empty());
}

TEST_F(HitQueueTest, FriendsGetHelpMagicSoundStatusesAndTheCure)
{
    struct Case {
        const char* name;
        int64_t llCure;
        int32_t lCoeff;
        int32_t lMin, lMax;  // HP gained
    };
    // A cure spreads like damage, so 20 becomes 19 to 21. Doubled that is 38 to 42, and the limit
    // of 43 leaves room for a fraction carried into the factor. A cure of 0 skips healing
    // altogether, while a factor of 0 still gives the minimum of 1.
    const Case cases[] = {
        {"cure 20", 20, 1000, 19, 21},
        {"cure 20 at double", 20, 2000, 38, 43},
        {"cure 0: no healing", 0, 1000, 0, 0},
        {"a factor of 0 still heals 1", 20, 0, 1, 1},
    };
    ASSERT_NE(g_ResLoader.GetMagicNode(HELP_MAGIC), nullptr);
    Listen(Channel::Query, EventClass::Hero);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts far below the maximum so that the gain isn't cut off by it.
        ICreature* pFriend = Creature(ThingKind::Actor, {{CrtProp::HP, 100}});
        ASSERT_NE(pFriend, nullptr);
        m_statuses.clear();
        m_sound.played.clear();
        CSkillHitRecord rec;  // the player's side, as the hero
        rec.m_llDamage = 50;  // for enemies only
        rec.m_lHitMagic = HIT_MAGIC;
        rec.m_lHelpMagic = HELP_MAGIC;
        rec.m_lBeHitSound = HIT_SOUND;
        rec.m_llCure = c.llCure;
        rec.m_lCureCoeffient = c.lCoeff;
        const int32_t lBad[] = {1001};
        const int32_t lHelp[] = {7001, 6001};
        rec.SetBadStatus(lBad);
        rec.SetHelpStatus(lHelp);
        HitOnce(pFriend, rec);

        const int32_t lGain = HP(pFriend->GetUID()) - 100;
        EXPECT_GE(lGain, c.lMin);
        EXPECT_LE(lGain, c.lMax);
        EXPECT_EQ(Magics(pFriend), 1u);
        EXPECT_EQ(m_sound.played, std::vector<int>{HIT_SOUND});
        EXPECT_EQ(m_statuses, (std::vector<std::pair<int32_t, int32_t>>{{7001, 0}, {6001, 0}}));
    }
    EXPECT_TRUE(m_listener.heard.empty()) << "cures raise no Hit event";
}

TEST_F(HitQueueTest, NothingHappensWithoutASide)
{
    struct Case {
        const char* name;
        int32_t lTargetCamp, lHitCamp;
    };
    const Case cases[] = {
        {"target of camp 0", 0, 2},
        {"hit of camp 0", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ICreature* pTarget = Monster({{CrtProp::Camp, c.lTargetCamp}});
        ASSERT_NE(pTarget, nullptr);
        m_statuses.clear();
        m_sound.played.clear();
        // The record carries damage, a cure and both kinds of magic and status, so whichever
        // branch ran by mistake would leave a trace.
        CSkillHitRecord rec = ExactHit(10);
        rec.m_lCamp = c.lHitCamp;
        rec.m_lHitMagic = HIT_MAGIC;
        rec.m_lHelpMagic = HELP_MAGIC;
        rec.m_lBeHitSound = HIT_SOUND;
        rec.m_llCure = 10;
        const int32_t lIds[] = {1001};
        rec.SetBadStatus(lIds);
        rec.SetHelpStatus(lIds);
        HitOnce(pTarget, rec);
        EXPECT_EQ(HP(pTarget->GetUID()), BIG_HP);
        EXPECT_EQ(Magics(pTarget), 0u);
        EXPECT_TRUE(m_sound.played.empty());
        EXPECT_TRUE(m_statuses.empty());
    }
}

TEST_F(HitQueueTest, RefusedHitLandsNothingAtAll)
{
    ICreature* pTarget = Monster();
    ICreature* pAttacker = Creature(ThingKind::Actor, {{CrtProp::LifeSteal, 500}, {CrtProp::HP, 50}});
    ASSERT_TRUE(pTarget && pAttacker);
    // A second listener, so that the send is counted apart from the refused query. Being a local,
    // it unsubscribes itself when the test body ends, before TearDown.
    HitListener sent;
    g_pEventServer->SubSendEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Hit), &sent, nullptr, 0);
    Listen(Channel::Query);
    m_listener.m_nAnswer = 0;

    CSkillHitRecord rec = ExactHit(10);
    rec.m_lAttackerUID = pAttacker->GetUID();
    rec.m_lDamToCure = 1000;
    rec.m_lHitMagic = HIT_MAGIC;
    rec.m_lBeHitSound = HIT_SOUND;
    const int32_t lIds[] = {1001};
    rec.SetBadStatus(lIds);
    HitOnce(pTarget, rec);

    ASSERT_EQ(m_listener.heard.size(), 1u);
    EXPECT_EQ(m_listener.heard[0].m_llDamage, 10) << "asked with the damage resolved";
    EXPECT_TRUE(sent.heard.empty());
    EXPECT_EQ(HP(pTarget->GetUID()), BIG_HP);
    EXPECT_EQ(HP(pAttacker->GetUID()), 50);
    EXPECT_TRUE(g_Souls.empty());
    EXPECT_EQ(Magics(pTarget), 0u);
    EXPECT_TRUE(m_sound.played.empty());
    EXPECT_TRUE(m_statuses.empty());
}

TEST_F(HitQueueTest, HitOnAGoneTargetIsDroppedAndTheNextStillLands)
{
    ICreature* pGone = Monster();
    ICreature* pOther = Monster();
    ASSERT_TRUE(pGone && pOther);
    const CSkillHitRecord rec = ExactHit(10);
    m_pQueue->Push(pGone, &rec);
    m_pQueue->Push(pOther, &rec);
    m_pQueue->Push(nullptr, &rec);
    m_pQueue->Push(pOther, nullptr);
    // Only the two complete pushes count: Push turns away a null target and a null record.
    EXPECT_EQ(m_pQueue->GetWaitingNum(), 2u);
    IMapThing::Destroy(pGone);
    Tick(10);
    EXPECT_EQ(HP(pOther->GetUID()), BIG_HP - 10);
    EXPECT_EQ(m_pQueue->GetWaitingNum(), 0u);

    // Two hits in one tick: the first kills, the second finds nobody.
    test::TestCreature* pWeak = Monster({{CrtProp::HP, 5}});
    ASSERT_NE(pWeak, nullptr);
    const int32_t lWeak = pWeak->GetUID();
    m_pQueue->Push(pWeak, &rec);
    m_pQueue->Push(pWeak, &rec);
    Tick(10);
    // The first hit of 10 takes the creature from 5 HP to death. The second is still taken off the
    // queue, but has no target to land on.
    EXPECT_EQ(Fun_GetCreature(lWeak), nullptr);
    EXPECT_EQ(m_pQueue->GetWaitingNum(), 0u);
}

TEST_F(HitQueueTest, HitsQueuedWhileDrainingResolveInTheSameTick)
{
    ICreature* pFirst = Monster();
    ICreature* pSecond = Monster();
    ASSERT_TRUE(pFirst && pSecond);
    const int32_t lFirst = pFirst->GetUID();
    Listen(Channel::Post);
    const CSkillHitRecord rec = ExactHit(10);
    // The first hit on the first monster brings a hit on the second.
    m_listener.m_OnHit = [&](const CSkillHitRecord& heard) {
        // Without this condition the hit on the second monster would queue another one, and since
        // hits queued while draining run in the same tick, the drain would never end.
        if (heard.m_lTargetUID == lFirst)
            m_pQueue->Push(pSecond, &rec);
    };
    m_pQueue->Push(pFirst, &rec);
    Tick(10);
    EXPECT_EQ(HP(lFirst), BIG_HP - 10);
    EXPECT_EQ(HP(pSecond->GetUID()), BIG_HP - 10);
    EXPECT_EQ(m_listener.heard.size(), 2u);
    EXPECT_EQ(m_pQueue->GetWaitingNum(), 0u);
}

// Run under the address sanitizer: any touch of the deleted creature fails the run.
TEST_F(HitQueueTest, ListenerOrStatusDeletingTheTargetEndsTheHit)
{
    struct Case {
        const char* name;
        Channel eChannel;  // a listener deletes on this channel
        bool bByStatus;    // or the first status does
    };
    const Case cases[] = {
        {"query listener", Channel::Query, false},
        {"send listener", Channel::Send, false},
        {"post listener", Channel::Post, false},
        {"the first status", Channel::Query, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener is shared by all cases. Left subscribed, it would delete the target on the
        // channel of an earlier case, and in the status case before any status was reached.
        g_pEventServer->UnSubAll(&m_listener);
        m_listener.heard.clear();
        m_statuses.clear();
        ICreature* pTarget = Monster();
        ICreature* pAttacker = Creature(ThingKind::Actor, {{CrtProp::LifeSteal, 500}, {CrtProp::HP, 50}});
        ASSERT_TRUE(pTarget && pAttacker);
        const int32_t lUID = pTarget->GetUID();
        if (c.bByStatus) {
            // Captures the UID and looks the creature up when it runs, so no pointer is kept that
            // could go stale.
            StatusPart(pTarget)->m_OnAdd = [lUID](int32_t) { IMapThing::Destroy(Fun_GetCreature(lUID)); };
        } else {
            Listen(c.eChannel);
            m_listener.m_OnHit = [](const CSkillHitRecord& heard) { IMapThing::Destroy(Fun_GetCreature(heard.m_lTargetUID)); };
        }
        CSkillHitRecord rec = ExactHit(10);
        rec.m_lAttackerUID = pAttacker->GetUID();
        // Cure souls, magic and two statuses are all asked for, so that every step after the
        // deletion would have a reason to touch the target.
        rec.m_lDamToCure = 1000;
        rec.m_lHitMagic = HIT_MAGIC;
        const int32_t lIds[] = {1001, 2001};
        rec.SetBadStatus(lIds);
        HitOnce(pTarget, rec);

        EXPECT_EQ(Fun_GetCreature(lUID), nullptr);
        if (c.bByStatus) {
            EXPECT_EQ(m_statuses.size(), 1u) << "no status after the target is gone";
            // 500 per mille of 10 is 5, so 50 becomes 55.
            EXPECT_EQ(HP(pAttacker->GetUID()), 55) << "life steal came before";
        } else {
            // This holds for the post channel too, so neither statuses nor life steal may come
            // before the last of the three events.
            EXPECT_TRUE(m_statuses.empty());
            EXPECT_EQ(HP(pAttacker->GetUID()), 50);
        }
    }
}

TEST_F(HitQueueTest, ListenerDeletingTheAttackerOnlyCostsLifeSteal)
{
    ICreature* pTarget = Monster();
    ICreature* pAttacker = Creature(ThingKind::Actor, {{CrtProp::LifeSteal, 500}, {CrtProp::HP, 50}});
    ASSERT_TRUE(pTarget && pAttacker);
    const int32_t lAttacker = pAttacker->GetUID();
    Listen(Channel::Send);
    // On the send channel the attacker vanishes after the hit is allowed but before life steal.
    // The damage and the status must not depend on it.
    m_listener.m_OnHit = [lAttacker](const CSkillHitRecord&) { IMapThing::Destroy(Fun_GetCreature(lAttacker)); };
    CSkillHitRecord rec = ExactHit(10);
    rec.m_lAttackerUID = lAttacker;
    const int32_t lIds[] = {1001};
    rec.SetBadStatus(lIds);
    HitOnce(pTarget, rec);
    EXPECT_EQ(Fun_GetCreature(lAttacker), nullptr);
    EXPECT_EQ(HP(pTarget->GetUID()), BIG_HP - 10);
    EXPECT_EQ(m_statuses.size(), 1u);
}

namespace pause_hook {
// Apply takes no arguments, so it reaches the manager through this pointer. It has to be set
// before the first SetPause, because Apply uses it unchecked.
CSkillMgr* g_pMgr = nullptr;
int g_nCalls = 0;
// What the app does with the pause: the world axis stands while it holds.
void Apply()
{
    ++g_nCalls;
    // Speed is in thousandths: 1000 is normal and 0 stops the axis.
    g_pTimeAxis->SetSpeed(g_pMgr->IsPause() ? 0 : 1000);
}
}  // namespace pause_hook

TEST_F(HitQueueTest, PauseHoldsTheQueueUntilEveryPauseIsGivenBack)
{
    // The manager brings a hit queue of its own; the fixture's is dropped so that only the
    // manager's queue is at work.
    m_pQueue.reset();
    CSkillMgr mgr;
    g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();  // the sample skill files
    ASSERT_TRUE(mgr.Init());
    ASSERT_NE(mgr.GetHitQueue(), nullptr);
    pause_hook::g_pMgr = &mgr;
    pause_hook::g_nCalls = 0;
    mgr.SetPauseHook(&pause_hook::Apply);

    ICreature* pTarget = Monster();
    ASSERT_NE(pTarget, nullptr);
    const int32_t lUID = pTarget->GetUID();
    const CSkillHitRecord rec = ExactHit(10);
    // Pauses are counted: two taken and one given back leave one, so the world must still stand.
    mgr.SetPause(true);
    mgr.SetPause(true);
    mgr.SetPause(false);
    EXPECT_EQ(pause_hook::g_nCalls, 3) << "the speeds are set again at every change";
    EXPECT_TRUE(mgr.IsPause());
    mgr.QueueHit(pTarget, &rec);
    Tick(100);
    // Even a tick of 100 ms resolves nothing while the axis stands. The hit isn't lost either; it
    // stays queued and lands on the first tick after the last pause is given back.
    EXPECT_EQ(HP(lUID), BIG_HP);
    EXPECT_EQ(mgr.GetHitQueue()->GetWaitingNum(), 1u);

    mgr.SetPause(false);
    EXPECT_FALSE(mgr.IsPause());
    Tick(10);
    EXPECT_EQ(HP(lUID), BIG_HP - 10);

    // A pause given back once too often leaves the world running.
    mgr.SetPause(false);
    mgr.SetPause(true);
    EXPECT_FALSE(mgr.IsPause());
    mgr.QueueHit(pTarget, &rec);
    Tick(10);
    EXPECT_EQ(HP(lUID), BIG_HP - 20);
    // The manager is a local and is about to be destroyed, so the global must not keep pointing at
    // it.
    pause_hook::g_pMgr = nullptr;
}

}  // namespace
