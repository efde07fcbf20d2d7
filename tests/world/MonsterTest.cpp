// Monsters on the headless world: made from their record scaled by the scene's level and the
// player's difficulty, flying and posture on the view, deaths a listener can refuse, splits
// into children on the battle area, souls and boxes asked of the factory, statuses from the
// record, skills through the skill part, and the info bar of the monsters that have one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/CreatureKit.h"
#include "world/GameEvt.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMsgHandler.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

// Row 95 leaves room on both sides: a slime split here puts its children on rows 95, 97 and 93.
// From row 99 the next row down would be 101, which is why the split test also uses a tile at the
// bottom.
constexpr POINT BASE{96, 95};

// The defaults describe an ordinary enemy, so each test record names only what differs. Keep the
// member order when adding one: designated initializers must follow declaration order. With the
// level 1 row, lHPFactor 1500 turns the HP base 2000 into 3000 (2000 x 1500 / 1000), and
// lAttackFactor 1000 leaves the attack base 100 as it is.
struct MonsterRow {
    const char* szName;
    int32_t lId;
    int32_t lBarPic = 0, lBarFlag = 0, lCamp = 1, lReward = 100;
    const char* szBox = "";
    const char* szQuality = "";
    int32_t lHPFactor = 1500, lAttackFactor = 1000, lMoveSpeed = 80, lFlying = 0, lPosture = 0;
    const char* szSplit = "";
    const char* szStatus = "";
};

// Builds one tab-separated line of Monster.cse, ended by a newline so that rows can simply be
// added together. Cells are found by position, so the order here has to match what the config
// reader expects.
std::string Row(const MonsterRow& r)
{
    const auto n = [](int32_t v) { return std::to_string(v); };
    // The literal cells fill columns the tests don't vary; dropping one would shift each field
    // after it. The 1981 comes back as the view's m_lLook.
    return std::string(r.szName) + "\t" + n(r.lId) + "\t1981\t" + n(r.lBarPic) + "\t" + n(r.lBarFlag) + "\t0\t" +
           n(r.lCamp) + "\t" + n(r.lReward) + "\t" + r.szBox + "\t" + r.szQuality + "\t" + n(r.lHPFactor) + "\t" +
           n(r.lAttackFactor) + "\t" + n(r.lMoveSpeed) + "\t" + n(r.lFlying) + "\t" + n(r.lPosture) + "\t1\t0\t" +
           r.szSplit + "\t0\t" + r.szStatus + "\t\t0\t0\n";
}

// Unscoped, so the names pass as int32_t without casts. The split texts "705+3" and "705+0" in
// SetUp repeat SLIMELET's number by hand and must change along with it.
enum : int32_t {
    PLAIN = 701,
    FLYER = 702,
    SITTER = 703,
    SLIME = 704,
    SLIMELET = 705,
    ALLY = 706,
    BOSS = 707,
    CHEST = 708,
    POISONED = 709,
    LONE_SLIME = 710,
};

