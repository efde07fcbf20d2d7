// A whole small fight on the sample battle from the built packs, headless: a Knight and an
// Archer on their cells against three beasts and a spitter walking in down the middle line, in
// 25 ms frames of the three time axes until one side is dead. One seed gives one fight, hits
// land within the damage formula's range, the dead leave and their views play out, and nothing
// of theirs is left running once the scene closes. Four moments are saved for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillHitQueue.h"
#include "combat/SkillHitRecord.h"
#include "combat/SkillMgr.h"
#include "combat/SkillParam.h"
#include "combat/StatusMgr.h"
#include "combat/StatusPart.h"
#include "display/CreatureView.h"
#include "engine/EventServer.h"
#include "tests/support/BattleKit.h"
#include "world/Actor.h"
#include "world/ConfigMgr.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/Monster.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr int32_t KNIGHT = 0;
constexpr int32_t ARCHER = 1;
constexpr int32_t BEAST = 101;
constexpr int32_t SPITTER = 103;
constexpr int MAX_FRAMES = 120000 / test::BATTLE_FRAME_MS;
constexpr int32_t LINE = 2;  // the middle line, row 95
constexpr uint32_t SEED = 1717u;
constexpr int32_t HERO_LEVEL = 4;

// Who fights, in the order they enter: heroes stand on their cells from the first frame,
// monsters walk in from the line's start at their frame.
struct Entry {
    bool bHero;
    int32_t lId;   // class or monster id
    POINT ptCell;  // heroes: placement column (1 nearest the gates) and row (1..5)
    int nFrame;    // monsters
};
const Entry ROSTER[] = {
    {true, KNIGHT, {3, 3}, 0},  {true, ARCHER, {2, 3}, 0},  {false, BEAST, {}, 0},
    {false, BEAST, {}, 100},    {false, BEAST, {}, 200},    {false, SPITTER, {}, 60},
};

constexpr size_t FIGHTERS = std::size(ROSTER);

// One fighter as the fight sees it.
struct Fighter {
    bool bHero = false;
    int32_t lUID = 0;  // 0 until it enters
    int64_t llBaseDamage = 0;  // its attack's damage before the spread: the skill's plus its attack
    CCreatureView* pView = nullptr;  // watched: null once the view is gone
    int nDiedFrame = -1;
    bool bDyingSeen = false;  // its view was playing its death the frame it died
};

// A hit as it was resolved, against what the formula allows.
struct HitSeen {
    int32_t lAttacker, lTarget;
    int64_t llDamage, llLow, llHigh;
};

// The damage formula's bounds for a base damage against the target as it stands.
int64_t Resolved(int64_t llValue, ICreature* pTarget, int32_t lCoefficient)
{
    auto cut = [](int64_t v, int64_t lShare, int64_t llDenom) { return std::max<int64_t>(1, v - v * lShare / llDenom); };
    llValue = cut(llValue, pTarget->GetCrtPropNum(CrtProp::DamageReduce), 10000);
    for (CrtPropId eCut : {CrtProp::DamageCut1, CrtProp::DamageCut2})
        if (const int32_t lCut = pTarget->GetCrtPropNum(eCut); lCut > 0)
            llValue = cut(llValue, lCut, 1000);
    if (lCoefficient != 1000)
        llValue = llValue * lCoefficient / 1000;
    return std::max<int64_t>(1, llValue / 1000);
}

// Counts every creature event on any channel.
class EventCount : public IEventResponse {
public:
    EventCount()
    {
        g_pEventServer->SubQueryEvent(EventIdOf(EventClass::AnyCreature), 0, this, nullptr, 0);
        g_pEventServer->SubSendEvent(EventIdOf(EventClass::AnyCreature), 0, this, nullptr, 0);
        g_pEventServer->SubPostEvent(EventIdOf(EventClass::AnyCreature), 0, this, nullptr, 0);
    }
    ~EventCount() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent*) override
    {
        ++nEvents;
        return 1;
    }
    int nEvents = 0;
};

// Writes down every hit as it is asked: resolved, not yet applied, with the bounds the
// formula allows its attacker's damage against the target as it stands.
class HitWatch : public IEventResponse {
public:
    explicit HitWatch(const std::vector<Fighter>& vecFighters) : m_vecFighters(vecFighters)
    {
        g_pEventServer->SubQueryEvent(EventIdOf(EventClass::AnyCreature), EventIdOf(ThingEvt::Hit), this, nullptr, 0);
    }
    ~HitWatch() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvt) override
    {
        if (pEvt->GetSize() != static_cast<int>(sizeof(CSkillHitRecord)))
            return 1;
        const auto& rec = *static_cast<const CSkillHitRecord*>(pEvt->GetData());
        ICreature* pTarget = Fun_GetCreature(rec.m_lTargetUID);
        const Fighter* pBy = Find(rec.m_lAttackerUID);
        HitSeen& h = hits.emplace_back(HitSeen{rec.m_lAttackerUID, rec.m_lTargetUID, rec.m_llDamage, 0, -1});
        if (pTarget && pBy) {
            const int64_t llBase = pBy->llBaseDamage * 1000;
            h.llLow = Resolved(llBase - 999, pTarget, rec.m_lDamCoeffient);
            h.llHigh = Resolved(llBase + 1999, pTarget, rec.m_lDamCoeffient);
        }
        return 1;
    }
    const Fighter* Find(int32_t lUID) const
    {
        for (const Fighter& f : m_vecFighters)
            if (f.lUID == lUID && lUID != 0)
                return &f;
        return nullptr;
    }

    std::vector<HitSeen> hits;

