// Skills in the headless world: who a level may pick, the cast that asks the caster's view to
// attack, the fire that adds self statuses, summons and spawns the object carrying the hit,
// and the player's cast.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/BasicMgr.h"
#include "engine/Canvas.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/SkillKit.h"
#include "ui/ImageLoader.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"

namespace {

using skill_test::g_ObjStart;
using skill_test::g_Trace;
using skill_test::ObjStart;
using skill_test::SkillTest;

// Most casts in these tests start from this tile. A monster at (97, 95) stands one column on in
// the same row, which is the single tile the melee defaults reach.
constexpr POINT HERO_TILE{96, 95};

// Both creatures outlive the loop, so each case sets the target's move state and HP again before
// asking. The skill itself is new in each case and carries nothing over from the one before.
TEST_F(SkillTest, AValidTargetPassesTheCampThenTheFlyingModeThenTheHPRuleOfItsSide)
{
    struct Case {
        const char* szWhat;
        // Relation 0 takes enemies, 1 takes friends and 2 is the any-side value. Fly 0 wants a
        // stander, 1 a flyer, 2 does not care. An HP limit of 0 is no limit, a positive one asks
        // for strictly more percent and a negative one for strictly less: 50 turns down 50 and
        // takes 51, while -80 turns down 80 and takes 79. A limit of 100 can therefore not be met
        // at full HP.
        int32_t lRelation, lFly, lHPEnemy, lHPFriend;
        bool bFriend;  // the target is on the caster's side
        // Move state 2 is in the air and 0 is on the ground. The HP is a percentage, to be held
        // against the limits above.
        int32_t lMove, lHP;
        bool bUse;
        bool bValid;
    };
    const Case cases[] = {
        {"an enemy for an enemy skill", 0, 2, 0, 0, false, 0, 100, true, true},
        {"a friend for an enemy skill", 0, 2, 0, 0, true, 0, 100, true, false},
        {"a friend for a friend skill", 1, 2, 0, 0, true, 0, 100, true, true},
        {"an enemy for a friend skill", 1, 2, 0, 0, false, 0, 100, true, false},
        {"any side", 2, 2, 0, 0, false, 0, 100, true, true},
        {"standing only, a flyer", 0, 0, 0, 0, false, 2, 100, true, false},
        {"standing only, a stander", 0, 0, 0, 0, false, 0, 100, true, true},
        {"flying only, a flyer", 0, 1, 0, 0, false, 2, 100, true, true},
        {"flying only, a stander", 0, 1, 0, 0, false, 0, 100, true, false},
        {"an enemy above 50 % at 50", 0, 2, 50, 0, false, 0, 50, true, false},
        {"an enemy above 50 % at 51", 0, 2, 50, 0, false, 0, 51, true, true},
        {"a friend below 80 % at 80", 1, 2, 0, -80, true, 0, 80, true, false},
        {"a friend below 80 % at 79", 1, 2, 0, -80, true, 0, 79, true, true},
        {"a friend above 100 % never", 1, 2, 0, 100, true, 0, 100, true, false},
        {"the friends' rule spares enemies", 0, 2, 0, 100, false, 0, 100, true, true},
        {"the hit's rules without the use flag", 1, 2, 0, 0, true, 0, 100, false, true},
    };
    // The caster's camp is given as 2 in the check below, which makes the monster the enemy and
    // the hero the friend.
    test::TestCreature* pMonster = Crt(ThingKind::Monster, POINT{90, 95});
    test::TestCreature* pHero = Crt(ThingKind::Actor, POINT{90, 97});
    ASSERT_TRUE(pMonster && pHero);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CSkillActive s;
        // The other set's camp would give the opposite answer, so a case reads the set it names.
        s.SetParam(c.bUse ? SkillParam::ObjCampUse : SkillParam::ObjCampAttack, c.lRelation);
        s.SetParam(c.bUse ? SkillParam::AttFlyUse : SkillParam::AttFlyAttack, c.lFly);
        // The unused set is given the side the target is not on: 0 for a friend, 1 for an enemy.
        // It would refuse the target, so a case expected to pass fails as soon as the check reads
        // the wrong set.
        s.SetParam(c.bUse ? SkillParam::ObjCampAttack : SkillParam::ObjCampUse, c.bFriend ? 0 : 1);
        s.SetParam(SkillParam::NeedTargerHPEnemy, c.lHPEnemy);
        s.SetParam(SkillParam::NeedTargerHPFriend, c.lHPFriend);
        test::TestCreature* pTarget = c.bFriend ? pHero : pMonster;
        pTarget->SetRawProp(CrtProp::MoveState, c.lMove);
        SetHP(pTarget, c.lHP);
        EXPECT_EQ(s.IsValidTarget(2, pTarget, nullptr, c.bUse), c.bValid);
    }
}

TEST_F(SkillTest, ASelfTargetedLevelPicksItsCasterOnlyWhileItsHPRuleHolds)
{
    test::TestCreature* pHero = Crt(ThingKind::Actor, HERO_TILE);
    ASSERT_NE(Crt(ThingKind::Monster, POINT{96, 95}), nullptr);  // on the caster's own tile
    ASSERT_NE(pHero, nullptr);
    CSkillActive s;
    // A maximum range of -1 makes the level aim at its own caster. The search then returns the
    // caster or nothing, and does not fall back to the monster that shares the tile.
    s.SetParam(SkillParam::GunShotMax, -1);
    // A negative limit means strictly below, as with the target rules: 49 percent passes, while 50
    // and 90 do not.
    s.SetParam(SkillParam::NeedSelfHP, -50);
    s.SetParam(SkillParam::AttackDir, 5);  // the own column, which the self rule goes before
    ASSERT_TRUE(s.Init());
    struct Case {
        int32_t lHP;
        bool bSelf;
    };
    for (const Case& c : {Case{49, true}, Case{50, false}, Case{90, false}}) {
        SCOPED_TRACE(c.lHP);
        SetHP(pHero, c.lHP);
        EXPECT_EQ(s.FindCastTarget(2, pHero, nullptr), c.bSelf ? pHero : nullptr);
    }
}