// Each test starts with both tables loaded and the scene at level 1. Tests that need another level
// call Level again before making their monsters, since stats and rewards follow the scene's level.
class MonsterTest : public test::CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        // A fatal failure or skip inside the base SetUp only returns from that function, so it has
        // to be checked here before its world is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Index, HP base, attack base, soul base, drop base. Level 2 divides souls by 5;
        // level 3 drops two boxes for a reward of 100.
        ASSERT_TRUE(Load("MonsterLv.cse", test::Lines({"0\t1000\t50\t1000\t0", "1\t2000\t100\t1000\t0",
                                                       "2\t2000\t100\t5\t0", "3\t2000\t100\t1000\t20000",
                                                       "4\t2000\t100\t1000\t0", "5\t2000\t100\t1000\t0"})));
        // Ranges such as "2+2" have equal ends, which keeps the number of boxes fixed whatever the
        // random seed. Ally has boxes in its record too, so when it leaves none, the reason is its
        // camp and not an empty cell.
        const std::string strRows =
            Row({.szName = "Plain", .lId = PLAIN}) + Row({.szName = "Flyer", .lId = FLYER, .lFlying = 1}) +
            Row({.szName = "Sitter", .lId = SITTER, .lPosture = 1}) + Row({.szName = "Slime", .lId = SLIME, .szSplit = "705+3"}) +
            Row({.szName = "Slimelet", .lId = SLIMELET}) + Row({.szName = "Ally", .lId = ALLY, .lCamp = 2, .szBox = "1+1"}) +
            Row({.szName = "Boss", .lId = BOSS, .lBarPic = 55, .lBarFlag = 1}) +
            Row({.szName = "Chest", .lId = CHEST, .szBox = "2+2", .szQuality = "100+900"}) +
            Row({.szName = "Poisoned", .lId = POISONED, .szStatus = "11+12+0+13"}) +
            Row({.szName = "LoneSlime", .lId = LONE_SLIME, .szSplit = "705+0"});
        ASSERT_TRUE(Load("Monster.cse", strRows));
        // LoneSlime is the last row, so finding it shows that the table was read to its end.
        ASSERT_NE(m_config.GetMonster(LONE_SLIME), nullptr);
        ASSERT_NO_FATAL_FAILURE(Level(1));
    }

    void TearDown() override
    {
        CreatureTest::TearDown();
    }

    // The scene's monster level, and whether its monsters leave souls.
    void Level(int32_t lLevel, bool bPlain = false)
    {
        // The assertion returns from this helper only. Callers wrap Level in
        // ASSERT_NO_FATAL_FAILURE as well, or the test would run on in the old scene.
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&](test::WorldScene& info) {
            info.m_lChapter = lLevel;
            info.m_bPlain = bPlain ? 1 : 0;
        }));
    }

    // Goes through the factory, as the game does, and gives null when creation fails. The caller
    // doesn't delete the result: it goes away through Die or IMapThing::Destroy, after which the
    // pointer must not be used. Tests that look at the monster's fate therefore note its UID or
    // position first.
    CMonster* MakeMonster(int32_t lId, POINT ptTile = BASE, int32_t lDir = 5)
    {
        CMonsterCreateInfo info;
        info.lMonsterId = lId;
        info.ptTile = ptTile;
        info.lDir = lDir;
        return static_cast<CMonster*>(g_pResCreateMgr->CreateMonster(info));
    }

    // The message carries a pointer to the amount plus its size, so the variable must stay a
    // 64-bit integer. The result is the handler's answer, 1 when the damage was taken.
    static int32_t Damage(ICreature* pCrt, int64_t llAmount)
    {
        return g_pThingMgr->SendMsg(ThingMsg::Damage, pCrt, &llAmount, static_cast<int32_t>(sizeof(llAmount)));
    }

    // Looks for a part of the text, so anything the log puts before or after the message doesn't
    // matter.
    bool HasError(const std::string& strPart) const
    {
        for (const std::string& s : m_log.errors)
            if (s.find(strPart) != std::string::npos)
                return true;
        return false;
    }
};

// Refuses, or lets through, the Die query of every monster.
class DieGuard : public IEventResponse {
public:
    // Subscribes for its whole lifetime, so a test only has to declare a guard before the first
    // death it wants to control.
    DieGuard()
    {
        g_pEventServer->SubQueryEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Die), this, nullptr, 0);
    }
    // The server was given a raw pointer to this object, so the subscription must end before the
    // object does. The server itself may already be gone, hence the check.
    ~DieGuard() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    // 0 refuses the death and 1 allows it. The count goes up either way, so a test can tell a
    // refused death from one nobody asked about.
    int OnResponse(IEvent*) override
    {
        ++nAsked;
        return bRefuse ? 0 : 1;
    }
    bool bRefuse = true;
    int nAsked = 0;
};

