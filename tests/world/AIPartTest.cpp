// The AI parts on the headless world: jump arcs and their steps, a jump cut short by another,
// keeping the AI through a jump, the counted forbid, the monster's 10 ms tick (busy, casting,
// walking by AI mode), the record's AI object, AI skills made on demand, and creatures
// deleted by what hears their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "display/ViewCmd.h"
#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "platform/kxengine/ScriptUpdateMgr.h"
#include "tests/support/WorldKit.h"
#include "tools/MemFileSystem.h"
#include "world/AIMgr.h"
#include "world/AIObj.h"
#include "world/AIPart.h"
#include "world/AIPartMonster.h"
#include "world/AISkill.h"
#include "world/ConfigMgr.h"
#include "world/GameEvt.h"
#include "world/ThingMsgHandler.h"

namespace {

// Make() puts every creature here, and the jump targets are given as offsets from it.
constexpr POINT BASE{96, 95};

// Monster records by AI mode; 14 also names AI object 5.
constexpr int32_t MONSTER_STANDS = 10;
// Mode 1 walks in direction 3, as the turn messages below show.
constexpr int32_t MONSTER_TO_GATES = 11;
// Mode 2 walks in direction 7.
constexpr int32_t MONSTER_GUARDS = 12;
// Mode 3 has a record but no walk of its own: the monster is asked to cast and otherwise stays
// put.
constexpr int32_t MONSTER_ODD_MODE = 13;
constexpr int32_t MONSTER_WITH_OBJ = 14;
// No row is written for this id, so the AI part finds no record: direction -1 and no AI object.
constexpr int32_t MONSTER_NO_RECORD = 999;
constexpr int32_t AI_OBJ_TYPE = 5;
constexpr int32_t AI_SKILL_TYPE = 1;
constexpr int32_t AI_SKILL_NO_CLASS = 3;  // 1 and 2 are the game's own

// Builds one tab-separated line of the monster table. The name, id, AI object and AI mode vary,
// the last two being the final columns. The empty columns hold their places: dropping a tab would
// shift the object and the mode into the wrong fields.
std::string MonsterRow(const char* szName, int32_t lId, int32_t lAIObj, int32_t lAIMode)
{
    return std::string(szName) + "\t" + std::to_string(lId) + "\t1981\t0\t0\t0\t1\t0\t\t\t1000\t1000\t80\t0\t0\t0\t0\t\t0\t\t\t" +
           std::to_string(lAIObj) + "\t" + std::to_string(lAIMode) + "\n";
}

// A monster's skill part that answers the tick as told and writes down what it is asked.
class TestSkillPart : public ISkillPartMonster {
public:
    bool Create(ICreature* pOwner, int32_t, int32_t) override
    {
        m_pOwner = pOwner;
        return true;
    }
    CrtPartType GetPartType() override { return CrtPartType::Skill; }
    ICreature* GetOwner() override { return m_pOwner; }
    // The sum shows whether each forbid was given back, and the trace shows in which order, which
    // a sum alone would hide when one jump replaces another.
    void Forbid(bool bForbid) override
    {
        m_lForbid += bForbid ? 1 : -1;
        m_trace.push_back(bForbid ? "forbid" : "allow");
    }
    bool IsBusy() override { return m_bBusy; }
    bool UseSkill() override
    {
        // Counted before the cast runs, because the part may no longer exist afterwards.
        ++m_nUseSkill;
        if (m_OnUse) {
            // The cast may delete the creature, and this part with it.
            const std::function<bool()> fnUse = m_OnUse;
            // The local copy keeps the function alive while it runs, even if the part that held it
            // is deleted. No member may be touched after this call.
            return fnUse();
        }
        // True means a cast was made, and the AI part then leaves out the walk for that tick.
        return m_bCasts;
    }