// The base range is 1 and the passive adds 5, so the read value is 6. The attack tiles were built
// by Init from the level's own values and stay at one, and the search goes by them: two columns
// away is out of reach even with the slot passed in, one column away is found.
TEST_F(SkillTest, AnEnhancedRangeChangesTheReadValueButNotTheTilesOrTheCastRange)
{
    test::TestCreature* pHero = Crt(ThingKind::Actor, HERO_TILE);
    test::TestCreature* pFar = Crt(ThingKind::Monster, POINT{98, 95});
    ASSERT_TRUE(pHero && pFar);
    CSkillActive s;
    MeleeDefaults(s);
    ASSERT_TRUE(s.Init());
    CSkillEnhance wider(SKILL_CG_KINDS);
    wider.SetChangeType(ENHANCE_ADD);
    // Passives are keyed by change kind and not by parameter, so the table turns the range
    // parameter into its kind first.
    wider.SetKindValue(ST_SkillChangeType_Table[SkillParam::GunShotMax], {5});
    SActHitData slot{};
    slot.pSkill = &s;
    slot.lEnhanceCount = 1;
    // The slot points at a passive on the stack, which has to outlive the calls that read through
    // the slot.
    slot.pEnhance[0] = &wider;
    EXPECT_EQ(s.GetParam(SkillParam::GunShotMax, &slot), 6);
    EXPECT_EQ(s.GetAttTiles().size(), 1u);
    EXPECT_EQ(s.FindCastTarget(2, pHero, &slot), nullptr);
    test::TestCreature* pNear = Crt(ThingKind::Monster, POINT{97, 95});
    EXPECT_EQ(s.FindCastTarget(2, pHero, &slot), pNear);
}

// Each case breaks one condition and leaves the others fulfilled, with an enemy standing in reach.
// A refusal must come before the side effects: no attack started in the view, no sound played, no
// object spawned.
TEST_F(SkillTest, ACastIsRefusedByMoveStateAISkillTargetOrAct_AndChangesNothingThen)
{
    struct Case {
        const char* szWhat;
        // Fly attack 0 needs a caster on the ground and 1 a caster in the air, so the first two
        // cases pair each value with the wrong move state.
        int32_t lFlyAtt, lMove;
        int32_t lAISkill;
        int nAIPart;  // 0 none, 1 accepting, 2 refusing
        int32_t lCampUse;
        bool bRefuseAct;
    };
    const Case cases[] = {
        {"a standing skill in the air", 0, 2, 0, 0, 0, false},
        {"a flying skill on the ground", 1, 0, 0, 0, 0, false},
        {"an AI skill the part refuses", 0, 0, 7, 2, 0, false},
        {"an AI skill without an AI part", 0, 0, 7, 0, 0, false},
        {"no friend in range", 0, 0, 0, 0, 1, false},
        {"the act refused", 0, 0, 0, 0, 0, true},
    };
    test::TestCreature* pHero = Crt(ThingKind::Actor, HERO_TILE);
    ASSERT_NE(Crt(ThingKind::Monster, POINT{97, 95}), nullptr);
    ASSERT_NE(pHero, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Trace = {};
        Fun_ClearPlayedSound();
        CSkillActive s;
        MeleeDefaults(s);
        s.SetParam(SkillParam::FlyAtt, c.lFlyAtt);
        s.SetParam(SkillParam::AISkill, c.lAISkill);
        s.SetParam(SkillParam::ObjCampUse, c.lCampUse);
        ASSERT_TRUE(s.Init());
        pHero->SetRawProp(CrtProp::MoveState, c.lMove);
        // The hero is shared by the cases, so its AI part is replaced each time, or taken off with
        // null. Otherwise the case without a part would still meet the refusing one from the case
        // before it.
        pHero->SetPart(CrtPartType::AI, c.nAIPart ? new skill_test::RecAIPart(c.nAIPart == 1) : nullptr);
        // Only the last case subscribes the refuser to the hero's query event. The earlier ones
        // have to fail on the skill's own checks.
        skill_test::Refuser refuser;
        if (c.bRefuseAct)
            g_pEventServer->SubQueryEvent(EventIdOf(EventClass::Hero), 0, &refuser, nullptr, 0);
        // The view's count runs on over the cases, so it is compared with its value just before
        // the cast and not with zero.
        const int nStarts = pHero->GetTestView()->m_nStarts;
        EXPECT_FALSE(s.Cast(pHero, nullptr));
        EXPECT_EQ(pHero->GetTestView()->m_nStarts, nStarts);
        EXPECT_TRUE(g_Trace.sounds.empty());
        EXPECT_EQ(g_Trace.nObjStarts, 0);
    }
}