TEST_F(MonsterTest, HPAndAttackFollowTheLevelRowAndTheDifficulty)
{
    struct Case {
        const char* szWhat;
        int32_t lDifficulty;  // -1: no current user
        int32_t lMaxHP, lAttack;
    };
    // All cases start from HP 3000 and attack 100. Easy takes both to three quarters, 2250 and 75;
    // hard raises HP by a fifth to 3600 and leaves attack alone.
    const Case cases[] = {
        {"no user: as the tables say", -1, 3000, 100},
        {"easy", 0, 2250, 75},
        {"normal", 1, 3000, 100},
        {"hard raises HP, not attack", 2, 3600, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Clears the user left by the case before, so that the case with -1 really runs without
        // one.
        g_GlobalSetting.m_CurUser = ST_UserSlot{};
        if (c.lDifficulty >= 0)
            SetUser(c.lDifficulty);
        CMonster* pMonster = MakeMonster(PLAIN);
        ASSERT_NE(pMonster, nullptr);
        EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::MaxHP), c.lMaxHP);
        EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::HP), c.lMaxHP);
        EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::Attack), c.lAttack);
        EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::SoulValue), 1000) << "soul base 1000 x reward 100 / 100";
        EXPECT_EQ(pMonster->GetMonsterId(), PLAIN);
        EXPECT_STREQ(pMonster->GetName(), "Plain");
        IMapThing::Destroy(pMonster);
    }
}

TEST_F(MonsterTest, TheViewShowsFacingSpeedFlyingHeightAndPosture)
{
    struct Case {
        int32_t lId;
        int32_t lHeight, lPosture, lMoveState;
    };
    // Flying sets two things at once, height 60 on the view and move state 2 on the monster;
    // posture changes the view only.
    const Case cases[] = {{PLAIN, 0, 0, 0}, {FLYER, 60, 0, 2}, {SITTER, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lId);
        // Direction 6 differs from the helper's default 5, so the facing check can't pass by
        // accident.
        CMonster* pMonster = MakeMonster(c.lId, BASE, 6);
        ASSERT_NE(pMonster, nullptr);
        test::CreatureTestView* pView = ViewOf(pMonster);
        ASSERT_NE(pView, nullptr);
        EXPECT_EQ(pView->GetCID(), CID_MONSTER_VIEW);
        EXPECT_EQ(pView->m_lLook, 1981);
        EXPECT_EQ(pView->GetItemPropNum(ViewProp::Facing), 6);
        EXPECT_EQ(pView->GetItemPropNum(ViewProp::Height), c.lHeight);
        EXPECT_EQ(pView->GetItemPropNum(ViewProp::Posture), c.lPosture);
        EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::MoveState), c.lMoveState);
        EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::MoveSpeed), 80);
        EXPECT_EQ(TileOf(pMonster).x, BASE.x);
        EXPECT_EQ(TileOf(pMonster).y, BASE.y);
        IMapThing::Destroy(pMonster);
    }
}

TEST_F(MonsterTest, AMonsterWithoutItsRecordOrItsViewIsNotMade)
{
    // Counted before both failures, so a half-made monster left registered by either would show at
    // the end.
    const size_t nThings = ThingCount();
    EXPECT_EQ(MakeMonster(999), nullptr);
    // 找不到怪物配置信息
    EXPECT_TRUE(HasError("CMonster::Create, \xd5\xd2\xb2\xbb\xb5\xbd\xb9\xd6\xce\xef\xc5\xe4\xd6\xc3\xd0\xc5\xcf\xa2, Monster=999!"));
    // The record is found this time, but its view can't be made. This must come after the first
    // case, as the replaced class affects every monster view made from here on.
    g_pBasicMgr->SetCreatureViewClass(CID_MONSTER_VIEW, []() -> CMapItem* { return nullptr; });
    EXPECT_EQ(MakeMonster(PLAIN), nullptr);
    // 创建地图物件失败
    EXPECT_TRUE(HasError("CMonster::Create, \xb4\xb4\xbd\xa8\xb5\xd8\xcd\xbc\xce\xef\xbc\xfe\xca\xa7\xb0\xdc, Name=Plain!"));
    EXPECT_EQ(ThingCount(), nThings);
}

TEST_F(MonsterTest, ARefusedDeathKeepsTheMonsterAtZeroHPUntilItIsLetThrough)
{
    CMonster* pMonster = MakeMonster(PLAIN);
    ASSERT_NE(pMonster, nullptr);
    const int32_t lUID = pMonster->GetUID();
    DieGuard guard;
    // 5000 exceeds the 3000 HP, yet HP stops at 0 and does not go negative. The refusal leaves the
    // monster registered.
    EXPECT_EQ(Damage(pMonster, 5000), 1);
    ASSERT_EQ(Thing(lUID), pMonster);
    EXPECT_EQ(pMonster->GetCrtPropNum(CrtProp::HP), 0);
    EXPECT_EQ(guard.nAsked, 1);
    EXPECT_TRUE(test::g_FactoryTrace.souls.empty()) << "no reward for a death that did not happen";

    guard.bRefuse = false;
    // A single point is enough: damage to a monster already at 0 HP asks the question again, and
    // this time the death goes through.
    EXPECT_EQ(Damage(pMonster, 1), 1);
    EXPECT_EQ(Thing(lUID), nullptr);
    EXPECT_EQ(guard.nAsked, 2);
    EXPECT_FALSE(test::g_FactoryTrace.souls.empty());
    Tick(2000);  // the view plays its death on its own
}