    ICreature* m_pOwner = nullptr;
    // While true, the tick neither asks for a cast nor walks.
    bool m_bBusy = false;
    bool m_bCasts = false;
    int m_nUseSkill = 0;
    int32_t m_lForbid = 0;
    std::vector<std::string> m_trace;
    // When set, it answers UseSkill in place of m_bCasts.
    std::function<bool()> m_OnUse;
};

// What the AI objects and skills of the tests saw.
struct AITrace {
    int nObjStarts = 0;
    // Kept outside the object so that it can still be read after the deletion it counts.
    int nObjDeleted = 0;
    ICreature* pObjOwner = nullptr;
    int nSkillsMade = 0;
    int nDetached = 0;
    int nUses = 0;
    // Unlike the counters, this one is an input: the test sets it and TestAISkill gives it as its
    // answer.
    bool bCanUse = true;
};
// Global because the AI manager makes the objects and skills through plain allocators, which gives
// a test no way to hand them a recorder. SetUp puts it back to its defaults before each test.
AITrace g_AITrace;

class TestAIObj : public CAIObj {
public:
    ~TestAIObj() override { ++g_AITrace.nObjDeleted; }
    bool Start(CAIPart* pPart) override
    {
        ++g_AITrace.nObjStarts;
        // The base class must run first: m_pOwner is read right after it, and the test expects the
        // monster there.
        const bool bOk = CAIObj::Start(pPart);
        g_AITrace.pObjOwner = m_pOwner;
        return bOk;
    }
};

// Deletes itself when its part goes, as the guard skill does.
class TestAISkill : public CAISkill {
public:
    TestAISkill() { ++g_AITrace.nSkillsMade; }
    void OnDetach() override
    {
        // Counted first, since the next line ends this object.
        ++g_AITrace.nDetached;
        IMapThing::Destroy(this);
    }
    bool CanUseAISkill() override { return g_AITrace.bCanUse; }
    bool UseAISkill() override
    {
        ++g_AITrace.nUses;
        return true;
    }
};

// Face and turn messages that got through, in order.
class MsgListener : public IEventResponse {
public:
    ~MsgListener() override
    {
        // The listener is a member of the fixture and is destroyed after TearDown, when the event
        // server may already be gone.
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvent) override
    {
        // A value that is no direction, so an event without a four-byte payload shows up in the
        // lists as -100 instead of passing for a real one.
        int32_t lDir = -100;
        if (pEvent->GetData() && pEvent->GetSize() == 4)
            std::memcpy(&lDir, pEvent->GetData(), 4);
        (EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Face ? faces : turns).push_back(lDir);
        // Called after the direction is stored: the callback may destroy the sender, and the
        // message still counts.
        if (m_OnEvent)
            m_OnEvent(pEvent);
        return 1;
    }
    std::vector<int32_t> faces;
    std::vector<int32_t> turns;
    // Lets a test act in the middle of the message, while the sender's own code is still on the
    // stack.
    std::function<void(IEvent*)> m_OnEvent;
};

class AIPartTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The counters are global and would otherwise carry over from the test before.
        g_AITrace = {};
        // The globals are kept so that TearDown can put them back; from here on the world reads
        // the fixture's own table through the fixture's own loader.
        m_pOldConfig = g_pConfigMgr;
        m_pOldLoader = g_pScriptUpdate;
        g_pConfigMgr = &m_config;
        g_pScriptUpdate = &m_loader;
        m_loader.SetSource(&m_files);
        // One row for each mode from 0 to 3, and a fifth in mode 1 that also names an AI object.
        const std::string strRows = MonsterRow("Stands", MONSTER_STANDS, 0, 0) + MonsterRow("Marcher", MONSTER_TO_GATES, 0, 1) +
                                    MonsterRow("Guard", MONSTER_GUARDS, 0, 2) + MonsterRow("Odd", MONSTER_ODD_MODE, 0, 3) +
                                    MonsterRow("Armed", MONSTER_WITH_OBJ, AI_OBJ_TYPE, 1);
        m_files.Add("Monster.cse", std::vector<uint8_t>(strRows.begin(), strRows.end()));
        ASSERT_TRUE(m_loader.LoadScript("Monster.cse", &m_config, 0));
        ASSERT_NE(m_config.GetMonster(MONSTER_WITH_OBJ), nullptr);
        // The call hands back the allocator it replaces, which TearDown registers again so that
        // other tests get the game's own class.
        m_pOldObj = g_pAIMgr->SetAIObjClass(AI_OBJ_TYPE, [] { return static_cast<CAIObj*>(new TestAIObj); });
        m_pOldSkill = g_pAIMgr->SetAISkillClass(AI_SKILL_TYPE, [] { return static_cast<CAISkill*>(new TestAISkill); });
        // Monsters are heard for faces and turns, heroes for faces only. An empty list of turns
        // therefore says nothing about a hero.
        g_pEventServer->SubPostEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Face), &m_msgs, nullptr, 0);
        g_pEventServer->SubPostEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Turn), &m_msgs, nullptr, 0);
        g_pEventServer->SubPostEvent(EventIdOf(EventClass::Hero), EventIdOf(ThingEvt::Face), &m_msgs, nullptr, 0);
    }

    void TearDown() override
    {
        if (m_bReady) {
            g_pEventServer->UnSubAll(&m_msgs);
            g_pAIMgr->SetAIObjClass(AI_OBJ_TYPE, m_pOldObj);
            g_pAIMgr->SetAISkillClass(AI_SKILL_TYPE, m_pOldSkill);
        }
        // The world is taken down while the globals still point at the fixture's table and loader,
        // so creatures left over by a test end under the same configuration they were made with.
        WorldTest::TearDown();
        if (m_pOldConfig)
            g_pConfigMgr = m_pOldConfig;
        if (m_pOldLoader)
            g_pScriptUpdate = m_pOldLoader;
    }

    // A creature with a test skill part and its AI part, set up as the factory does.
    test::TestCreature* Make(ThingKind eKind, int32_t lMonsterId = MONSTER_STANDS)
    {
        test::STestThingRecord rec;
        rec.ptTile = BASE;
        rec.lMonsterId = lMonsterId;
        test::TestCreature* pCrt = NewCreature(eKind, rec);
        if (!pCrt)
            return nullptr;
        // A known direction that no AI mode here walks in (those are 3 and 7), so a face message
        // with 5 must carry the monster's own direction.
        pCrt->SetRawProp(CrtProp::Dir, 5);
        IAIPart* pAI = g_pAIMgr->CreateAIPart(pCrt);
        auto* pSkill = new TestSkillPart;
        pAI->Create(pCrt, 0, 0);
        pSkill->Create(pCrt, 0, 0);
        pCrt->SetPart(CrtPartType::AI, pAI);
        pCrt->SetPart(CrtPartType::Skill, pSkill);
        // Both parts are attached before either is told that the parts are ready, so each can
        // already find the other on the creature.
        pAI->OnPartsReady();
        pSkill->OnPartsReady();
        return pCrt;
    }

    // None of these casts is checked. They hold for creatures from Make(), which installs exactly
    // these parts.
    static CAIPart* AI(ICreature* pCrt) { return static_cast<CAIPart*>(pCrt->GetPart(CrtPartType::AI)); }
    // Monsters only: a hero gets a CAIPartActor, which has no forbid count to ask for.
    static CAIPartMonster* MonsterAI(ICreature* pCrt) { return static_cast<CAIPartMonster*>(AI(pCrt)); }
    static TestSkillPart* Skill(ICreature* pCrt) { return static_cast<TestSkillPart*>(pCrt->GetPart(CrtPartType::Skill)); }


    MsgListener m_msgs;
    tools::MemFileSystem m_files;
    kx::CScriptUpdateMgr m_loader{&m_log};
    CConfigMgr m_config;
    CConfigMgr* m_pOldConfig = nullptr;
    IScriptUpdateMgr* m_pOldLoader = nullptr;
    CAIMgr::AIObjAllocFn m_pOldObj = nullptr;
    CAIMgr::AISkillAllocFn m_pOldSkill = nullptr;
};