// Cast plays the sound and starts the view's attack, and puts into the view's parameters all that
// the hit frame needs later: the level, a copy of the slot, both UIDs, both tiles, the camp and
// the direction. No object exists yet at that point; Fire makes it from this record.
TEST_F(SkillTest, ACastPlaysItsSoundAndTheCasterViewAttacksWithTheWholeRecord)
{
    struct Case {
        const char* szWhat;
        // This picks the point stored as the target tile. The monster is at (97, 97) and the
        // caster in row 95, so 0 gives (97, 95) and 1 gives (97, 97). The target UID is the
        // monster's in both cases.
        int32_t lAttLocType;
        POINT ptPoint;
    };
    const Case cases[] = {
        {"the target's column on the caster's row", 0, POINT{97, 95}},
        {"the target's tile", 1, POINT{97, 97}},
    };
    test::TestCreature* pHero = Crt(ThingKind::Actor, HERO_TILE);
    test::TestCreature* pMonster = Crt(ThingKind::Monster, POINT{97, 97});
    ASSERT_TRUE(pHero && pMonster);
    pHero->SetPart(CrtPartType::AI, new skill_test::RecAIPart(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Trace = {};
        Fun_ClearPlayedSound();
        CSkillActive s;
        MeleeDefaults(s);
        // The melee defaults reach one tile in the caster's own row. The monster stands two rows
        // off, so without this width the search would find nobody and the cast would be refused.
        s.SetParam(SkillParam::GunShotWidth, 1);
        s.SetParam(SkillParam::AttLocType, c.lAttLocType);
        s.SetParam(SkillParam::AISkill, 4);
        ASSERT_TRUE(s.Init());
        SActHitData slot{};
        slot.pSkill = &s;
        // The value 77 is there to be recognised: finding it in the record's HitData shows that
        // the slot's contents went along and not just its skill pointer.
        slot.lReadyTime = 77;
        const int nStarts = pHero->GetTestView()->m_nStarts;
        ASSERT_TRUE(s.Cast(pHero, &slot));
        EXPECT_EQ(g_Trace.canUse, std::vector<int32_t>{4});
        EXPECT_EQ(g_Trace.sounds, std::vector<int32_t>{2001});
        EXPECT_EQ(g_Trace.nObjStarts, 0);  // nothing spawns before the hit frame
        ASSERT_EQ(pHero->GetTestView()->m_nStarts, nStarts + 1);
        const SActAttackData& rec = pHero->GetTestView()->m_LastParam.AttackData;
        EXPECT_EQ(rec.pSkill, &s);
        EXPECT_EQ(rec.HitData.lReadyTime, 77);
        EXPECT_EQ(rec.lCasterUID, pHero->GetUID());
        EXPECT_EQ(rec.lTargetUID, pMonster->GetUID());
        EXPECT_EQ(rec.ptCasterTile.x, HERO_TILE.x);
        EXPECT_EQ(rec.ptCasterTile.y, HERO_TILE.y);
        EXPECT_EQ(rec.ptTargetTile.x, c.ptPoint.x);
        EXPECT_EQ(rec.ptTargetTile.y, c.ptPoint.y);
        EXPECT_EQ(rec.lCasterCamp, 2);
        EXPECT_EQ(rec.lAttackDir, 1);
    }
}

// A base damage of -1 marks a level that deals none, so the attack must not be added to it. From 0
// upwards the caster's attack of 50 is added: 0 gives 50 and 10 gives 60. Without a caster the
// base stays as it is, the attacker UID is 0 and the camp keeps the fresh record's 2, where the
// monster would have put 1.
TEST_F(SkillTest, FillHitRecordTakesTheCasterAttackOnlyForDamageOfZeroOrMore)
{
    test::TestCreature* pMonster = Crt(ThingKind::Monster, POINT{90, 95});
    ASSERT_NE(pMonster, nullptr);
    pMonster->SetRawProp(CrtProp::Attack, 50);
    struct Case {
        const char* szWhat;
        int32_t lDam;
        bool bCaster;
        int64_t llDamage;
    };
    const Case cases[] = {
        {"no damage stays none", -1, true, -1},
        {"zero takes the attack", 0, true, 50},
        {"a base adds the attack", 10, true, 60},
        {"without a caster", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CSkillActive s;
        s.SetParam(SkillParam::Dam, c.lDam);
        s.SetParam(SkillParam::DamCoeffient, 1500);
        s.SetParam(SkillParam::DamToCureCoeffient, 200);
        s.SetParam(SkillParam::Cure, 40);
        s.SetParam(SkillParam::CureCoeffient, 900);
        s.SetParam(SkillParam::BeHitSound, 2005);
        // Twelve ids are given and the record has room for ten, so the last one kept is the tenth,
        // at index 9.
        s.SetParamVec(SkillList::StatusIDBad, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        s.SetParamVec(SkillList::StatusIDHelp, {7001});
        CSkillHitRecord rec;
        s.FillHitRecord(c.bCaster ? pMonster : nullptr, rec, nullptr);
        EXPECT_EQ(rec.m_llDamage, c.llDamage);
        EXPECT_EQ(rec.m_lAttackerUID, c.bCaster ? pMonster->GetUID() : 0);
        EXPECT_EQ(rec.m_lCamp, c.bCaster ? 1 : 2);
        EXPECT_EQ(rec.m_lDamCoeffient, 1500);
        EXPECT_EQ(rec.m_lDamToCure, 200);
        EXPECT_EQ(rec.m_llCure, 40);
        EXPECT_EQ(rec.m_lCureCoeffient, 900);
        EXPECT_EQ(rec.m_lBeHitSound, 2005);
        EXPECT_EQ(rec.m_lBadStatusNum, 10);
        EXPECT_EQ(rec.m_BadStatus[9], 10);
        EXPECT_EQ(rec.m_lHitMagic, 0);  // the list stops before the magic id
        EXPECT_EQ(rec.m_lHelpStatusNum, 1);
        EXPECT_EQ(rec.m_HelpStatus[0], 7001);
    }
}

// Passives work only through the slot that is passed in and leave the level itself unchanged. The
// second fill, with a null slot, still gives damage 100 and one status.
TEST_F(SkillTest, TheHitReadsThroughTheCasterSlot_PassivesChangeDamageAndAddStatuses)
{
    CSkillActive s;
    s.SetParam(SkillParam::Dam, 100);
    s.SetParamVec(SkillList::StatusIDBad, {1001});
    CSkillEnhance harder(SKILL_CG_KINDS);
    harder.SetChangeType(ENHANCE_ADD);
    // With this type the value is a share in thousandths of the base and not a flat amount: 100
    // plus 100 * 200 / 1000 is 120. A flat addition would have given 300.
    harder.SetChangeProType(1);
    harder.SetKindValue(ST_SkillChangeType_Table[SkillParam::Dam], {200});
    CSkillEnhance slower(SKILL_CG_KINDS);
    slower.SetChangeType(ENHANCE_ADD);
    // For a list parameter, adding means appending. The level's own 1001 stays first and 16001
    // follows at index 1.
    slower.SetKindValue(ST_SkillVecChangeType_Table[SkillList::StatusIDBad], {16001});
    SActHitData slot{};
    slot.pSkill = &s;
    slot.lEnhanceCount = 2;
    slot.pEnhance[0] = &harder;
    slot.pEnhance[1] = &slower;
    CSkillHitRecord rec;
    s.FillHitRecord(nullptr, rec, &slot);
    EXPECT_EQ(rec.m_llDamage, 120);
    ASSERT_EQ(rec.m_lBadStatusNum, 2);
    EXPECT_EQ(rec.m_BadStatus[1], 16001);
    CSkillHitRecord plain;
    s.FillHitRecord(nullptr, plain, nullptr);
    EXPECT_EQ(plain.m_llDamage, 100);
    EXPECT_EQ(plain.m_lBadStatusNum, 1);
}

TEST_F(SkillTest, AnObjectHitsWhatTheHitRulesAllowOnATile_InTheMapOrder)
{
    const POINT ptTile{93, 95};
    test::TestCreature* pFirst = Crt(ThingKind::Monster, ptTile);
    test::TestCreature* pFriend = Crt(ThingKind::Actor, ptTile);
    test::TestCreature* pSecond = Crt(ThingKind::Monster, ptTile);
    ASSERT_TRUE(pFirst && pFriend && pSecond);
    CSkillActive s;
    // The two sets disagree on purpose of the check: the cast's rule wants friends and the hit's
    // rule wants enemies. If the cast's rule were read, the list would hold the hero alone.
    s.SetParam(SkillParam::ObjCampUse, 1);  // the cast's rules play no part
    s.SetParam(SkillParam::ObjCampAttack, 0);
    s.SetParam(SkillParam::AttFlyAttack, 2);
    const CTargetList targets = s.CollectTargets(2, ptTile, nullptr);
    const std::vector<ICreature*> hit(targets.begin(), targets.end());
    // The index is the walk's position on the tile. It has to start at 0 and be carried from call
    // to call until null ends the walk.
    int32_t lIndex = 0;
    std::vector<ICreature*> mapOrder;
    while (ICreature* pCrt = Fun_GetNextCreatureAtTile(ptTile, lIndex))
        if (pCrt != pFriend)
            mapOrder.push_back(pCrt);
    // The expected order is read from the map and not assumed to be the order of creation. The
    // size check that follows makes sure that two empty lists do not count as a match.
    EXPECT_EQ(hit, mapOrder);
    EXPECT_EQ(hit.size(), 2u);
}

// Fixture for the hit frame: a hero with attack 5 and a ready melee level whose base damage is 10.
// The tests build the record a view would hand back and pass it straight to Fire, with no cast
// before it.
class SkillFireTest : public SkillTest {
protected:
    void SetUp() override
    {
        SkillTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function. Without this check
        // the code below would go on in a world that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pHero = Crt(ThingKind::Actor, HERO_TILE);
        ASSERT_NE(m_pHero, nullptr);
        m_pHero->SetRawProp(CrtProp::Attack, 5);
        MeleeDefaults(m_Skill);
        ASSERT_TRUE(m_Skill.Init());
    }
    // What the caster's view hands back at the hit frame.
    SActAttackData Record(int32_t lCasterUID)
    {
        SActAttackData rec{};
        rec.pSkill = &m_Skill;
        rec.HitData.pSkill = &m_Skill;
        rec.lCasterUID = lCasterUID;
        // This UID and the tile (1, 2) differ from what a new search would find, so a test can
        // tell a kept target from a replaced one.
        rec.lTargetUID = 12345;
        rec.ptCasterTile = HERO_TILE;
        rec.ptTargetTile = POINT{1, 2};
        rec.lCasterCamp = 2;
        rec.lAttackDir = 1;
        return rec;
    }

    test::TestCreature* m_pHero = nullptr;
    CSkillActive m_Skill;
};

// Fire searches again at the hit frame and writes what it finds into the caller's record, UID and
// tile both. Finding nobody is no failure: the old target stays and the object still starts.
TEST_F(SkillFireTest, FireRetargetsInRangeOrKeepsTheCastTarget_AndStartsTheObjectWithTheFilledHit)
{
    SActAttackData rec = Record(m_pHero->GetUID());
    ASSERT_TRUE(m_Skill.Fire(&rec));
    EXPECT_EQ(rec.lTargetUID, 12345);  // nobody in range
    EXPECT_EQ(g_Trace.attack.lTargetUID, 12345);

    test::TestCreature* pMonster = Crt(ThingKind::Monster, POINT{97, 95});
    ASSERT_NE(pMonster, nullptr);
    // The first Fire started an object too, so the trace is cleared to count the second one alone.
    g_Trace = {};
    ASSERT_TRUE(m_Skill.Fire(&rec));
    EXPECT_EQ(rec.lTargetUID, pMonster->GetUID());
    EXPECT_EQ(rec.ptTargetTile.x, 97);
    EXPECT_EQ(rec.ptTargetTile.y, 95);
    ASSERT_EQ(g_Trace.nObjStarts, 1);
    EXPECT_FALSE(g_Trace.bMapStart);
    EXPECT_EQ(g_Trace.attack.lTargetUID, pMonster->GetUID());
    EXPECT_EQ(g_Trace.attack.HitData.pSkill, &m_Skill);
    EXPECT_EQ(g_Trace.hit.m_lAttackerUID, m_pHero->GetUID());
    EXPECT_EQ(g_Trace.hit.m_lCamp, 2);
    // The base of 10 plus the hero's attack of 5.
    EXPECT_EQ(g_Trace.hit.m_llDamage, 15);
    EXPECT_EQ(g_Trace.nObjDeleted, 0);  // it lives on its own now
}

// A caster without a status part is passed over quietly and Fire still succeeds. The trace is not
// cleared between the two calls, so exactly two entries, in list order, also confirm that the
// first call asked for nothing.
TEST_F(SkillFireTest, FireAddsTheSelfStatusesThroughTheStatusPartOnly)
{
    m_Skill.SetParamVec(SkillList::SelfStatusID, {10001, 6001});
    SActAttackData rec = Record(m_pHero->GetUID());
    ASSERT_TRUE(m_Skill.Fire(&rec));  // no status part: nothing asked
    EXPECT_TRUE(g_Trace.statuses.empty());

    m_pHero->SetPart(CrtPartType::Status, new skill_test::RecStatusPart(m_pHero));
    ASSERT_TRUE(m_Skill.Fire(&rec));
    ASSERT_EQ(g_Trace.statuses.size(), 2u);
    EXPECT_EQ(g_Trace.statuses[0].lUID, m_pHero->GetUID());
    EXPECT_EQ(g_Trace.statuses[0].lStatus, 10001);
    EXPECT_EQ(g_Trace.statuses[0].lTime, 0);
    EXPECT_EQ(g_Trace.statuses[1].lStatus, 6001);
}

// Who deletes the object depends on how its start ends. After a refused start Fire deletes it and
// returns false. If it deletes itself inside its start, Fire returns true and must not touch it
// again, so the count is 1 and not 2. Object id 0 means there is nothing to spawn and succeeds,
// while an id with no record or no class fails.
TEST_F(SkillFireTest, WhatTheObjectAndTheFactoryMakeOfTheSpawn)
{
    struct Case {
        const char* szWhat;
        int32_t lObjID;
        ObjStart eStart;
        bool bResult;
        int nStarts, nDeleted;
    };
    const Case cases[] = {
        {"started", skill_test::OBJ_ID, ObjStart::Ok, true, 1, 0},
        {"a refused start deletes it", skill_test::OBJ_ID, ObjStart::Fail, false, 1, 1},
        {"done and gone inside its start", skill_test::OBJ_ID, ObjStart::DeleteSelf, true, 1, 1},
        {"a Type without a class", skill_test::OBJ_ID_TYPE3, ObjStart::Ok, false, 0, 0},
        {"an id without a record", 777, ObjStart::Ok, false, 0, 0},
        {"no object", 0, ObjStart::Ok, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Trace = {};
        g_ObjStart = c.eStart;
        m_Skill.SetParam(SkillParam::SkillObjID, c.lObjID);
        SActAttackData rec = Record(m_pHero->GetUID());
        EXPECT_EQ(m_Skill.Fire(&rec), c.bResult);
        EXPECT_EQ(g_Trace.nObjStarts, c.nStarts);
        EXPECT_EQ(g_Trace.nObjDeleted, c.nDeleted);
    }
}

// With an AI skill set, Fire passes it to the caster's AI part and returns the answer. Self
// statuses and the spawn are left out, even when the part refuses; the level's object id and
// status list are set here to show it.
TEST_F(SkillFireTest, AnAISkillIsUsedInsteadOfAnyObject_AndNeedsItsCaster)
{
    struct Case {
        const char* szWhat;
        bool bCaster;
        int nAIPart;  // 0 none, 1 accepting, 2 refusing
        bool bResult;
    };
    const Case cases[] = {
        {"the part uses it", true, 1, true},
        {"the part refuses it", true, 2, false},
        {"no AI part", true, 0, false},
        {"the caster is gone", false, 1, false},
    };
    m_Skill.SetParam(SkillParam::AISkill, 9);
    m_Skill.SetParamVec(SkillList::SelfStatusID, {10001});
    m_pHero->SetPart(CrtPartType::Status, new skill_test::RecStatusPart(m_pHero));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        g_Trace = {};
        m_pHero->SetPart(CrtPartType::AI, c.nAIPart ? new skill_test::RecAIPart(c.nAIPart == 1) : nullptr);
        // The UID 99999 names no creature. The hero still has an accepting part in that case, but
        // the lookup finds no caster, so the part is not asked.
        SActAttackData rec = Record(c.bCaster ? m_pHero->GetUID() : 99999);
        EXPECT_EQ(m_Skill.Fire(&rec), c.bResult);
        EXPECT_EQ(g_Trace.used, (c.bCaster && c.nAIPart) ? std::vector<int32_t>{9} : std::vector<int32_t>{});
        EXPECT_EQ(g_Trace.nObjStarts, 0);
        EXPECT_TRUE(g_Trace.statuses.empty());
    }
}

// The caster may be gone between the cast and the hit frame. Self statuses and summons have nobody
// to work from, yet neither stops the spawn. The hit deals the base 10 with no attack added, while
// the attack record still carries the old UID.
TEST_F(SkillFireTest, AGoneCasterStillSpawnsAHitThatNamesNoAttacker)
{
    m_Skill.SetParamVec(SkillList::SelfStatusID, {10001});
    m_Skill.SetParamVec(SkillList::SummonMst, {101});
    SActAttackData rec = Record(99999);
    ASSERT_TRUE(m_Skill.Fire(&rec));
    ASSERT_EQ(g_Trace.nObjStarts, 1);
    EXPECT_EQ(g_Trace.hit.m_lAttackerUID, 0);
    EXPECT_EQ(g_Trace.hit.m_lCamp, 2);
    EXPECT_EQ(g_Trace.hit.m_llDamage, 10);
    EXPECT_EQ(g_Trace.attack.lCasterUID, 99999);
}

// Fails the first creations asked of it, then makes test monsters.
int g_nFailMonsters = 0;
class FailingMonster : public test::TestCreature {
public:
    FailingMonster() : test::TestCreature(ThingKind::Monster) {}
    bool Create(const void* pParams, int32_t lSize) override
    {
        // The counter is global because the thing manager makes the monsters through a factory,
        // which leaves no way to prepare a single one. A failure returns before the base Create
        // runs.
        if (g_nFailMonsters > 0) {
            --g_nFailMonsters;
            return false;
        }
        return test::TestCreature::Create(pParams, lSize);
    }
};

// Summons go to column 98, two on from the caster's 96, and take rows in the order 95, 97, 93, 99,
// 91. A failed creation uses up its row but not its monster: with one failure 101 moves on to 97,
// the next 101 to 93 and 103 to 99. With four failures only row 91 is left, so the first monster
// gets it and the other two are dropped, and Fire still returns true.
TEST_F(SkillFireTest, SummonsStandTwoColumnsOnInRowsAlternatingOutward_AFailedOneTriesTheNextRow)
{
    struct Case {
        const char* szWhat;
        int nFail;
        std::vector<std::pair<int32_t, int32_t>> placed;  // (row, monster id)
    };
    const Case cases[] = {
        {"all placed", 0, {{95, 101}, {97, 101}, {93, 103}}},
        {"the first creation fails", 1, {{97, 101}, {93, 101}, {99, 103}}},
        {"rows run out", 4, {{91, 101}}},
    };
    g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new FailingMonster); });
    // Rows 91..99 around the caster's 95: the case of a caster at (10, 4) in rows 0..8, moved
    // onto the map.
    m_host.m_rc = RECT{87, 91, 105, 99};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The caster is a monster too, so the count stays at 0 until it exists. Set earlier, the
        // failures could be spent on the caster instead of on its summons.
        g_nFailMonsters = 0;
        test::TestCreature* pCaster = Crt(ThingKind::Monster, POINT{96, 95});
        ASSERT_NE(pCaster, nullptr);
        // These three marks and the tile offset are passed on to each summon and are checked on it
        // below.
        pCaster->SetRawProp(CrtProp::WaveMark, 3);
        pCaster->SetRawProp(CrtProp::NoReward, 1);
        pCaster->SetRawProp(CrtProp::DeathReport, 1);
        pCaster->GetView()->SetTileOffset(POINT{3, -2});
        CSkillActive s;
        // No object for this level, so the result of Fire rests on the summons alone.
        s.SetParam(SkillParam::SkillObjID, 0);
        s.SetParamVec(SkillList::SummonMst, {101, 101, 103});
        ASSERT_TRUE(s.Init());
        g_nFailMonsters = c.nFail;
        SActAttackData rec = Record(pCaster->GetUID());
        rec.pSkill = &s;
        ASSERT_TRUE(s.Fire(&rec));

        std::vector<std::pair<int32_t, int32_t>> placed;
        std::vector<test::TestCreature*> made;
        // The scan goes beyond the map's rows 91 to 99 on both sides and includes the rows in
        // between, so a summon put outside the map or in an even row would show up as an extra
        // entry.
        for (int32_t lRow = 89; lRow <= 101; ++lRow) {
            int32_t lIndex = 0;
            while (ICreature* pCrt = Fun_GetNextCreatureAtTile(POINT{98, lRow}, lIndex)) {
                auto* pMonster = static_cast<test::TestCreature*>(pCrt);
                made.push_back(pMonster);
                placed.emplace_back(lRow, pMonster->GetMonsterId());
                EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::WaveMark), 3);
                EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::NoReward), 1);
                EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::DeathReport), 1);
                POINT pt;
                pMonster->GetTileOffset(pt);
                EXPECT_EQ(pt.x, 3);
                EXPECT_EQ(pt.y, -2);
            }
        }
        // The monsters are destroyed only after the scan. Taking one off its tile during the walk
        // could upset the index the walk depends on.
        for (test::TestCreature* p : made)
            IMapThing::Destroy(p);  // for the next case
        // The scan finds rows from top to bottom, while the cases list them in the order they are
        // filled. Rows 93, 95, 97 from the scan become 95, 97, 93.
        std::sort(placed.begin(), placed.end(), [&](auto a, auto b) {
            auto order = [](int32_t lRow) { return lRow == 95 ? 0 : lRow == 97 ? 1 : lRow == 93 ? 2 : lRow == 99 ? 3 : 4; };
            return order(a.first) < order(b.first);
        });
        EXPECT_EQ(placed, c.placed);
        IMapThing::Destroy(pCaster);
    }
}