TEST_F(MonsterTest, ASplittingMonsterLeavesItsChildrenOnTheBattleAreaAndNoReward)
{
    struct Case {
        const char* szWhat;
        int32_t lId;
        POINT ptTile;
        std::vector<int32_t> rows;  // the children's, in the order they were made
    };
    // Children go on the parent's row, then two rows down, then two rows up: 95, 97, 93. From row
    // 99, row 101 is off the area, so the next ones land on 97 and 95 and the count of three is
    // still met.
    const Case cases[] = {
        {"open ground", SLIME, BASE, {95, 97, 93}},
        {"on the bottom row the rows below are skipped", SLIME, {96, 99}, {99, 97, 95}},
        {"a count of 0 still gives one child", LONE_SLIME, BASE, {95}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        test::g_FactoryTrace = {};
        CMonster* pSlime = MakeMonster(c.lId, c.ptTile);
        ASSERT_NE(pSlime, nullptr);
        const int32_t lUID = pSlime->GetUID();
        // Values the children must take over from their parent, set to something other than a
        // fresh monster would be expected to have.
        pSlime->SetCrtPropNum(CrtProp::WaveMark, 4);
        pSlime->SetCrtPropNum(CrtProp::DeathReport, 1);
        ViewOf(pSlime)->SetTileOffset(POINT{3, -2});
        const std::vector<IMapThing*> before = ThingsOfKind(ThingKind::Monster);
        pSlime->Die();
        EXPECT_EQ(Thing(lUID), nullptr);

        std::vector<IMapThing*> children = ThingsOfKind(ThingKind::Monster);
        ASSERT_EQ(children.size(), before.size() - 1 + c.rows.size());
        // Relies on the list keeping creation order: the monsters that were there before, less the
        // dead slime, come first and are dropped, which leaves the children.
        children.erase(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(before.size() - 1));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            auto* pChild = static_cast<CMonster*>(children[i]);
            EXPECT_EQ(pChild->GetMonsterId(), SLIMELET);
            EXPECT_EQ(TileOf(pChild).x, c.ptTile.x) << i;
            EXPECT_EQ(TileOf(pChild).y, c.rows[i]) << i;
            // Children face 3 although their parent was made facing 5, so direction is not
            // inherited.
            EXPECT_EQ(pChild->GetCrtPropNum(CrtProp::Dir), 3);
            EXPECT_EQ(pChild->GetCrtPropNum(CrtProp::WaveMark), 4);
            EXPECT_EQ(pChild->GetCrtPropNum(CrtProp::DeathReport), 1);
            POINT ptOffset{};
            // The offset comes back both as the result and through the argument; x is read from
            // one and y from the other to cover both.
            EXPECT_EQ(pChild->GetTileOffset(ptOffset).x, 3);
            EXPECT_EQ(ptOffset.y, -2);
            // Destroy rather than Die, so clearing up between cases asks for no souls or boxes and
            // the checks below still speak of the slime alone.
            IMapThing::Destroy(pChild);
        }
        EXPECT_TRUE(test::g_FactoryTrace.souls.empty());
        EXPECT_TRUE(test::g_FactoryTrace.boxes.empty());
    }
}