private:
    const std::vector<Fighter>& m_vecFighters;
};

// What a fight came to, for comparing two of them.
struct Outcome {
    std::vector<std::vector<int64_t>> trace;  // per frame, each fighter's HP (-1 before it enters, 0 once gone)
    int nFrames = 0;
    bool bHeroesStand = false, bMonstersStand = false;
};

class BattleTest : public test::BattleWorldTest {
protected:
    void BeforeSceneClose() override { m_pEvents.reset(); }

    ICreature* Enter(const Entry& e, Fighter& f)
    {
        ICreature* pCrt = nullptr;
        int32_t lSkillKey = 0;
        if (e.bHero) {
            CActorCreateInfo info;
            info.lClass = e.lId;
            info.ptTile = test::CellTile(e.ptCell);
            pCrt = g_pResCreateMgr->CreateActor(info);
            if (pCrt) {  // a few levels up, as a player would have them by the first real wave
                pCrt->SetCrtPropNum(CrtProp::Level, HERO_LEVEL);
                pCrt->RecalcProps();
                pCrt->AddCrtPropNum(CrtProp::HP, pCrt->GetCrtPropNum(CrtProp::MaxHP));
            }
            if (const ST_ActorInfo* pInfo = g_pConfigMgr->GetActor(e.lId))
                lSkillKey = pInfo->lFirstSkill;
        } else {
            CMonsterCreateInfo info;
            info.lMonsterId = e.lId;
            g_pThingSceneHost->GetLineTile(LINE, info.ptTile);
            info.lDir = 3;
            info.bAppear = 1;
            pCrt = g_pResCreateMgr->CreateMonster(info);
            if (const ST_MonsterInfo* pInfo = g_pConfigMgr->GetMonster(e.lId))
                lSkillKey = pInfo->lSkill[0];
        }
        if (!pCrt)
            return nullptr;
        f.bHero = e.bHero;
        f.lUID = pCrt->GetUID();
        const CSkill* pSkill = m_pSkills->GetSkill(lSkillKey);
        f.llBaseDamage = (pSkill ? pSkill->GetParam(SkillParam::Dam) : 0) + pCrt->GetCrtPropNum(CrtProp::Attack);
        f.pView = dynamic_cast<CCreatureView*>(pCrt->GetView());
        if (f.pView)
            f.pView->AddWatch(&f.pView);
        return pCrt;
    }

    static bool HoldsStatus(ICreature* pCrt)
    {
        CStatusPart* pPart = pCrt ? GetStatusPart(pCrt) : nullptr;
        return pPart && !pPart->GetStatuses().empty();
    }

    // Runs the fight to its end; with bShots the four moments are saved.
    Outcome Fight(bool bShots)
    {
        Outcome out;
        m_vecFighters.assign(FIGHTERS, Fighter{});
        m_pEvents = std::make_unique<HitWatch>(m_vecFighters);
        unsigned uShots = 0;
        int nFirstHitFrame = -1, nFirstDeathFrame = -1, nEndFrame = -1;
        for (int nFrame = 0; nFrame < MAX_FRAMES; ++nFrame) {
            for (size_t i = 0; i < FIGHTERS; ++i) {
                if (m_vecFighters[i].lUID == 0 && ROSTER[i].nFrame == nFrame) {
                    EXPECT_NE(Enter(ROSTER[i], m_vecFighters[i]), nullptr) << "fighter " << i;
                }
            }
            Frame();

            std::vector<int64_t>& hp = out.trace.emplace_back();
            bool bHero = false, bMonster = false, bStatus = false, bDeath = false;
            for (size_t i = 0; i < FIGHTERS; ++i) {
                Fighter& f = m_vecFighters[i];
                ICreature* pCrt = f.lUID ? Fun_GetCreature(f.lUID) : nullptr;
                hp.push_back(f.lUID == 0 ? -1 : pCrt ? pCrt->GetCrtPropNum(CrtProp::HP) : 0);
                if (pCrt) {
                    (f.bHero ? bHero : bMonster) = true;
                    bStatus = bStatus || (f.bHero && HoldsStatus(pCrt));
                } else if (f.lUID && f.nDiedFrame < 0) {
                    f.nDiedFrame = nFrame;
                    f.bDyingSeen = f.pView && f.pView->IsDying();
                    bDeath = true;
                }
            }
            if (nFirstHitFrame < 0 && !m_pEvents->hits.empty())
                nFirstHitFrame = nFrame;
            if (bDeath && nFirstDeathFrame < 0)
                nFirstDeathFrame = nFrame;
            if (bShots) {
                // Approach, clash (a little after the first blow), a status on a hero, a death
                // under way.
                const bool abNow[4] = {nFrame == 100, nFirstHitFrame >= 0 && nFrame == nFirstHitFrame + 8, bStatus,
                                       nFirstDeathFrame >= 0 && nFrame == nFirstDeathFrame + 4};
                static const char* const s_szShots[4] = {"battle_0.bmp", "battle_1.bmp", "battle_2.bmp", "battle_3.bmp"};
                for (int k = 0; k < 4; ++k)
                    if (!(uShots & (1u << k)) && abNow[k]) {
                        Save(s_szShots[k]);
                        uShots |= 1u << k;
                    }
            }
            const bool bAllIn = std::all_of(m_vecFighters.begin(), m_vecFighters.end(), [](const Fighter& f) { return f.lUID; });
            out.nFrames = nFrame + 1;
            out.bHeroesStand = bHero;
            out.bMonstersStand = bMonster;
            // Half a second past the last death, the same in every run.
            if (nEndFrame < 0 && bAllIn && (!bHero || !bMonster))
                nEndFrame = nFrame;
            if (nEndFrame >= 0 && nFrame >= nEndFrame + 20)
                break;
        }
        EXPECT_EQ(uShots, bShots ? 15u : 0u) << "moments saved";
        return out;
    }