// A player's cast has no view and no hit frame: one call plays the sound and starts the object.
// The hit takes its camp from the cast data, names no attacker and keeps the base damage of 30.
// Self statuses are not added, as there is no creature to carry them.
TEST_F(SkillTest, ThePlayerCastSpawnsAtOnceWithTheCastCampAndNoCaster)
{
    struct Case {
        int32_t lCamp;
        ObjStart eStart;
        bool bResult;
    };
    const Case cases[] = {{2, ObjStart::Ok, true}, {1, ObjStart::Ok, true}, {2, ObjStart::Fail, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lCamp);
        g_Trace = {};
        g_ObjStart = c.eStart;
        Fun_ClearPlayedSound();
        CSkillPlayer s;
        s.SetParam(SkillParam::SkillObjID, skill_test::OBJ_ID);
        s.SetParam(SkillParam::AttackSound, 2003);
        s.SetParam(SkillParam::Dam, 30);
        s.SetParamVec(SkillList::StatusIDBad, {1001});
        s.SetParamVec(SkillList::SelfStatusID, {10001});
        ASSERT_TRUE(s.Init());
        // The skill pointer goes in as null and CastByPlayer fills it in, also when the object
        // then refuses its start. The rest is the gate UID, the camp and the tile.
        SMapCastData cast{nullptr, 0, c.lCamp, 96, 95};
        EXPECT_EQ(s.CastByPlayer(&cast), c.bResult);
        EXPECT_EQ(cast.pSkill, &s);
        EXPECT_EQ(g_Trace.sounds, std::vector<int32_t>{2003});
        ASSERT_EQ(g_Trace.nObjStarts, 1);
        EXPECT_TRUE(g_Trace.bMapStart);
        EXPECT_EQ(g_Trace.cast.pSkill, &s);
        EXPECT_EQ(g_Trace.cast.lTileY, 95);
        EXPECT_EQ(g_Trace.hit.m_lCamp, c.lCamp);
        EXPECT_EQ(g_Trace.hit.m_lAttackerUID, 0);
        EXPECT_EQ(g_Trace.hit.m_llDamage, 30);
        EXPECT_EQ(g_Trace.hit.m_BadStatus[0], 1001);
        EXPECT_EQ(g_Trace.nObjDeleted, c.bResult ? 0 : 1);
        EXPECT_TRUE(g_Trace.statuses.empty());
    }
}