TEST_F(MonsterTest, SoulsShareTheSoulValueInOneToThirtyEqualParts)
{
    struct Case {
        const char* szWhat;
        int32_t lLevel, lSoulValue;
        size_t nSouls;
        std::set<int32_t> amounts;  // what all souls of one death carry, over the seeds
    };
    // The count is three times value over base, held between 1 and 30: 100 / 5 x 3 = 60 becomes
    // 30, and 7 / 1000 would be none but becomes 1. Each soul then carries the value over the
    // count, rounded down or up at random: 1000 / 3 gives 333 or 334.
    const Case cases[] = {
        {"7 over base 1000: at least one soul", 1, 7, 1, {7}},
        {"100 over base 5: 60 capped at 30", 2, 100, 30, {3, 4}},
        {"1000 over base 1000: exactly 3", 1, 1000, 3, {333, 334}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ASSERT_NO_FATAL_FAILURE(Level(c.lLevel));
        std::set<int32_t> seen;
        // Forty seeds are there to meet both roundings, because the set at the end must hold each
        // expected amount and no other.
        for (uint32_t uSeed = 1; uSeed <= 40; ++uSeed) {
            m_random.Reseed(uSeed);
            test::g_FactoryTrace = {};
            CMonster* pMonster = MakeMonster(PLAIN);
            ASSERT_NE(pMonster, nullptr);
            pMonster->SetCrtPropNum(CrtProp::SoulValue, c.lSoulValue);
            POINT ptWorld{};
            pMonster->GetRealWorld(ptWorld);
            pMonster->Die();
            const std::vector<ST_SoulExpParam>& souls = test::g_FactoryTrace.souls;
            // Must stay fatal: the lines below read souls[0].
            ASSERT_EQ(souls.size(), c.nSouls) << uSeed;
            for (const ST_SoulExpParam& soul : souls) {
                EXPECT_EQ(soul.lAmount, souls[0].lAmount) << "one amount for all";
                EXPECT_EQ(soul.lMode, 0);
                EXPECT_EQ(soul.ptWorld.x, ptWorld.x);
                EXPECT_EQ(soul.ptWorld.y, ptWorld.y);
            }
            seen.insert(souls[0].lAmount);
        }
        EXPECT_EQ(seen, c.amounts);
    }
}

TEST_F(MonsterTest, OnlyEnemiesWithARewardLeaveSoulsAndBoxes)
{
    // Swapped in only around Die, because making the monster still needs the real records.
    CConfigMgr noLevels;  // every soul base 0
    struct Case {
        const char* szWhat;
        int32_t lId, lLevel;
        bool bNoReward, bNoSoulScene, bNoLevels;
        size_t nSouls, nBoxes;
    };
    const Case cases[] = {
        {"boxes from the record's range", CHEST, 1, false, false, false, 3, 2},
        {"boxes from the level's drop base", PLAIN, 3, false, false, false, 3, 2},
        {"no boxes outside levels 1..5", CHEST, 0, false, false, false, 3, 0},
        {"an ally of camp 2 leaves nothing", ALLY, 1, false, false, false, 0, 0},
        {"no reward", CHEST, 1, true, false, false, 0, 0},
        {"a scene without souls still drops boxes", CHEST, 1, false, true, false, 0, 2},
        {"a soul base of 0 makes no souls", CHEST, 1, false, false, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ASSERT_NO_FATAL_FAILURE(Level(c.lLevel, c.bNoSoulScene));
        test::g_FactoryTrace = {};
        CMonster* pMonster = MakeMonster(c.lId);
        ASSERT_NE(pMonster, nullptr);
        // Set by hand so that each case has 1000 over a base of 1000, thus 3 souls, whatever the
        // level row gave.
        pMonster->SetCrtPropNum(CrtProp::SoulValue, 1000);
        pMonster->SetCrtPropNum(CrtProp::NoReward, c.bNoReward ? 1 : 0);
        const POINT ptTile = TileOf(pMonster);
        if (c.bNoLevels)
            g_pConfigMgr = &noLevels;
        pMonster->Die();
        // Put back before any assertion can leave the test, or the global would go on pointing at
        // a local object.
        g_pConfigMgr = &m_config;
        EXPECT_EQ(test::g_FactoryTrace.souls.size(), c.nSouls);
        ASSERT_EQ(test::g_FactoryTrace.boxes.size(), c.nBoxes);
        for (const CBoxCreateInfo& box : test::g_FactoryTrace.boxes) {
            EXPECT_EQ(box.ptTile.x, ptTile.x);
            EXPECT_EQ(box.ptTile.y, ptTile.y);
            EXPECT_EQ(box.lGoodsId, 0);
            EXPECT_EQ(box.lDropLevel, c.lLevel);
            if (c.lId == CHEST) {
                EXPECT_EQ(box.lQualityLow, 100);
                EXPECT_EQ(box.lQualityHigh, 900);
            }
        }
    }
}

TEST_F(MonsterTest, TheRecordsStatusesAreAddedUpToTheFirstEmptyOne)
{
    CMonster* pMonster = MakeMonster(POISONED);
    ASSERT_NE(pMonster, nullptr);
    auto* pStatus = static_cast<test::TestStatusPart*>(pMonster->GetPart(CrtPartType::Status));
    ASSERT_NE(pStatus, nullptr);
    // The record says "11+12+0+13": the 0 ends the list, so 13 is not added.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{11, 0}, {12, 0}};
    EXPECT_EQ(pStatus->added, expected);
    EXPECT_NE(pMonster->GetPart(CrtPartType::AI), nullptr);
    EXPECT_NE(pMonster->GetPart(CrtPartType::Skill), nullptr);
}

TEST_F(MonsterTest, SkillsAreAddedAndRemovedThroughTheSkillPart)
{
    CMonster* pMonster = MakeMonster(PLAIN);
    ASSERT_NE(pMonster, nullptr);
    auto* pSkills = static_cast<test::TestSkillPart*>(pMonster->GetPart(CrtPartType::Skill));
    ASSERT_NE(pSkills, nullptr);
    EXPECT_TRUE(pMonster->AddSkill(3001));
    EXPECT_TRUE(pMonster->AddSkill(3002));
    EXPECT_TRUE(pMonster->RemoveSkill(3001));
    EXPECT_FALSE(pMonster->RemoveSkill(3001));
    EXPECT_EQ(pSkills->skills, std::vector<int32_t>{3002});

    // The first monster keeps the part it was given; only the new one goes without, which makes
    // AddSkill and RemoveSkill answer false.
    g_pSkillPartHost = GetNullSkillPartHost();  // monsters made now have no parts
    CMonster* pBare = MakeMonster(PLAIN);
    ASSERT_NE(pBare, nullptr);
    EXPECT_EQ(pBare->GetPart(CrtPartType::Skill), nullptr);
    EXPECT_FALSE(pBare->AddSkill(3001));
    EXPECT_FALSE(pBare->RemoveSkill(3001));
}

TEST_F(MonsterTest, AMonsterWithABarShowsItInTheInfoWindowUntilItIsGone)
{
    struct Case {
        int32_t lId;
        bool bBar;
    };
    const Case cases[] = {{BOSS, true}, {PLAIN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lId);
        m_wnd.msgs.clear();
        CMonster* pMonster = MakeMonster(c.lId);
        ASSERT_NE(pMonster, nullptr);
        // No bar means no message at all, neither on creation nor on death.
        if (!c.bBar) {
            pMonster->Die();
            EXPECT_TRUE(m_wnd.msgs.empty());
            continue;
        }
        ASSERT_EQ(m_wnd.msgs.size(), 1u);
        EXPECT_EQ(m_wnd.msgs[0].nWnd, ToInt(WndId::MstInfo));
        EXPECT_EQ(m_wnd.msgs[0].nMsg, WND_MSG_OPEN);
        EXPECT_EQ(m_wnd.msgs[0].info.lPicture, 55);
        EXPECT_EQ(m_wnd.msgs[0].info.pCreature, pMonster);
        EXPECT_EQ(m_wnd.msgs[0].info.pValueObj, nullptr);
        // Taken while the monster is alive, and through ICreature, since a cast to a base class
        // may change the address. After Die it serves only as a number to compare with the close
        // message.
        const intptr_t aMonster = reinterpret_cast<intptr_t>(static_cast<ICreature*>(pMonster));
        pMonster->Die();
        ASSERT_EQ(m_wnd.msgs.size(), 2u);
        EXPECT_EQ(m_wnd.msgs[1].nWnd, ToInt(WndId::MstInfo));
        EXPECT_EQ(m_wnd.msgs[1].nMsg, WND_MSG_CLOSE);
        EXPECT_EQ(m_wnd.msgs[1].a, aMonster);
    }
}

}  // namespace
