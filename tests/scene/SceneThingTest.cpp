// The scene's thing registry on the headless world: UIDs for the whole run, the battle's
// questions, the lost battle's clearing, the once-a-second sweep and what a scene's load and
// close leave behind.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "scene/SceneMgr.h"
#include "scene/SceneMgrThing.h"
#include "tests/support/WorldKit.h"
#include "world/ThingSceneHost.h"

namespace {

// A thing of any kind without a view, as elements, souls and makers are to the registry.
class PlainThing : public IMapThing {
public:
    explicit PlainThing(ThingKind eKind) : m_eKind(eKind) {}
    // Registers without reading a record, so the tests can pass null. The thing has a UID to ask
    // for only once this has succeeded.
    bool Create(const void*, int32_t) override { return Register(); }
    ThingKind GetKind() override { return m_eKind; }
    // Goods answer 0 and other kinds 1. The load and close test rests on this split: a thing the
    // scene does not own outlives both Release and LoadScene.
    int32_t IsSceneOwned() override { return m_eKind == ThingKind::Goods ? 0 : 1; }
    // Stands in for a thing that deletes another while the sweep is still walking. The victim is
    // looked up by UID at that moment, so no pointer to it is kept between sweeps.
    void DeleteIfHidden() override
    {
        ++m_nAsked;
        if (m_lTakes)
            IMapThing::Destroy(g_pSceneMgr->GetThing(m_lTakes));
    }
    int m_nAsked = 0;
    // 0 means it deletes nothing, which works because a fresh registry hands out UIDs from 1 and
    // finds nothing under 0.
    int32_t m_lTakes = 0;  // the UID it deletes when asked

protected:
    // Protected, so a test cannot delete a thing directly and has to go through
    // IMapThing::Destroy.
    ~PlainThing() override = default;

private:
    ThingKind m_eKind;
};

// A creature that will not die: the lost battle must still end.
class RefusingCreature : public test::TestCreature {
public:
    explicit RefusingCreature(ThingKind eKind) : TestCreature(eKind) {}
    // The refusal leaves the creature registered after StopBattleThings or KillAllEnemies, so a
    // test that makes one must destroy it itself.
    bool OnDie() override { return false; }
};

// A monster whose view has gone: no tile to stand past the base on.
class ViewlessMonster : public test::TestCreature {
public:
    ViewlessMonster() : TestCreature(ThingKind::Monster) {}
    bool Create(const void*, int32_t) override
    {
        // Camp 1 is the enemy camp. Without it the base check could pass this monster over as no
        // enemy, and the test would prove nothing about the missing view.
        SetRawProp(CrtProp::Camp, 1);
        return Register();
    }
};

// Counts how the AI is forbidden and given back.
class CountingAI : public IAIPart {
public:
    // The count lives with the caller, so it can be read whatever becomes of the part.
    explicit CountingAI(int* pForbids) : m_pForbids(pForbids) {}
    bool Create(ICreature* pOwner, int32_t, int32_t) override
    {
        m_pOwner = pOwner;
        return true;
    }
    CrtPartType GetPartType() override { return CrtPartType::AI; }
    ICreature* GetOwner() override { return m_pOwner; }
    // Keeps a balance, not a number of calls: one forbid reads 1, and a forbid that is given back
    // reads 0 again.
    void Forbid(bool bForbid) override { *m_pForbids += bForbid ? 1 : -1; }
    bool CanUseAISkill(int32_t) override { return false; }
    bool UseAISkill(int32_t) override { return false; }
    void Jump(int32_t, int32_t, bool) override {}

private:
    int* m_pForbids;
    ICreature* m_pOwner = nullptr;
};

class SceneThingTest : public test::WorldTest {
protected:
    // Hands back the UID instead of the pointer, because the tests go on to ask whether the thing
    // still exists and a pointer could be dangling by then. The check is an EXPECT since gtest's
    // ASSERT macros need a function returning void.
    int32_t Plain(ThingKind eKind)
    {
        auto* p = new PlainThing(eKind);
        EXPECT_TRUE(p->Create(nullptr, 0));
        return p->GetUID();
    }
    // The cast is unchecked: pass only UIDs that came from Plain, and only while the thing is
    // alive if the result is to be dereferenced.
    PlainThing* PlainAt(int32_t lUID) const { return static_cast<PlainThing*>(Thing(lUID)); }
    // For creature classes of the tests' own, which NewCreature cannot build from a kind alone.
    // The default record serves when the test does not care about tile or monster id.
    template <typename T>
    int32_t Made(T* p, const test::STestThingRecord& rec = {})
    {
        EXPECT_TRUE(p->Create(&rec, sizeof(rec)));
        return p->GetUID();
    }
    // The camp is set after creation, so it overrides whatever the creature started with. In these
    // tests 1 is the enemy's camp and 2 the player's.
    test::TestCreature* Creature(ThingKind eKind, int32_t lCamp, POINT ptTile = POINT{96, 95})
    {
        test::STestThingRecord rec;
        rec.ptTile = ptTile;
        test::TestCreature* p = NewCreature(eKind, rec);
        EXPECT_NE(p, nullptr);
        p->SetRawProp(CrtProp::Camp, lCamp);
        return p;
    }
    // Keeps the order in which the host hands the things over, so comparing the result checks the
    // order of the walk as well as its members.
    static std::vector<int32_t> WalkUIDs()
    {
        std::vector<IMapThing*> things;
        g_pThingSceneHost->GetThings(things);
        std::vector<int32_t> uids;
        for (IMapThing* p : things)
            uids.push_back(p->GetUID());
        return uids;
    }
    // Each UID is looked up afresh, so a list may name things that are already gone, as the lost
    // battle's list of plain things does.
    static void DestroyAll(const std::vector<int32_t>& uids)
    {
        for (int32_t lUID : uids)
            IMapThing::Destroy(g_pSceneMgr->GetThing(lUID));
    }
};

TEST_F(SceneThingTest, UIDsCountUpForTheWholeRunAndStopBeforeTheirEnd)
{
    // A registry of its own, so the run's counter so far does not matter.
    CSceneMgrThing registry;
    // Files straight into the local registry and does not call Create, which would register the
    // thing with the running world. The thing comes back even when filing fails, since the caller
    // must still destroy it.
    auto make = [&registry] {
        auto* p = new PlainThing(ThingKind::SoulExp);
        const bool bFiled = registry.CreateThing(p);
        return std::make_pair(p, bFiled);
    };
    auto [pFirst, bFirst] = make();
    EXPECT_TRUE(bFirst);
    EXPECT_EQ(pFirst->GetUID(), 1);
    EXPECT_EQ(registry.GetThing(1), pFirst);
    EXPECT_EQ(registry.GetThing(0), nullptr);
    // Taken out before it is destroyed, so the local registry is not left holding a pointer to a
    // dead thing.
    registry.RemoveThing(pFirst);
    IMapThing::Destroy(pFirst);
    // Nine more things use up UIDs 2 to 10 and are gone again, so the next one shows whether
    // numbers are reused: it must get 11, not 1.
    for (int i = 0; i < 9; ++i) {
        auto [p, bFiled] = make();
        registry.RemoveThing(p);
        IMapThing::Destroy(p);
    }
    auto [pEleventh, bEleventh] = make();
    EXPECT_EQ(pEleventh->GetUID(), 11) << "UIDs of deleted things are not given again";
    EXPECT_EQ(registry.GetCount(), 1u);

    // A taken UID refuses the thing and still uses the number up.
    registry.SetLastUID(10);
    // With the last UID set back to 10, the next number is 11, which pEleventh still holds. The
    // thing after this one therefore gets 12.
    auto [pRepeat, bRepeat] = make();
    EXPECT_FALSE(bRepeat);
    ASSERT_FALSE(m_log.errors.empty());
    // The literal is split because 1 is a hex digit: written in one piece, the last escape would
    // swallow it and become a different, too large value.
    EXPECT_EQ(m_log.errors.back(), "CSceneMgrThing::CreateThing, UID\xd6\xd8\xb8\xb4" "1!");
    auto [pTwelfth, bTwelfth] = make();
    EXPECT_EQ(pTwelfth->GetUID(), 12);

    // The last UID an int holds is given; after it nothing is filed, and nothing overflows.
    registry.SetLastUID(INT_MAX - 1);
    auto [pLast, bLast] = make();
    EXPECT_TRUE(bLast);
    EXPECT_EQ(pLast->GetUID(), INT_MAX);
    m_log.errors.clear();
    auto [pNone, bNone] = make();
    EXPECT_FALSE(bNone);
    EXPECT_EQ(pNone->GetUID(), 0);
    // Compares the whole log, emptied just before, so a second message would fail the test as well
    // as a missing one.
    EXPECT_EQ(m_log.errors, (std::vector<std::string>{"CSceneMgrThing::CreateThing, no UID left!"}));

    // The refused things, pRepeat and pNone, are still the test's to destroy, so they are listed
    // along with the filed ones.
    for (PlainThing* p : {pEleventh, pRepeat, pTwelfth, pLast, pNone}) {
        registry.RemoveThing(p);
        IMapThing::Destroy(p);
    }
}

TEST_F(SceneThingTest, EveryWalkGoesByAscendingUID)
{
    std::vector<int32_t> uids;
    for (int i = 0; i < 6; ++i)
        uids.push_back(Plain(ThingKind::SoulExp));
    IMapThing::Destroy(Thing(uids[1]));
    IMapThing::Destroy(Thing(uids[4]));
    uids.push_back(Plain(ThingKind::Box));
    // The second and fifth souls are gone, and the box comes last: it takes a new, higher UID
    // instead of filling a gap, and its kind does not affect its place.
    const std::vector<int32_t> expected{uids[0], uids[2], uids[3], uids[5], uids[6]};
    EXPECT_EQ(WalkUIDs(), expected);
    DestroyAll(expected);
}

TEST_F(SceneThingTest, HasEnemySeesEnemyMonstersAsItsFlagsAsk)
{
    // Only a monster of camp 1 counts. Asking for the end only also needs a WaveMark of 1, and
    // skipping the ignored drops an IgnoreMark of 1. An ignored end monster thus answers true
    // whenever the ignored are not skipped, whatever the first flag says.
    const struct Case {
        const char* szWhat;
        ThingKind eKind;
        int32_t lCamp, lWaveMark, lIgnoreMark;
        bool abExpected[4];  // (endOnly, skipIgnored): (f, f), (f, t), (t, f), (t, t)
    } cases[] = {
        {"an enemy", ThingKind::Monster, 1, 0, 0, {true, true, false, false}},
        {"an ignored enemy", ThingKind::Monster, 1, 0, 1, {true, false, false, false}},
        {"only 1 marks the ignored", ThingKind::Monster, 1, 0, 2, {true, true, false, false}},
        {"an end monster", ThingKind::Monster, 1, 1, 0, {true, true, true, true}},
        {"an ignored end monster", ThingKind::Monster, 1, 1, 1, {true, false, true, false}},
        {"an ally monster", ThingKind::Monster, 2, 1, 0, {false, false, false, false}},
        {"a hero in the enemy camp", ThingKind::Actor, 1, 1, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        test::TestCreature* p = Creature(c.eKind, c.lCamp);
        p->SetRawProp(CrtProp::WaveMark, c.lWaveMark);
        p->SetRawProp(CrtProp::IgnoreMark, c.lIgnoreMark);
        EXPECT_EQ(g_pSceneMgr->HasEnemy(false, false), c.abExpected[0]);
        EXPECT_EQ(g_pSceneMgr->HasEnemy(false, true), c.abExpected[1]);
        EXPECT_EQ(g_pSceneMgr->HasEnemy(true, false), c.abExpected[2]);
        EXPECT_EQ(g_pSceneMgr->HasEnemy(true, true), c.abExpected[3]);
        // Destroyed in each round, or this creature would answer for the next case too.
        IMapThing::Destroy(p);
    }
}

TEST_F(SceneThingTest, AnEnemyIsPastTheBaseOnlyBeyondItsColumn)
{
    const int32_t lBase = g_pSceneMgr->GetSceneInfo().m_lBaseColumn;
    // Past means a larger tile x than the base column: with lDx 0 an enemy stands on the column
    // and does not count, with 1 it does. Allies and heroes on that same tile do not count.
    const struct Case {
        const char* szWhat;
        ThingKind eKind;
        int32_t lCamp, lDx;
        bool bPast;
    } cases[] = {
        {"an enemy on the base column", ThingKind::Monster, 1, 0, false},
        {"an enemy one past", ThingKind::Monster, 1, 1, true},
        {"an ally one past", ThingKind::Monster, 2, 1, false},
        {"a hero one past", ThingKind::Actor, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        test::TestCreature* p = Creature(c.eKind, c.lCamp, POINT{lBase + c.lDx, 95});
        EXPECT_EQ(g_pSceneMgr->IsEnemyPastBase(), c.bPast);
        IMapThing::Destroy(p);
    }
    // An enemy without a view is passed over without asking for its tile.
    m_log.errors.clear();
    const int32_t lViewless = Made(new ViewlessMonster);
    EXPECT_FALSE(g_pSceneMgr->IsEnemyPastBase());
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
    IMapThing::Destroy(Thing(lViewless));
}

TEST_F(SceneThingTest, MonstersAreFoundAndCountedByTheirRecordId)
{
    test::STestThingRecord rec;
    rec.lMonsterId = 99;
    const int32_t lFirst = NewCreature(ThingKind::Monster, rec)->GetUID();
    const int32_t lSecond = NewCreature(ThingKind::Monster, rec)->GetUID();
    const int32_t lHero = NewCreature(ThingKind::Actor, rec)->GetUID();  // answers 99 too, but is no monster
    rec.lMonsterId = 5;
    const int32_t lOther = NewCreature(ThingKind::Monster, rec)->GetUID();
    // Both monsters carry 99, and the one with the lower UID is returned.
    EXPECT_EQ(g_pSceneMgr->FindMonster(99), Thing(lFirst)) << "the oldest first";
    EXPECT_EQ(g_pSceneMgr->CountMonster(99), 2);
    EXPECT_EQ(g_pSceneMgr->FindMonster(7), nullptr);
    EXPECT_EQ(g_pSceneMgr->CountMonster(7), 0);
    EXPECT_FALSE(g_pSceneMgr->HasSoulExp());
    const int32_t lSoul = Plain(ThingKind::SoulExp);
    EXPECT_TRUE(g_pSceneMgr->HasSoulExp());
    DestroyAll({lFirst, lSecond, lHero, lOther, lSoul});
}

TEST_F(SceneThingTest, TheLostBattleClearsThePlayersSideAndEndsWithACreatureThatWillNotDie)
{
    // Made first, so it has the lowest UID here and an ascending walk meets it before the others.
    // Clearing that stopped at it, or waited for it to die, would leave the hero standing or never
    // return.
    const int32_t lStubborn = Made(new RefusingCreature(ThingKind::Actor));
    const int32_t lHero = Creature(ThingKind::Actor, 2)->GetUID();
    const int32_t lAlly = Creature(ThingKind::Monster, 2)->GetUID();
    const int32_t lEnemy = Creature(ThingKind::Monster, 1)->GetUID();
    // Clearing goes by kind, not by being a creature or not: MagicEle and SoulExp go while the
    // related MagicEleDam and SoulCure stay. The UIDs are collected in this order, so the check
    // below pairs them with the table by index.
    const struct Kind {
        ThingKind eKind;
        bool bStays;
    } kinds[] = {
        {ThingKind::MagicEle, false}, {ThingKind::MagicEleDam, true}, {ThingKind::Box, false},
        {ThingKind::SoulExp, false},  {ThingKind::SoulCure, true},    {ThingKind::MgcEleMakeTh, false},
        {ThingKind::Goods, true},
    };
    std::vector<int32_t> plain;
    for (const Kind& k : kinds)
        plain.push_back(Plain(k.eKind));

    g_pSceneMgr->StopBattleThings();

    EXPECT_NE(Thing(lStubborn), nullptr);
    EXPECT_EQ(Thing(lHero), nullptr);
    EXPECT_EQ(Thing(lAlly), nullptr) << "the player's monsters die too";
    EXPECT_NE(Thing(lEnemy), nullptr);
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(kinds[i].eKind));
        EXPECT_EQ(Thing(plain[i]) != nullptr, kinds[i].bStays);
    }
    DestroyAll({lStubborn, lEnemy});
    DestroyAll(plain);
}

TEST_F(SceneThingTest, KillAndFreezeReachEveryEnemyMonsterOnly)
{
    int nEnemyForbids = 0, nHeroForbids = 0;
    test::TestCreature* pEnemy = Creature(ThingKind::Monster, 1);
    pEnemy->SetPart(CrtPartType::AI, new CountingAI(&nEnemyForbids));
    test::TestCreature* pHero = Creature(ThingKind::Actor, 2);
    pHero->SetPart(CrtPartType::AI, new CountingAI(&nHeroForbids));
    // The UIDs are taken before the killing, since pEnemy must not be touched once KillAllEnemies
    // has run.
    const int32_t lEnemy = pEnemy->GetUID(), lHero = pHero->GetUID();
    g_pSceneMgr->FreezeEnemies();
    EXPECT_EQ(nEnemyForbids, 1);
    EXPECT_EQ(nHeroForbids, 0);

    // Made before lSecond, so the kill has to carry on past a monster that refuses to die and
    // still reach the next one.
    const int32_t lStubborn = Made(new RefusingCreature(ThingKind::Monster));  // of the enemy camp
    const int32_t lSecond = Creature(ThingKind::Monster, 1)->GetUID();
    const int32_t lAlly = Creature(ThingKind::Monster, 2)->GetUID();
    g_pSceneMgr->KillAllEnemies();
    EXPECT_EQ(Thing(lEnemy), nullptr);
    EXPECT_EQ(Thing(lSecond), nullptr);
    EXPECT_NE(Thing(lStubborn), nullptr);
    EXPECT_NE(Thing(lAlly), nullptr);
    EXPECT_NE(Thing(lHero), nullptr);
    DestroyAll({lStubborn, lAlly, lHero});
}

TEST_F(SceneThingTest, TheSweepAsksOnceASecondAndSurvivesADeletionOfAnother)
{
    const int32_t lFirst = Plain(ThingKind::SoulExp);
    const int32_t lTaken = Plain(ThingKind::SoulExp);
    const int32_t lLast = Plain(ThingKind::SoulExp);
    // The victim is the next UID after lFirst, so it disappears from just ahead of the walk, where
    // a stored pointer or iterator to the next thing would go bad.
    PlainAt(lFirst)->m_lTakes = lTaken;
    Tick(CSceneMgrThing::SWEEP_MS - 5);
    // Five milliseconds short of the interval nothing has been asked yet; the next tick completes
    // it and asks once.
    EXPECT_EQ(PlainAt(lFirst)->m_nAsked, 0);
    Tick(5);
    EXPECT_EQ(PlainAt(lFirst)->m_nAsked, 1);
    EXPECT_EQ(Thing(lTaken), nullptr);
    EXPECT_EQ(PlainAt(lLast)->m_nAsked, 1) << "the walk goes on past the deleted one";
    DestroyAll({lFirst, lLast});
}

TEST_F(SceneThingTest, LoadingAndClosingAScenesLeaveOnlyGoods)
{
    const int32_t lGoods = Plain(ThingKind::Goods);
    const int32_t lHero = Creature(ThingKind::Actor, 2)->GetUID();
    const int32_t lBox = Plain(ThingKind::Box);
    g_pSceneMgr->Release();
    EXPECT_EQ(Thing(lHero), nullptr);
    EXPECT_EQ(Thing(lBox), nullptr);
    EXPECT_EQ(WalkUIDs(), std::vector<int32_t>{lGoods});

    ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
    // Made inside a loaded scene, to show that a second LoadScene clears the old scene's things by
    // itself, with no Release called in between.
    const int32_t lSoul = Plain(ThingKind::SoulExp);
    ASSERT_TRUE(g_pSceneMgr->LoadScene(SAMPLE_SCENE));
    EXPECT_EQ(Thing(lSoul), nullptr);
    EXPECT_EQ(WalkUIDs(), std::vector<int32_t>{lGoods});
    // The goods outlived the close and both loads, so they are left for the test to remove.
    DestroyAll({lGoods});
}

}  // namespace