TEST_F(AIPartTest, TheManagerMakesPartsForHeroesAndMonstersOnly)
{
    test::TestCreature* pHero = Make(ThingKind::Actor);
    test::TestCreature* pMonster = Make(ThingKind::Monster);
    ASSERT_NE(pHero, nullptr);
    ASSERT_NE(pMonster, nullptr);
    // The thing's kind alone decides the class of the part.
    EXPECT_NE(dynamic_cast<CAIPartActor*>(pHero->GetPart(CrtPartType::AI)), nullptr);
    EXPECT_NE(dynamic_cast<CAIPartMonster*>(pMonster->GetPart(CrtPartType::AI)), nullptr);
    EXPECT_EQ(AI(pMonster)->GetPartType(), CrtPartType::AI);
    EXPECT_EQ(AI(pMonster)->GetOwner(), pMonster);
    // Without an owner or without a registered class, the manager answers null instead of making
    // something.
    EXPECT_EQ(g_pAIMgr->CreateAIPart(nullptr), nullptr);
    EXPECT_EQ(g_pAIMgr->CreateAIObj(AI_OBJ_TYPE + 1), nullptr);
    EXPECT_EQ(g_pAIMgr->CreateAISkill(AI_SKILL_NO_CLASS), nullptr);
}

struct JumpCase {
    const char* szName;
    int32_t lStartHeight;
    POINT ptOffset;  // target tile minus the creature's tile
    // One height for each step of 25 ms; the last is the landing at 0.
    std::vector<int32_t> heights;
};