// A failed load is not remembered, so the next call tries again. Once an image has loaded it is
// kept: the third call returns it although the loader has nothing to give any more, and the list
// shows two loads for three calls. The file name comes from the id 301 and leaves out the level 2.
TEST_F(SkillTest, TheIconLoadsByTheSkillIdUntilOneLoadsAndIsKept)
{
    CSkillActive s;
    s.SetKey(301, 2);
    EXPECT_EQ(s.GetIcon(), nullptr);
    IBitmap* pImage = g_pCanvasMgr->CreateIBitmap();
    ASSERT_NE(pImage, nullptr);
    m_host.m_pImage = pImage;
    EXPECT_EQ(s.GetIcon(), pImage);
    m_host.m_pImage = nullptr;
    EXPECT_EQ(s.GetIcon(), pImage);
    EXPECT_EQ(m_host.m_vecLoads, (std::vector<std::string>{"Skill\\301.tga", "Skill\\301.tga"}));
    pImage->Release();
}

}  // namespace

namespace {

// The inner scope matters: the manager has to be destroyed before the last check, which expects
// the null host in its place and not a pointer to a dead manager. The host from before the test is
// put back after that.
TEST_F(SkillTest, AStartedManagerAnswersTheViewsUntilItGoes)
{
    CSkillActive s;
    MeleeDefaults(s);
    s.SetParam(SkillParam::ViewActID, 8);
    // The third entry is the hit frame, which is why 3 is expected below.
    const int32_t frames[] = {1, 4, 3, 60, 70, 80, 90};
    s.SetViewActFrame(frames);
    ASSERT_TRUE(s.Init());
    IViewSkillHost* pOld = g_pViewSkillHost;
    {
        CSkillMgr mgr;
        ASSERT_TRUE(StartMgr(mgr));
        ASSERT_EQ(g_pViewSkillHost, &mgr);
        EXPECT_EQ(g_pViewSkillHost->GetSkillParam(&s, SKILL_PARAM_VIEW_ACT_ID, nullptr), 8);
        // A view may ask without a skill: the parameter then reads as 0, and Fire with nothing to
        // fire returns false.
        EXPECT_EQ(g_pViewSkillHost->GetSkillParam(nullptr, SKILL_PARAM_VIEW_ACT_ID, nullptr), 0);
        const SActSkillData* pFrames = g_pViewSkillHost->GetViewActFrame(&s);
        ASSERT_NE(pFrames, nullptr);
        EXPECT_EQ(pFrames->lHitFrame, 3);
        EXPECT_FALSE(g_pViewSkillHost->Fire(nullptr, nullptr));
    }
    EXPECT_EQ(g_pViewSkillHost, GetNullViewSkillHost()) << "a manager that went is no host";
    g_pViewSkillHost = pOld;
}

}  // namespace