    std::vector<Fighter> m_vecFighters;
    std::unique_ptr<HitWatch> m_pEvents;
};

TEST_F(BattleTest, OneSeedGivesOneFightWithinTheFormulaAndTheDeadLeaveNothingBehind)
{
    m_random.Reseed(SEED);
    const Outcome first = Fight(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(first.bHeroesStand, first.bMonstersStand) << "one side is dead after " << first.nFrames << " frames";
    EXPECT_LT(first.nFrames, MAX_FRAMES);

    // Every blow of either side lands within the spread of its attacker's damage.
    const std::vector<HitSeen> hits = m_pEvents->hits;
    EXPECT_GT(hits.size(), 10u);
    int nByHeroes = 0, nByMonsters = 0;
    for (const HitSeen& h : hits) {
        const Fighter* pBy = m_pEvents->Find(h.lAttacker);
        const Fighter* pOn = m_pEvents->Find(h.lTarget);
        ASSERT_NE(pBy, nullptr) << "hit by " << h.lAttacker;
        ASSERT_NE(pOn, nullptr) << "hit on " << h.lTarget;
        EXPECT_NE(pBy->bHero, pOn->bHero) << "only enemies are damaged";
        EXPECT_GE(h.llDamage, h.llLow) << h.lAttacker << " on " << h.lTarget;
        EXPECT_LE(h.llDamage, h.llHigh) << h.lAttacker << " on " << h.lTarget;
        ++(pBy->bHero ? nByHeroes : nByMonsters);
    }
    EXPECT_GT(nByHeroes, 0);
    EXPECT_GT(nByMonsters, 0);

    // The dead left the registry at once; their views were dying then and are gone a few seconds on.
    for (int i = 0; i < 200; ++i)
        Frame();
    int nDead = 0;
    for (const Fighter& f : m_vecFighters) {
        if (f.nDiedFrame < 0)
            continue;
        ++nDead;
        SCOPED_TRACE("fighter " + std::to_string(f.lUID));
        EXPECT_EQ(g_pThingSceneHost->GetThing(f.lUID), nullptr);
        EXPECT_TRUE(f.bDyingSeen) << "its view played its death";
        EXPECT_EQ(f.pView, nullptr) << "its view went";
    }
    EXPECT_GT(nDead, 0);

    // Nothing of the fighters runs once the scene is closed: no event, and (under the address
    // checker) no timer of a view or part that has gone.
    CloseScene();
    for (const Fighter& f : m_vecFighters)
        EXPECT_EQ(f.pView, nullptr);
    {
        EventCount events;
        for (int i = 0; i < 200; ++i)
            Frame();
        EXPECT_EQ(events.nEvents, 0);
    }
    EXPECT_EQ(m_pSkills->GetHitQueue()->GetWaitingNum(), 0u);
    m_pEvents.reset();

    // The same seed on a fresh world: the same fight, frame by frame.
    Restart(SEED);
    ASSERT_FALSE(HasFatalFailure());
    m_random.Reseed(SEED);
    const Outcome second = Fight(false);
    EXPECT_EQ(second.nFrames, first.nFrames);
    EXPECT_EQ(second.bHeroesStand, first.bHeroesStand);
    ASSERT_EQ(second.trace.size(), first.trace.size());
    for (size_t n = 0; n < first.trace.size(); ++n)
        ASSERT_EQ(second.trace[n], first.trace[n]) << "frame " << n;
    m_pEvents.reset();
}

}  // namespace
