// Skill parts on the headless world: the clock that runs with the attack speed, cooldowns,
// busy times and their spread, the monster's slots (first cooldown, one-time skills, skills
// stories may not use), the hero's slots (active skills first, the basic attack, the special
// skill in its place), passives handing enhancement records to the slots they name, and the
// counted forbid.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/FunRandom.h"
#include "tests/support/SkillPartKit.h"

namespace {

using namespace test::skill_part;

TEST_F(SkillPartTest, TheManagerMakesTheHeroPartForHeroesAndTheMonsterPartForMonstersOnly)
{
    test::TestCreature* pHero = Make(ThingKind::Actor);
    test::TestCreature* pMonster = Make(ThingKind::Monster);
    ASSERT_TRUE(pHero && pMonster);
    EXPECT_NE(dynamic_cast<CSkillPartActor*>(pHero->GetPart(CrtPartType::Skill)), nullptr);
    EXPECT_NE(dynamic_cast<CSkillPartMonster*>(pMonster->GetPart(CrtPartType::Skill)), nullptr);
    EXPECT_EQ(Hero(pHero)->GetPartType(), CrtPartType::Skill);
    EXPECT_EQ(Hero(pHero)->GetOwner(), pHero);
    EXPECT_EQ(Monster(pMonster)->GetOwner(), pMonster);
    // No creature, no part: the manager answers null.
    EXPECT_EQ(m_mgr.CreateSkillPart(nullptr), nullptr);
}

TEST_F(SkillPartTest, TheClockGainsATickTimesTheAttackSpeedPerMilleRoundedDown)
{
    struct Case {
        ThingKind eKind;
        int32_t lAttackSpeed;
        int32_t lPerTick;
    };
    // A tick is worth 100 at speed 1000. Speed 1005 would give 100.5 and counts as 100; speed 10
    // gives exactly 1.
    const Case cases[] = {
        {ThingKind::Monster, 1000, 100}, {ThingKind::Monster, 1500, 150}, {ThingKind::Monster, 10, 1},
        {ThingKind::Monster, 1005, 100}, {ThingKind::Actor, 1500, 150},   {ThingKind::Actor, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lAttackSpeed);
        test::TestCreature* pCrt = Make(c.eKind, MONSTER_PLAIN, c.lAttackSpeed);
        ASSERT_NE(pCrt, nullptr);
        auto* pPart = dynamic_cast<CSkillPart*>(pCrt->GetPart(CrtPartType::Skill));
        EXPECT_EQ(pPart->GetClock(), 0);
        Ticks(3);
        // The fraction is dropped on every tick and not carried over: at speed 1005 three ticks
        // make 300, not 301.
        EXPECT_EQ(pPart->GetClock(), 3 * c.lPerTick);
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(SkillPartTest, AMonsterSkillCastsAgainOnceItsColdTimeHasRunOnThePartClock)
{
    // ColdTime 3000: 30 ticks at normal speed, 20 at 1500.
    const std::pair<int32_t, int> cases[] = {{1000, 30}, {1500, 20}, {2000, 15}};
    for (const auto& [lSpeed, nTicks] : cases) {
        SCOPED_TRACE(lSpeed);
        g_Casts.clear();
        test::TestCreature* pCrt = Make(ThingKind::Monster, MONSTER_PLAIN, lSpeed);
        ASSERT_NE(pCrt, nullptr);
        CSkillPartMonster* pPart = Monster(pCrt);
        ASSERT_TRUE(pPart->AddSkill(Key(MST_A)));
        // The first cast comes at clock 0, so the skill is ready again when the clock reads 3000.
        EXPECT_TRUE(pPart->UseSkill());
        // One tick short of ready: 29 * 100 = 2900 at normal speed, 19 * 150 = 2850 at 1500 and 14
        // * 200 = 2800 at 2000.
        Ticks(nTicks - 1);
        EXPECT_FALSE(pPart->UseSkill());
        Ticks(1);
        EXPECT_TRUE(pPart->UseSkill());
        // The refused call in between left no entry: a skill still cooling is not even tried.
        EXPECT_EQ(g_Casts.size(), 2u);
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(SkillPartTest, AMonsterCastKeepsThePartBusyForTheSkillsTime)
{
    test::TestCreature* pCrt = Make(ThingKind::Monster);
    ASSERT_NE(pCrt, nullptr);
    CSkillPartMonster* pPart = Monster(pCrt);
    // Parameters are set on the skill itself, which the slots point to.
    SkillOf(MST_A)->SetParam(SkillParam::Time, 500);
    // Without a cooldown B is ready at any moment, so only the busy part can hold it back.
    SkillOf(MST_B)->SetParam(SkillParam::ColdTime, 0);
    ASSERT_TRUE(pPart->AddSkill(Key(MST_A)));
    ASSERT_TRUE(pPart->AddSkill(Key(MST_B)));
    EXPECT_FALSE(pPart->IsBusy());
    EXPECT_TRUE(pPart->UseSkill());
    EXPECT_TRUE(pPart->IsBusy());
    EXPECT_FALSE(pPart->UseSkill()) << "busy: not even the ready skill";
    // Four ticks bring the clock to 400, still inside the 500. The fifth reaches 500 exactly, and
    // at that moment the part is free again.
    Ticks(4);
    EXPECT_TRUE(pPart->IsBusy());
    Ticks(1);
    EXPECT_FALSE(pPart->IsBusy());
    EXPECT_TRUE(pPart->UseSkill());
    // A waits for its cooldown, so the second cast is the next slot's.
    EXPECT_EQ(CastKeys(), (std::vector<int32_t>{Key(MST_A), Key(MST_B)}));
}

TEST_F(SkillPartTest, AMonsterTakesItsRecordsSkillsUpToTheFirstEmptyKey)
{
    test::TestCreature* pArmed = Make(ThingKind::Monster, MONSTER_ARMED);
    // No record has this id. The monster still gets its skill part, only with no slots, and
    // UseSkill then has nothing to cast.
    test::TestCreature* pUnknown = Make(ThingKind::Monster, 999);
    ASSERT_TRUE(pArmed && pUnknown);
    std::vector<int32_t> vecKeys;
    for (const SActHitData& slot : Monster(pArmed)->GetSlots())
        vecKeys.push_back(slot.pSkill->GetKey());
    EXPECT_EQ(vecKeys, (std::vector<int32_t>{Key(MST_A), Key(MST_B)}));
    EXPECT_TRUE(Monster(pUnknown)->GetSlots().empty());
    EXPECT_FALSE(Monster(pUnknown)->UseSkill());
}

TEST_F(SkillPartTest, AMonsterSkillFirstWaitsItsBeginColdTimeFromTheClockItWasAddedAt)
{
    test::TestCreature* pCrt = Make(ThingKind::Monster, MONSTER_PLAIN, 10000);  // 1000 a tick
    ASSERT_NE(pCrt, nullptr);
    CSkillPartMonster* pPart = Monster(pCrt);
    // Set before AddSkill, because the ready time is fixed when the skill is added.
    SkillOf(MST_A)->SetParam(SkillParam::BeginColdTime, 2000);
    Ticks(5);
    ASSERT_EQ(pPart->GetClock(), 5000);
    ASSERT_TRUE(pPart->AddSkill(Key(MST_A)));
    // The wait counts from the clock at the moment of adding: 5000 + 2000 = 7000, not 2000 from
    // the monster's start.
    EXPECT_EQ(pPart->GetSlots()[0].lReadyTime, 7000);
    // This tick leads to 6000 and the skill still waits. The next one leads to 7000, and a clock
    // equal to the ready time is enough to cast.
    Ticks(1);
    EXPECT_FALSE(pPart->UseSkill());
    Ticks(1);
    EXPECT_TRUE(pPart->UseSkill());
    ASSERT_EQ(g_Casts.size(), 1u);
    EXPECT_EQ(g_Casts[0].lClock, 7000);
}

TEST_F(SkillPartTest, AOneTimeSkillLeavesTheMonsterOnceCastAndOnlyThen)
{
    struct Case {
        const char* szWhat;
        int32_t lID;
        bool bCasts;
        size_t uSlotsAfter;
        bool bRemoveAfter;
    };
    // A failed cast must leave the one-time skill in its slot so that it can be tried again. The
    // last column says whether RemoveSkill still finds it afterwards.
    const Case cases[] = {
        {"one-time, cast", MST_ONCE, true, 0, false},
        {"one-time, failed", MST_ONCE, false, 1, true},
        {"lasting, cast", MST_A, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        test::TestCreature* pCrt = Make(ThingKind::Monster);
        ASSERT_NE(pCrt, nullptr);
        CSkillPartMonster* pPart = Monster(pCrt);
        SkillOf(c.lID)->m_bCasts = c.bCasts;
        ASSERT_TRUE(pPart->AddSkill(Key(c.lID)));
        EXPECT_EQ(pPart->UseSkill(), c.bCasts);
        EXPECT_EQ(pPart->GetSlots().size(), c.uSlotsAfter);
        // RemoveSkill tells whether the key was there. After this call it can't be, so the second
        // call fails in every case.
        EXPECT_EQ(pPart->RemoveSkill(Key(c.lID)), c.bRemoveAfter);
        EXPECT_FALSE(pPart->RemoveSkill(Key(c.lID)));
        // The scripted skill is shared by the cases, so its switch has to be set back for the next
        // monster.
        SkillOf(c.lID)->m_bCasts = true;
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(SkillPartTest, AMonsterRefusesUnknownKeysAndInAStorySkillsStoriesMayNotUse)
{
    struct Case {
        const char* szWhat;
        ScenePhase ePhase;
        int32_t lKey;
        bool bAdded;
    };
    // The mark counts only in a story: the same MST_STORY is refused in OpeningDone and taken in
    // Battle. Unknown keys are refused before that matters.
    const Case cases[] = {
        {"no such level", ScenePhase::Battle, Key(MST_A) + 1, false},
        {"no such skill", ScenePhase::Battle, Key(99), false},
        {"story, marked", ScenePhase::OpeningDone, Key(MST_STORY), false},
        {"story, unmarked", ScenePhase::OpeningDone, Key(MST_A), true},
        {"battle, marked", ScenePhase::Battle, Key(MST_STORY), true},
    };
    test::TestCreature* pCrt = Make(ThingKind::Monster);
    ASSERT_NE(pCrt, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_GlobalSetting.SetScenePhase(c.ePhase);
        // One monster serves all the cases and keeps what it was given, so the count is compared
        // with the one before the call.
        const size_t uBefore = Monster(pCrt)->GetSlots().size();
        EXPECT_EQ(Monster(pCrt)->AddSkill(c.lKey), c.bAdded);
        EXPECT_EQ(Monster(pCrt)->GetSlots().size(), uBefore + (c.bAdded ? 1 : 0));
    }
}

TEST_F(SkillPartTest, ForbidsAreCountedAndTheClockRunsOnMeanwhile)
{
    for (ThingKind eKind : {ThingKind::Actor, ThingKind::Monster}) {
        SCOPED_TRACE(static_cast<int>(eKind));
        g_Casts.clear();
        test::TestCreature* pCrt = Make(eKind);
        ASSERT_NE(pCrt, nullptr);
        auto* pPart = dynamic_cast<CSkillPart*>(pCrt->GetPart(CrtPartType::Skill));
        const bool bHero = eKind == ThingKind::Actor;
        // Neither busy nor cooling: free, each casts on every tick.
        SkillOf(BASIC)->SetParam(SkillParam::Time, 0);
        // Stands together with the hero's zero time above: with no wait of their own, a tick
        // without a cast can only come from the forbid.
        SkillOf(MST_A)->SetParam(SkillParam::ColdTime, 0);
        if (!bHero)
            Monster(pCrt)->AddSkill(Key(MST_A));
        // The hero casts on its own tick, the monster when asked.
        auto castsNow = [&] {
            // The number of casts before and after one tick is compared, so the same question
            // works for both kinds of creature and can be asked repeatedly.
            const size_t uBefore = g_Casts.size();
            Ticks(1);
            if (!bHero)
                Monster(pCrt)->UseSkill();
            return g_Casts.size() > uBefore;
        };
        // Two forbids need two releases. A plain on and off switch would already be free after the
        // first release below.
        pCrt->PauseSkill(true);
        pCrt->PauseSkill(true);
        EXPECT_FALSE(castsNow());
        pCrt->PauseSkill(false);
        EXPECT_FALSE(castsNow()) << "one forbid still holds";
        const int32_t lClock = pPart->GetClock();
        // Two ticks have passed, both forbidden, and the clock has still gained 2 * 100. Cooldowns
        // therefore go on running while casting is forbidden.
        EXPECT_EQ(lClock, 200);
        pCrt->PauseSkill(false);
        EXPECT_TRUE(castsNow());
        EXPECT_TRUE(castsNow());
        EXPECT_EQ(pPart->GetForbidCount(), 0);
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(SkillPartTest, ACasterDeletedByItsOwnCastLeavesNothingBehindThatIsTouched)
{
    struct Case {
        const char* szWhat;
        ThingKind eKind;
        int32_t lID;  // for the hero: the active skill added, 0 for its basic attack
        bool bCasts;
    };
    // Each row takes another way through the parts after the cast returns: setting busy and ready
    // times, trying the next skill after a failure, or removing the slot of a one-time skill. None
    // may touch the part once its owner is gone.
    const Case cases[] = {
        {"hero, active, cast", ThingKind::Actor, ACTIVE, true},
        {"hero, active, failed", ThingKind::Actor, ACTIVE, false},
        {"hero, basic", ThingKind::Actor, 0, true},
        {"hero, special", ThingKind::Actor, SPECIAL, true},
        {"monster, lasting", ThingKind::Monster, MST_A, true},
        {"monster, one-time", ThingKind::Monster, MST_ONCE, true},
        {"monster, failed", ThingKind::Monster, MST_A, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        test::TestCreature* pCrt = Make(c.eKind);
        ASSERT_NE(pCrt, nullptr);
        // Kept because pCrt dangles after the cast; the UID can still be looked up without
        // touching the creature.
        const int32_t lUID = pCrt->GetUID();
        ScriptedSkill* pSkill = SkillOf(c.lID ? c.lID : BASIC);
        pSkill->m_bDestroysCaster = true;
        pSkill->m_bCasts = c.bCasts;
        if (c.eKind == ThingKind::Actor) {
            if (c.lID) {
                ASSERT_TRUE(Hero(pCrt)->AddSkillByKey(Key(c.lID)));
            }
            Ticks(1);
        } else {
            ASSERT_TRUE(Monster(pCrt)->AddSkill(Key(c.lID)));
            // The result must still be right although the part it comes from was deleted during
            // the call.
            EXPECT_EQ(Monster(pCrt)->UseSkill(), c.bCasts);
        }
        EXPECT_EQ(Thing(lUID), nullptr);
        // Further ticks show that nothing in the world still calls on the deleted hero or monster.
        Ticks(2);
        // Both switches go back, or the next case to use this skill would start with the wrong
        // behaviour.
        pSkill->m_bDestroysCaster = false;
        pSkill->m_bCasts = true;
    }
}

TEST_F(SkillPartTest, TheHeroTriesItsActiveSkillsInOrderBeforeItsBasicAttack)
{
    test::TestCreature* pHero = Make(ThingKind::Actor);
    ASSERT_NE(pHero, nullptr);
    CSkillPartActor* pPart = Hero(pHero);
    ASSERT_EQ(pPart->GetBasicSlot().pSkill, SkillOf(BASIC));
    SkillOf(ACTIVE)->m_bCasts = false;  // never finds a target
    ASSERT_TRUE(pPart->AddSkillByKey(Key(ACTIVE)));
    ASSERT_TRUE(pPart->AddSkillByKey(Key(ACTIVE2)));
    EXPECT_FALSE(pPart->AddSkill(nullptr));
    EXPECT_FALSE(pPart->AddSkillByKey(Key(99)));
    Ticks(1);
    // ACTIVE2 cast at 100 and is busy for 1000 (± 100), then cooling for 3000 (± 100).
    Ticks(30);
    // A failed try is logged as well, so the list shows the order of trying and not only the
    // successful casts.
    const std::vector<int32_t> vecKeys = CastKeys();
    ASSERT_GE(vecKeys.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(vecKeys.begin(), vecKeys.begin() + 3),
              (std::vector<int32_t>{Key(ACTIVE), Key(ACTIVE2), Key(ACTIVE)}))
        << "the failed skill is tried first each time";
    // When the hero is free again ACTIVE fails once more and ACTIVE2 is still cooling, which
    // leaves the basic attack.
    EXPECT_EQ(vecKeys[3], Key(BASIC));
    EXPECT_TRUE(pPart->HasSkill(ACTIVE2));
    EXPECT_FALSE(pPart->HasSkill(BASIC)) << "the basic attack is not an added skill";
    // The list keeps the order of adding and holds the skill that never managed to cast as well.
    EXPECT_EQ(pPart->GetSkills(), (std::vector<CSkill*>{SkillOf(ACTIVE), SkillOf(ACTIVE2)}));
}

TEST_F(SkillPartTest, TheHerosBusyAndColdTimesAreSpreadByATickEitherWay)
{
    // Collect what came up over all the seeds, to prove at the end that each step of the spread
    // really occurs.
    std::set<int32_t> busySeen, coldSeen, startSeen;
    std::set<std::pair<int32_t, int32_t>> pairsSeen;
    for (uint32_t uSeed = 1; uSeed <= 24; ++uSeed) {
        SCOPED_TRACE(uSeed);
        test::TestCreature* pHero = Make(ThingKind::Actor);
        ASSERT_NE(pHero, nullptr);
        CSkillPartActor* pPart = Hero(pHero);
        // Read before any tick, so this is the wait a new hero draws when it is made.
        startSeen.insert(pPart->GetBusyUntil());
        ASSERT_TRUE(pPart->AddSkillByKey(Key(ACTIVE)));
        // Seeding, drawing twice and seeding again foretells the tick's own draws: the first goes
        // to the busy time, the second to the cooldown. A further draw in the hero's cast, or a
        // swapped order, would break this test.
        m_random.Reseed(uSeed);
        const int32_t r1 = Fun_RandomRange(-1, 1);
        const int32_t r2 = Fun_RandomRange(-1, 1);
        m_random.Reseed(uSeed);
        Ticks(1);  // at 100 the hero is never busy any more
        ASSERT_EQ(CastKeys(), std::vector<int32_t>{Key(ACTIVE)});
        // With r1 = -1 the hero is busy until 1000, with 0 until 1100 and with 1 until 1200. The
        // cooldown below spreads the same way round 3100.
        EXPECT_EQ(pPart->GetBusyUntil(), 100 + 1000 + 100 * r1);
        EXPECT_EQ(pPart->GetActiveSlots()[0].lReadyTime, 100 + 3000 + 100 * r2);
        busySeen.insert(r1);
        coldSeen.insert(r2);
        pairsSeen.insert({r1, r2});
        g_Casts.clear();
        IMapThing::Destroy(pHero);
    }
    EXPECT_EQ(startSeen, (std::set<int32_t>{0, 100})) << "a fresh hero waits 0 or 100";
    EXPECT_EQ(busySeen, (std::set<int32_t>{-1, 0, 1}));
    EXPECT_EQ(coldSeen, (std::set<int32_t>{-1, 0, 1}));
    // One draw used for both would give just three pairs, (-1, -1), (0, 0) and (1, 1). A fourth
    // pair proves two draws.
    EXPECT_GT(pairsSeen.size(), 3u) << "the two spreads are drawn apart";
}

TEST_F(SkillPartTest, ASpecialSkillTakesTheBasicAttacksPlaceAndNeverGivesItBack)
{
    test::TestCreature* pHero = Make(ThingKind::Actor);
    ASSERT_NE(pHero, nullptr);
    CSkillPartActor* pPart = Hero(pHero);
    Ticks(1);
    // The basic attack works before the special skill is added, so its silence afterwards is the
    // special skill's doing.
    EXPECT_EQ(CastKeys(), std::vector<int32_t>{Key(BASIC)});
    EXPECT_FALSE(pPart->HasSpecialSkill());
    ASSERT_TRUE(pPart->AddSkillByKey(Key(SPECIAL)));
    EXPECT_TRUE(pPart->HasSpecialSkill());
    g_Casts.clear();
    // ColdTime 3000 ± 100: within 7 s it casts two or three times and nothing else.
    Ticks(70);
    const std::vector<int32_t> vecKeys = CastKeys();
    EXPECT_GE(vecKeys.size(), 2u);
    EXPECT_LE(vecKeys.size(), 3u);
    // Every entry is the special skill, so the basic attack doesn't fill in even while the special
    // one is cooling.
    EXPECT_EQ(vecKeys, std::vector<int32_t>(vecKeys.size(), Key(SPECIAL)));

    // A second one replaces it in the list, and waits out the first one's cooldown.
    const int32_t lReady = pPart->GetSpecialSlot().lReadyTime;
    ASSERT_TRUE(pPart->AddSkillByKey(Key(SPECIAL2)));
    EXPECT_EQ(pPart->GetSpecialSlot().pSkill, SkillOf(SPECIAL2));
    // The slot's ready time survives the change of skill, so swapping special skills can't be used
    // to skip a cooldown.
    EXPECT_EQ(pPart->GetSpecialSlot().lReadyTime, lReady);
    EXPECT_EQ(pPart->GetSkills(), std::vector<CSkill*>{SkillOf(SPECIAL2)});
    EXPECT_FALSE(pPart->HasSkill(SPECIAL));
}

TEST_F(SkillPartTest, APassiveHandsEachSlotTheFirstTenRecordsThatNameItsSkill)
{
    struct Case {
        const char* szWhat;
        int nMatching;
        int nOther;  // records naming another skill, put in between
        int32_t lExpected;
    };
    // The second row has one matching record more than a slot takes: the eleventh is left out.
    const Case cases[] = {
        {"three", 3, 2, 3},
        {"eleven", 11, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Casts.clear();
        std::vector<int32_t> vecKeys, vecObjKeys;
        std::vector<CSkillEnhance*> vecExpected;
        for (int i = 0; i < c.nMatching + c.nOther; ++i) {
            // Mixes the two sorts while others remain, then adds only matching ones. With 3 and 2
            // the order is other, match, other, match, match; with 11 and 1 only the first is
            // another skill's.
            const bool bMatch = i % 2 == 1 || i >= 2 * c.nOther;
            const int32_t lKey = Enhance(false, bMatch ? std::vector<int32_t>{BASIC, ACTIVE} : std::vector<int32_t>{ACTIVE2});
            vecKeys.push_back(lKey);
            // Stops at ten, so the expected list is the first ten in the passive's order and not
            // just any ten.
            if (bMatch && vecExpected.size() < 10)
                vecExpected.push_back(m_mgr.GetSkillAddEff(lKey));
        }
        vecObjKeys.push_back(Enhance(true, {ACTIVE}));
        // Names a skill the hero doesn't have, so no slot may receive it.
        vecObjKeys.push_back(Enhance(true, {SPECIAL}));
        SkillOf(PASSIVE)->SetParamVec(SkillList::SkillAddEffList, vecKeys);
        SkillOf(PASSIVE)->SetParamVec(SkillList::SkillObjAddEffList, vecObjKeys);

        test::TestCreature* pHero = Make(ThingKind::Actor);
        ASSERT_NE(pHero, nullptr);
        CSkillPartActor* pPart = Hero(pHero);
        ASSERT_TRUE(pPart->AddSkillByKey(Key(ACTIVE)));
        // Zero before the passive comes, so the counts below can only be its work.
        EXPECT_EQ(pPart->GetActiveSlots()[0].lEnhanceCount, 0);
        // Added after the active skill, it still reaches its slot, and the basic attack's.
        ASSERT_TRUE(pPart->AddSkillByKey(Key(PASSIVE)));
        for (const SActHitData* pSlot : {&pPart->GetActiveSlots()[0], &pPart->GetBasicSlot()}) {
            // Has to hold before the range below is built from this count.
            ASSERT_EQ(pSlot->lEnhanceCount, c.lExpected);
            EXPECT_EQ(std::vector<CSkillEnhance*>(pSlot->pEnhance, pSlot->pEnhance + c.lExpected), vecExpected);
        }
        EXPECT_EQ(pPart->GetActiveSlots()[0].lObjEnhanceCount, 1);
        EXPECT_EQ(pPart->GetActiveSlots()[0].pObjEnhance[0], m_mgr.GetSkillObjAddEff(vecObjKeys[0]));
        EXPECT_EQ(pPart->GetBasicSlot().lObjEnhanceCount, 0);
        // An active skill added later gets its records at once; the cast carries them.
        ASSERT_TRUE(pPart->AddSkillByKey(Key(ACTIVE2)));
        // The records skipped by the other slots belong to this one: two in the first case, one in
        // the second.
        EXPECT_EQ(pPart->GetActiveSlots()[1].lEnhanceCount, c.nOther);
        Ticks(1);
        ASSERT_FALSE(g_Casts.empty());
        EXPECT_EQ(g_Casts[0].lKey, Key(ACTIVE));
        EXPECT_EQ(g_Casts[0].lEnhanceCount, c.lExpected);
        EXPECT_EQ(g_Casts[0].lObjEnhanceCount, 1);
        IMapThing::Destroy(pHero);
    }
}

TEST_F(SkillPartTest, APassivesEffectsWorkOnTheHeroUntilItsSkillPartGoes)
{
    ASSERT_TRUE(LoadStatusSamples());
    constexpr int32_t HASTE = 1002;  // attack speed +300 per mille
    // The second id has no effect behind it and must be passed over without stopping the first.
    SkillOf(PASSIVE)->SetParamVec(SkillList::EffectList, {HASTE, 424242});
    test::TestCreature* pHero = Make(ThingKind::Actor);
    ASSERT_NE(pHero, nullptr);
    CSkillPartActor* pPart = Hero(pHero);
    ASSERT_TRUE(pPart->AddSkillByKey(Key(PASSIVE)));
    ASSERT_EQ(pPart->GetEffects().size(), 1u) << "an id without an effect adds nothing";
    // 1000 plus 300 per mille of it makes 1300.
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::AttackSpeed), 1300);
    const int32_t lClock = pPart->GetClock();
    Ticks(1);
    EXPECT_EQ(pPart->GetClock() - lClock, 130) << "the hasted clock";
    // Takes the part away, and its effects with it. pPart must not be used after this line.
    pHero->SetPart(CrtPartType::Skill, nullptr);
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::AttackSpeed), 1000);
}

}  // namespace