namespace {

// A monster's cast on Battle01, from the act to the hit: the view starts the attack, its hit
// frame fires the level, the object queues its hit, and the queue lands it a tick later. The
// test views run no action frames, so the test calls the hit frame's fire itself. The moment
// the hero flashes is saved for a person to look at.
class SkillCastShotTest : public SkillTest {
protected:
    void SetUp() override
    {
        SkillTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        // A fatal failure inside Start would return from Start alone. The wrapper ends this SetUp
        // as well, before the screen pointer is taken.
        ASSERT_NO_FATAL_FAILURE(m_screen.Start());
        m_pScreen = m_screen.Get();
    }
    void TearDown() override
    {
        // The screen goes before the world under it. TearDown also runs after a SetUp that
        // returned early, so Stop can be reached without a Start.
        m_screen.Stop();
        SkillTest::TearDown();
    }

    // The kit's creatures wear no parts; these wear their look's.
    test::TestCreature* Dressed(ThingKind eKind, POINT ptTile)
    {
        test::TestCreature* p = Crt(eKind, ptTile);
        if (!p)
            return nullptr;
        const int32_t lLook = eKind == ThingKind::Actor ? test::world_kit::HERO_LOOK : test::world_kit::MONSTER_LOOK;
        int32_t ids[VIEW_PARTS] = {}, alphas[VIEW_PARTS] = {}, shifts[VIEW_PARTS] = {};
        // The look gives an id, an alpha and a shift for each part; the ids and shifts are put on
        // the view below.
        EXPECT_TRUE(g_ResLoader.GetLookParts(lLook, ids, alphas, shifts));
        test::TestView* pView = p->GetTestView();
        for (int32_t i = 0; i < VIEW_PARTS; ++i) {
            pView->CmdSetDefaultBodyPart(i, ids[i]);
            pView->CmdSetBodyPartParam(i, shifts[i]);
        }
        pView->OnEnterViewport(true);  // it came into view bare: the parts load now
        return p;
    }
    static POINT ScreenPoint(test::TestCreature* p)
    {
        test::TestView* pView = p->GetTestView();
        POINT ptOffset{0, 0};
        pView->GetTileOffset(ptOffset);
        const POINT pt = g_pMapMgr->TileToScreen(pView->GetTile());
        // Screen y grows downwards, so the creature's height is subtracted to lift it. The tile
        // offset moves it away from its tile's own point.
        return POINT{pt.x + ptOffset.x, pt.y + ptOffset.y - pView->GetItemPropNum(ViewProp::Height)};
    }
    // Painted from back to front: the ground, the creatures in the order given with their HP bars,
    // then the map's top layer over them.
    void DrawFrame(std::initializer_list<test::TestCreature*> crts)
    {
        m_pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(m_pScreen);
        for (test::TestCreature* p : crts) {
            const POINT pt = ScreenPoint(p);
            p->GetTestView()->DrawLookParts(m_pScreen, pt, 0);
            p->GetTestView()->DrawHPBar(m_pScreen, pt);
        }
        g_pMapMgr->DrawTopLayer(m_pScreen);
    }
    // Pixels are taken row by row, with right and bottom left out. Two grabs of the same rectangle
    // therefore have the same length and can be compared index by index.
    std::vector<uint16_t> Grab(const RECT& rc)
    {
        std::vector<uint16_t> pixels;
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x)
                pixels.push_back(m_pScreen->GetPixel(x, y));
        return pixels;
    }