// The rise starts at 24 and shrinks by 3 each step: 24, then 21 more is 45, then 18 more is 63. It
// reaches nothing at 108 and falls the same way, landing after 17 steps, or 425 ms.
const std::vector<int32_t> FROM_GROUND{24, 45, 63, 78, 90, 99, 105, 108, 108, 105, 99, 90, 78, 63, 45, 24, 0};
// The same arc 50 higher. After 17 steps it is back at 50, so it falls on by 27 to 23; the next
// fall of 30 would go below the ground and is cut at 0, which makes 19 steps.
const std::vector<int32_t> FROM_50{74, 95, 113, 128, 140, 149, 155, 158, 158, 155, 149, 140, 128, 113, 95, 74, 50, 23, 0};

TEST_F(AIPartTest, AJumpRisesAndFallsInStepsAndLandsOnItsTile)
{
    // Distance varies while the heights do not: the start height alone sets the number of steps,
    // so a far jump just covers more ground in each.
    const JumpCase cases[] = {
        {"own tile", 0, {0, 0}, FROM_GROUND},
        {"from 50", 50, {0, 0}, FROM_50},
        {"two columns on", 0, {2, 0}, FROM_GROUND},
        {"a row back", 50, {0, -1}, FROM_50},
        {"far", 0, {-3, 5}, FROM_GROUND},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.szName);
        test::TestCreature* pCrt = Make(ThingKind::Monster);
        ASSERT_NE(pCrt, nullptr);
        // Set before the jump, because the arc is worked out from the height the creature has at
        // that moment.
        pCrt->SetViewValue(ViewProp::Height, c.lStartHeight);
        const POINT ptStart = WorldOf(pCrt);
        const POINT ptTile{BASE.x + c.ptOffset.x, BASE.y + c.ptOffset.y};
        const POINT ptEnd = g_pMapMgr->TileToWorld(ptTile);
        pCrt->Jump(ptTile.x, ptTile.y, false);
        CAIPart* pAI = AI(pCrt);
        // The whole arc exists as soon as Jump returns; the ticks only play it back.
        EXPECT_EQ(pAI->GetJumpHeights(), c.heights);
        ASSERT_EQ(pAI->GetJumpPositions().size(), c.heights.size());
        EXPECT_EQ(pCrt->GetMoveState(), CrtMoveState::Jump);

        // Each step's point is truncated toward zero from its exact share of the way.
        const double n = static_cast<double>(c.heights.size());
        for (size_t k = 0; k < c.heights.size(); ++k) {
            SCOPED_TRACE(k);
            // The last step has to be the target's exact point, so it is compared with that and
            // not with a computed share. Of 17 steps, the first covers 1/17 of the way and the
            // sixteenth 16/17.
            POINT ptWant = ptEnd;
            if (k + 1 < c.heights.size()) {
                const double f = static_cast<double>(k + 1);
                ptWant = {static_cast<int32_t>(std::trunc(ptStart.x + f * (ptEnd.x - ptStart.x) / n)),
                          static_cast<int32_t>(std::trunc(ptStart.y + f * (ptEnd.y - ptStart.y) / n))};
            }
            Tick(25);
            const POINT ptNow = WorldOf(pCrt);
            EXPECT_EQ(ptNow.x, ptWant.x);
            EXPECT_EQ(ptNow.y, ptWant.y);
            EXPECT_EQ(pCrt->GetViewValue(ViewProp::Height), c.heights[k]);
            // On its own tile the creature may rise and fall but must not drift sideways, not even
            // by a unit of truncation.
            if (c.ptOffset.x == 0 && c.ptOffset.y == 0) {
                EXPECT_EQ(ptNow.x, ptStart.x);
                EXPECT_EQ(ptNow.y, ptStart.y);
            }
        }
        EXPECT_FALSE(pAI->IsJumping());
        EXPECT_EQ(pCrt->GetMoveState(), CrtMoveState::Ground);
        // Landing gives back both forbids, the AI's and the skills'. One left over would stop the
        // monster for good.
        EXPECT_EQ(MonsterAI(pCrt)->GetForbidCount(), 0);
        EXPECT_EQ(Skill(pCrt)->m_lForbid, 0);
        POINT ptLoc{};
        // The tile is asked for as well as the world point, as the two could disagree.
        pCrt->GetLoc(ptLoc);
        EXPECT_EQ(ptLoc.x, ptTile.x);
        EXPECT_EQ(ptLoc.y, ptTile.y);
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(AIPartTest, AStepOfTruncationIsNotRounding)
{
    // One column over 17 steps: the first step's share of the way has a fraction above a half
    // on at least one axis, which rounding would carry and truncation drops.
    test::TestCreature* pCrt = Make(ThingKind::Monster);
    const POINT ptStart = WorldOf(pCrt);
    const POINT ptEnd = g_pMapMgr->TileToWorld(POINT{BASE.x + 1, BASE.y});
    pCrt->Jump(BASE.x + 1, BASE.y, false);
    // The first of the 17 positions, read from the finished arc without a tick.
    const POINT ptFirst = AI(pCrt)->GetJumpPositions().front();
    int nTelling = 0;
    for (auto [lStart, lEnd, lFirst] : {std::tuple{ptStart.x, ptEnd.x, ptFirst.x}, std::tuple{ptStart.y, ptEnd.y, ptFirst.y}}) {
        const double dExact = lStart + (lEnd - lStart) / 17.0;
        EXPECT_EQ(lFirst, static_cast<int32_t>(dExact));
        // Counts the axes on which rounding gives another number than truncation, that is, where
        // the test can tell the two apart.
        if (std::lround(dExact) != static_cast<long>(static_cast<int32_t>(dExact)))
            ++nTelling;
    }
    EXPECT_GT(nTelling, 0) << "the case tells truncation from rounding";
}

TEST_F(AIPartTest, ASecondJumpEndsTheFirstBeforeItStarts)
{
    test::TestCreature* pCrt = Make(ThingKind::Monster);
    pCrt->Jump(BASE.x + 2, BASE.y, false);
    // Five steps into the arc from the ground, whose fifth height is 90.
    Tick(25 * 5);
    EXPECT_EQ(MonsterAI(pCrt)->GetForbidCount(), 1);
    EXPECT_EQ(pCrt->GetViewValue(ViewProp::Height), 90);
    pCrt->Jump(BASE.x, BASE.y + 2, false);
    // The first jump gave back its forbids before the second took its own.
    EXPECT_EQ(Skill(pCrt)->m_trace, (std::vector<std::string>{"forbid", "allow", "forbid"}));
    // One forbid and not two: had the first jump kept its own, the monster would stay stopped
    // after the second landing.
    EXPECT_EQ(MonsterAI(pCrt)->GetForbidCount(), 1);
    EXPECT_EQ(m_msgs.faces.size(), 2u) << "each jump stops the monster";
    // The new arc starts from where the first left it, 90 up.
    EXPECT_EQ(AI(pCrt)->GetJumpHeights().front(), 114);
    // The length is asked for because it differs from the first jump's. Starting at 90, the fall
    // goes on past step 17 with 63, 33 and 0, so it takes 20 steps.
    Tick(25 * static_cast<uint32_t>(AI(pCrt)->GetJumpHeights().size()));
    EXPECT_FALSE(AI(pCrt)->IsJumping());
    EXPECT_EQ(MonsterAI(pCrt)->GetForbidCount(), 0);
    EXPECT_EQ(Skill(pCrt)->m_lForbid, 0);
    POINT ptLoc{};
    pCrt->GetLoc(ptLoc);
    // The creature ends on the second jump's tile; the first one's target two columns on is given
    // up.
    EXPECT_EQ(ptLoc.y, BASE.y + 2);
    EXPECT_EQ(pCrt->GetViewValue(ViewProp::Height), 0);
}

TEST_F(AIPartTest, KeepingTheAIFreezesTheWalkInsteadOfForbiddingIt)
{
    // What each kind of jump should show while it runs, and the face messages counted right after
    // the start and after the landing.
    struct Case {
        bool bKeepAI;
        int32_t lFrozenDuring;
        int32_t lForbidDuring;
        size_t nFacesAtStart;
        size_t nFacesAtEnd;
    };
    // With the AI kept, the one face comes on landing. Without it, the face comes at the start,
    // when the forbid stops the monster, and the landing adds none.
    for (const Case& c : {Case{true, 1, 0, 0, 1}, Case{false, 0, 1, 1, 1}}) {
        SCOPED_TRACE(c.bKeepAI);
        m_msgs.faces.clear();
        test::TestCreature* pCrt = Make(ThingKind::Monster, MONSTER_TO_GATES);
        pCrt->Jump(BASE.x + 1, BASE.y, c.bKeepAI);
        EXPECT_EQ(pCrt->GetViewValue(ViewProp::WalkFrozen), c.lFrozenDuring);
        EXPECT_EQ(MonsterAI(pCrt)->GetForbidCount(), c.lForbidDuring);
        EXPECT_EQ(Skill(pCrt)->m_lForbid, 1) << "a jump always forbids the skills";
        EXPECT_EQ(m_msgs.faces.size(), c.nFacesAtStart);
        // Drops any turn from before, so that what is counted comes from the 100 ms spent in the
        // air.
        m_msgs.turns.clear();
        Tick(100);
        EXPECT_EQ(m_msgs.turns.empty(), !c.bKeepAI) << "the kept AI goes on walking";
        // With the 100 ms already passed this makes 525 ms, well beyond the 425 ms of the arc.
        Tick(25 * 17);
        EXPECT_EQ(pCrt->GetViewValue(ViewProp::WalkFrozen), 0);
        EXPECT_EQ(MonsterAI(pCrt)->GetForbidCount(), 0);
        EXPECT_EQ(Skill(pCrt)->m_lForbid, 0);
        // Landing with the AI kept stops the walk on the tile with a face.
        EXPECT_EQ(m_msgs.faces.size(), c.nFacesAtEnd);
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(AIPartTest, AHeroJumpsButItsAIPartIgnoresForbids)
{
    test::TestCreature* pHero = Make(ThingKind::Actor);
    pHero->Jump(BASE.x - 1, BASE.y, false);
    // The fixture does listen to heroes' faces, so the empty list means that the hero was not
    // stopped by the jump.
    EXPECT_TRUE(m_msgs.faces.empty());
    // The skills are forbidden by the jump itself, whatever kind of creature makes it.
    EXPECT_EQ(Skill(pHero)->m_lForbid, 1);
    Tick(25 * 17);
    EXPECT_FALSE(AI(pHero)->IsJumping());
    EXPECT_EQ(Skill(pHero)->m_lForbid, 0);
    POINT ptLoc{};
    pHero->GetLoc(ptLoc);
    EXPECT_EQ(ptLoc.x, BASE.x - 1);
}

TEST_F(AIPartTest, TheFirstForbidStopsTheMonsterAndEveryForbidIsGivenBack)
{
    test::TestCreature* pCrt = Make(ThingKind::Monster, MONSTER_TO_GATES);
    Tick(30);
    // One turn for each tick of 10 ms.
    EXPECT_EQ(m_msgs.turns.size(), 3u);
    pCrt->PauseAI(true);
    // Forbids are counted, so the second one raises the count to two and sends no further face.
    pCrt->PauseAI(true);
    EXPECT_EQ(m_msgs.faces, (std::vector<int32_t>{5})) << "once, facing its own way";
    m_msgs.turns.clear();
    Tick(50);
    // One of two forbids is returned: the monster stays stopped for the next 50 ms too.
    pCrt->PauseAI(false);
    Tick(50);
    EXPECT_TRUE(m_msgs.turns.empty());
    // Three ticks before the forbid and five in each of the two halves of 50 ms.
    EXPECT_EQ(Skill(pCrt)->m_nUseSkill, 13) << "a forbidden monster still casts";
    pCrt->PauseAI(false);
    Tick(20);
    // With the last forbid gone the walk resumes by itself, one turn in each of the two ticks, in
    // the direction it had before.
    EXPECT_EQ(m_msgs.turns, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(m_msgs.faces.size(), 1u);
}

struct TickCase {
    const char* szName;
    int32_t lMonsterId;
    bool bBusy;
    bool bCasts;
    int nUseSkill;  // asked in 10 ticks
    // The directions expected over the same ten ticks; empty when the monster should not walk.
    std::vector<int32_t> turns;
};

TEST_F(AIPartTest, TheTickCastsFirstAndWalksOnlyWhenIdle)
{
    const std::vector<int32_t> to3(10, 3), to7(10, 7), none;
    // The tick goes in order: a busy monster is not even asked to cast, a cast takes the place of
    // the walk, and after a refused cast the AI mode decides on the walk.
    const TickCase cases[] = {
        {"busy", MONSTER_TO_GATES, true, false, 0, none},
        {"casting", MONSTER_TO_GATES, false, true, 10, none},
        {"mode 1", MONSTER_TO_GATES, false, false, 10, to3},
        {"mode 2", MONSTER_GUARDS, false, false, 10, to7},
        {"mode 0", MONSTER_STANDS, false, false, 10, none},
        {"mode 0 casting", MONSTER_STANDS, false, true, 10, none},
        {"mode 3", MONSTER_ODD_MODE, false, false, 10, none},
        {"no record", MONSTER_NO_RECORD, false, true, 10, none},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.szName);
        test::TestCreature* pCrt = Make(ThingKind::Monster, c.lMonsterId);
        ASSERT_NE(pCrt, nullptr);
        Skill(pCrt)->m_bBusy = c.bBusy;
        Skill(pCrt)->m_bCasts = c.bCasts;
        // Each case makes its own monster, but the listener is shared, so the turns of the last
        // case must go.
        m_msgs.turns.clear();
        // Ten ticks of 10 ms, which is what the expected counts rest on.
        Tick(100);
        EXPECT_EQ(Skill(pCrt)->m_nUseSkill, c.nUseSkill);
        EXPECT_EQ(m_msgs.turns, c.turns);
        IMapThing::Destroy(pCrt);
    }
}

TEST_F(AIPartTest, TheRecordsAIObjectLivesAndDiesWithThePart)
{
    test::TestCreature* pArmed = Make(ThingKind::Monster, MONSTER_WITH_OBJ);
    EXPECT_NE(MonsterAI(pArmed)->GetAIObj(), nullptr);
    EXPECT_EQ(g_AITrace.nObjStarts, 1);
    EXPECT_EQ(g_AITrace.pObjOwner, pArmed);
    // The record's mode 1 is read along with its AI object and gives direction 3.
    EXPECT_EQ(MonsterAI(pArmed)->GetDir(), 3);
    IMapThing::Destroy(pArmed);
    // Nobody but the part deletes the AI object, and exactly once: the count would show a second
    // deletion.
    EXPECT_EQ(g_AITrace.nObjDeleted, 1);

    // Without a record: no walk, no AI object.
    test::TestCreature* pBare = Make(ThingKind::Monster, MONSTER_NO_RECORD);
    EXPECT_EQ(MonsterAI(pBare)->GetAIObj(), nullptr);
    EXPECT_EQ(MonsterAI(pBare)->GetDir(), -1);
    // Still the one start of the armed monster, so the bare one started nothing.
    EXPECT_EQ(g_AITrace.nObjStarts, 1);
}

TEST_F(AIPartTest, AISkillsAreMadeOnFirstAskAndLetGoWithThePart)
{
    test::TestCreature* pCrt = Make(ThingKind::Monster);
    CAIPart* pAI = AI(pCrt);
    // Using a skill does not make it: the call fails until CanUseAISkill has asked for that type
    // once.
    EXPECT_FALSE(pAI->UseAISkill(AI_SKILL_TYPE)) << "never asked for";
    EXPECT_EQ(g_AITrace.nSkillsMade, 0);
    EXPECT_FALSE(pAI->CanUseAISkill(AI_SKILL_NO_CLASS)) << "no such class";
    // The first ask makes the skill and then passes on the skill's own answer.
    EXPECT_TRUE(pAI->CanUseAISkill(AI_SKILL_TYPE));
    // With the answer switched, a false result must come from the skill already made and not from
    // a missing one.
    g_AITrace.bCanUse = false;
    EXPECT_FALSE(pAI->CanUseAISkill(AI_SKILL_TYPE));
    EXPECT_EQ(g_AITrace.nSkillsMade, 1) << "the same skill answers again";
    EXPECT_TRUE(pAI->UseAISkill(AI_SKILL_TYPE));
    EXPECT_EQ(g_AITrace.nUses, 1);
    IMapThing::Destroy(pCrt);  // the skill deletes itself when let go; ASan watches
    // The part lets go of the skill once, and it is the skill that ends itself in OnDetach.
    EXPECT_EQ(g_AITrace.nDetached, 1);
}

TEST_F(AIPartTest, NothingTouchesAMonsterDeletedByWhatHearsIt)
{
    // Stopped for a jump, and the face's listener deletes it.
    test::TestCreature* pCrt = Make(ThingKind::Monster, MONSTER_TO_GATES);
    // The UID is what remains valid; looking it up afterwards tells whether the monster is gone
    // without touching the old pointer.
    int32_t lUID = pCrt->GetUID();
    // The face is sent from inside Jump, so the monster and its parts vanish while Jump still has
    // work to do.
    m_msgs.m_OnEvent = [this, lUID](IEvent* pEvent) {
        if (EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Face)
            IMapThing::Destroy(Thing(lUID));
    };
    pCrt->Jump(BASE.x + 1, BASE.y, false);
    EXPECT_EQ(Thing(lUID), nullptr);

    // Landing with the AI kept stops it with a face too.
    pCrt = Make(ThingKind::Monster, MONSTER_STANDS);
    lUID = pCrt->GetUID();
    m_msgs.m_OnEvent = [this, &lUID](IEvent* pEvent) {
        if (EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Face)
            IMapThing::Destroy(Thing(lUID));
    };
    // With the AI kept no face is sent at the start, so the monster lives through the arc and is
    // deleted in the middle of the landing step.
    pCrt->Jump(BASE.x + 1, BASE.y, true);
    Tick(25 * 17);
    EXPECT_EQ(Thing(lUID), nullptr);

    // A cast that ends its caster ends the tick.
    m_msgs.m_OnEvent = nullptr;
    pCrt = Make(ThingKind::Monster, MONSTER_TO_GATES);
    lUID = pCrt->GetUID();
    // The answer is false, for no cast made, which would normally lead on to the walk. The tick
    // therefore has to notice by itself that the monster is gone.
    Skill(pCrt)->m_OnUse = [this, lUID] {
        IMapThing::Destroy(Thing(lUID));
        return false;
    };
    m_msgs.turns.clear();
    // Two ticks: the first deletes the monster, and the second must not run for it any more.
    Tick(20);
    EXPECT_EQ(Thing(lUID), nullptr);
    EXPECT_TRUE(m_msgs.turns.empty());
}

}  // namespace