    test::BattleScreen m_screen;
    // Borrowed from the screen above, which starts and stops it; it is not to be used after Stop.
    ICanvas* m_pScreen = nullptr;
};

TEST_F(SkillCastShotTest, AMonsterCastReachesTheHeroThroughItsViewAndTheHitQueue)
{
    test::TestCreature* pMonster = Dressed(ThingKind::Monster, POINT{96, 95});
    test::TestCreature* pHero = Dressed(ThingKind::Actor, POINT{97, 95});
    ASSERT_TRUE(pMonster && pHero);
    Tick(700);  // faded in
    CSkillActive s;
    MeleeDefaults(s);
    s.SetParam(SkillParam::ViewActID, 8);  // the attack
    ASSERT_TRUE(s.Init());
    IViewSkillHost* pOldHost = g_pViewSkillHost;
    CSkillMgr mgr;
    ASSERT_TRUE(StartMgr(mgr));
    // The test object queues its hit with this manager. The manager is local to the test, so the
    // pointer is cleared at the end before the manager goes.
    skill_test::g_pHitMgr = &mgr;
    g_ObjStart = ObjStart::HitAndGo;
    const int32_t lHP = pHero->GetCrtPropNum(CrtProp::HP);

    ASSERT_TRUE(s.Cast(pMonster, nullptr));
    test::TestView* pView = pMonster->GetTestView();
    EXPECT_TRUE(pView->IsInAction(8)) << "the view attacks";
    // This stands in for the hit frame. It hands back the parameters that Cast left in the view,
    // so the record makes the same trip as in a running attack.
    ASSERT_TRUE(pView->FireAttack(pView->m_LastParam));
    ASSERT_EQ(g_Trace.nObjStarts, 1);
    // The object queues its hit and is gone within its start, so the damage further down comes
    // from the queue and not from a living object.
    EXPECT_EQ(g_Trace.nObjDeleted, 1);
    EXPECT_EQ(g_Trace.attack.lTargetUID, pHero->GetUID());
    EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::HP), lHP) << "the hit waits for the queue's tick";
    Tick(10);
    EXPECT_LT(pHero->GetCrtPropNum(CrtProp::HP), lHP);
    EXPECT_GT(pHero->GetTestView()->GetHurtTick(), 0) << "the hurt flash";

    // The flash shows: the hero's body is drawn brighter than once it has passed.
    const POINT pt = ScreenPoint(pHero);
    // The rectangle below reaches 40 pixels to each side and 80 up from this point. These margins
    // keep those edges on the screen, where the pixels can be read.
    ASSERT_TRUE(pt.x > 64 && pt.x < g_GlobalSetting.m_lWidth - 64 && pt.y > 100) << pt.x << "," << pt.y;
    const RECT rcBody{pt.x - 40, pt.y - 80, pt.x + 40, pt.y + 10};
    DrawFrame({pMonster, pHero});
    EXPECT_TRUE(m_pScreen->SaveToFile((std::string(test::OutputFolder()) + "/skill_cast_hit.bmp").c_str()));
    const std::vector<uint16_t> flashing = Grab(rcBody);
    // Long enough for the flash to end, which the next line confirms. Both frames are drawn from
    // the same rectangle, so the flash can be seen as a difference between them.
    Tick(3000);
    ASSERT_EQ(pHero->GetTestView()->GetHurtTick(), 0);
    DrawFrame({pMonster, pHero});
    const std::vector<uint16_t> plain = Grab(rcBody);
    size_t uChanged = 0;
    for (size_t i = 0; i < flashing.size(); ++i)
        uChanged += flashing[i] != plain[i];
    // The rectangle is 80 by 90, or 7200 pixels. More than 200 of them have to differ, so a few
    // stray pixels do not pass for a flash.
    EXPECT_GT(uChanged, 200u);

    skill_test::g_pHitMgr = nullptr;
    g_ObjStart = ObjStart::Ok;
    g_pViewSkillHost = pOldHost;
}

}  // namespace
