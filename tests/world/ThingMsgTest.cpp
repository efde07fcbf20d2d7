// Thing messages: the shield before HP, death at 0 HP unless switched off, amounts kept to
// 0..INT32_MAX, malformed and refused messages that change nothing, the view stopping on its
// cell, the heroes' hurt sounds, and what the thing manager sets up at start.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/FunSound.h"
#include "display/ViewCmd.h"
#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "engine/Sound.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/WorldKit.h"
#include "world/GameEvt.h"
#include "world/ThingMsgHandler.h"

namespace {

// The payload is copied because the tests read it after the event has returned.
struct Heard {
    int nSub;
    void* pSender;
    std::vector<uint8_t> data;
};

// Writes down what it hears; answers queries with m_nAnswer and may act first.
class Listener : public IEventResponse {
public:
    // Takes the listener out of the server's lists before it dies. Many of these are locals of a
    // test, and the server would otherwise keep a dead pointer.
    ~Listener() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvent) override
    {
        Heard h{pEvent->GetSub(), pEvent->GetSender(), {}};
        // An event with no data, or with a size of 0, leaves the copy empty.
        if (pEvent->GetData() && pEvent->GetSize() > 0) {
            const auto* p = static_cast<const uint8_t*>(pEvent->GetData());
            h.data.assign(p, p + pEvent->GetSize());
        }
        // Stored before the handler runs, because the handler may delete the sender.
        heard.push_back(h);
        if (m_OnEvent)
            m_OnEvent(pEvent);
        return m_nAnswer;
    }
    std::vector<Heard> heard;
    // The reply to the server. On the query channel 0 refuses the message and 1 lets it go on; a
    // test sets 0 to play the refusing side.
    int m_nAnswer = 1;
    std::function<void(IEvent*)> m_OnEvent;
};

// Records the sounds that reach the engine.
using FakeSound = test::PlayedSounds;

class ThingMsgTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        test::WorldTest::SetUp();
        // The base SetUp may skip or fail, and a return from it does not stop this one. Leaving
        // here keeps the sound pointer untouched when there is no world to test.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        // Forgets sounds played earlier, so that none from a previous test can keep one of this
        // test from reaching m_sound.
        Fun_ClearPlayedSound();
    }
    void TearDown() override
    {
        // Undoes what SetUp changed, but only if the world came up. The switch is reset here as
        // well, because a failed ASSERT can leave a test before it does so itself. The old sound
        // returns before m_sound is destroyed.
        if (m_bReady) {
            g_GlobalSetting.m_bNoDeath = 0;
            Fun_ClearPlayedSound();
            g_pSound = m_pOldSound;
        }
        test::WorldTest::TearDown();
    }

    test::TestCreature* Monster(int32_t lHP, int32_t lShield = 0)
    {
        test::TestCreature* pCrt = NewCreature(ThingKind::Monster);
        // EXPECT with a plain check after it, because ASSERT cannot be used in a function that
        // returns a value. The callers test the result for null.
        EXPECT_NE(pCrt, nullptr);
        if (pCrt) {
            pCrt->SetRawProp(CrtProp::HP, lHP);
            pCrt->SetRawProp(CrtProp::Shield, lShield);
            // Raw values bypass the view, so it is brought up to date before a test reads its HP
            // percentage.
            pCrt->UpdateView();
        }
        return pCrt;
    }
    template <typename T>
    static int32_t Send(ICreature* pCrt, int32_t lMsgId, T value)
    {
        // The size sent is that of T, so the argument's type matters: damage and heals need an
        // int64_t. A bare 10 would go out as 4 bytes and be refused like the "4-byte hit" below.
        return pCrt->SendMsg(lMsgId, &value, static_cast<int32_t>(sizeof(value)));
    }
    // Every subscription on the monsters' event class, on one channel.
    void ListenMonsters(Listener& l, bool bQuery)
    {
        if (bQuery)
            g_pEventServer->SubQueryEvent(EventIdOf(EventClass::Monster), 0, &l, nullptr, 0);
        else
            g_pEventServer->SubPostEvent(EventIdOf(EventClass::Monster), 0, &l, nullptr, 0);
    }

    FakeSound m_sound;
    ISound* m_pOldSound = nullptr;
};

TEST_F(ThingMsgTest, DamageGoesToTheShieldFirst_HealsAndHitsStayWithinHP)
{
    // The low 32 bits of 2^40 are all zero, so an amount cut to 32 bits would do nothing where it
    // should kill or heal in full. The second constant is 4294967286: positive as sent, but -10
    // once cut, which would turn a hit into a heal.
    constexpr int64_t BIG = int64_t{1} << 40;
    constexpr int64_t WRAPS_TO_MINUS_10 = (int64_t{1} << 32) - 10;  // low 32 bits: -10
    struct Case {
        const char* szWhat;
        int32_t lMsgId;
        int32_t lHP;
        int32_t lShield;
        int64_t llAmount;
        int32_t lHPAfter;  // -1: dead
        int32_t lShieldAfter;
    };
    // A hit of 80 on a shield of 50 leaves 30 for HP, so 100 falls to 70. A hit of 39 on 40 HP
    // leaves 1, and 40 is the first amount that kills.
    const Case cases[] = {
        {"the shield takes all of 30", ThingMsg::Damage, 100, 50, 30, 100, 20},
        {"the shield takes 50 of 80", ThingMsg::Damage, 100, 50, 80, 70, 0},
        {"one below HP leaves 1", ThingMsg::Damage, 40, 0, 39, 1, 0},
        {"equal to HP kills", ThingMsg::Damage, 40, 0, 40, -1, 0},
        {"2^40 kills", ThingMsg::Damage, 100, 0, BIG, -1, 0},
        {"2^40 goes through the shield", ThingMsg::Damage, 100, 50, BIG, -1, 0},
        {"a hit that wraps to a heal kills", ThingMsg::Damage, 40, 0, WRAPS_TO_MINUS_10, -1, 0},
        {"a negative hit does nothing", ThingMsg::Damage, 40, 50, -1000, 40, 50},
        {"the lowest hit does nothing", ThingMsg::Damage, 40, 0, INT64_MIN, 40, 0},
        {"a heal adds", ThingMsg::Heal, 40, 0, 30, 70, 0},
        {"a heal stops at max HP", ThingMsg::Heal, 40, 0, 500, 100, 0},
        {"a 2^40 heal stops at max HP", ThingMsg::Heal, 40, 0, BIG, 100, 0},
        {"a heal that wraps to a hit heals", ThingMsg::Heal, 40, 0, WRAPS_TO_MINUS_10, 100, 0},
        {"a negative heal does nothing", ThingMsg::Heal, 40, 0, -1000, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        test::TestCreature* pCrt = Monster(c.lHP, c.lShield);
        ASSERT_NE(pCrt, nullptr);
        // Kept because a killed creature is deleted and can then only be asked for by UID.
        const int32_t lUID = pCrt->GetUID();
        // The answer is 1 even when the amount is negative: the message is well formed and
        // handled, it just changes nothing.
        EXPECT_EQ(Send(pCrt, c.lMsgId, c.llAmount), 1);
        if (c.lHPAfter < 0) {
            EXPECT_EQ(Thing(lUID), nullptr) << "died";
            continue;
        }
        ASSERT_EQ(Thing(lUID), pCrt);
        EXPECT_EQ(pCrt->GetCrtPropNum(CrtProp::HP), c.lHPAfter);
        EXPECT_EQ(pCrt->GetCrtPropNum(CrtProp::Shield), c.lShieldAfter);
        EXPECT_EQ(pCrt->GetTestView()->GetHPPercent(), c.lHPAfter) << "max HP is 100";
        // Each case starts from a fresh monster, so no HP or shield carries over.
        IMapThing::Destroy(pCrt);
    }
    Tick(1000);  // the views of the dead play their deaths out and go
}

TEST_F(ThingMsgTest, AHitFlashesTheView_ADeathLeavesTheViewPlayingIt)
{
    test::TestCreature* pCrt = Monster(100);
    ASSERT_NE(pCrt, nullptr);
    EXPECT_EQ(Send(pCrt, ThingMsg::Damage, int64_t{10}), 1);
    EXPECT_EQ(pCrt->GetTestView()->GetHurtTick(), 64);

    Listener post;
    // Despite its name this listener sits on the send channel, so a single release is heard once.
    g_pEventServer->SubSendEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Released), &post, pCrt, 0);
    const int32_t lUID = pCrt->GetUID();
    // The first hit took 10 of 100, so 90 is exactly what is left and kills.
    EXPECT_EQ(Send(pCrt, ThingMsg::Damage, int64_t{90}), 1);
    EXPECT_EQ(Thing(lUID), nullptr);
    ASSERT_EQ(post.heard.size(), 1u);
    EXPECT_EQ(test::g_ThingTrace.releasedUIDs, (std::vector<int32_t>{lUID}));
    Tick(1000);  // the orphaned view plays its death out on its own
}

TEST_F(ThingMsgTest, MalformedMessagesAndUnknownIdsChangeNothing)
{
    test::TestCreature* pCrt = Monster(40, 10);
    ASSERT_NE(pCrt, nullptr);
    test::TestView* pView = pCrt->GetTestView();
    // Puts the view off its cell, so that a message that wrongly stops it on the cell would show
    // as an offset of 0.
    pView->SetTileOffset(POINT{5, 6});
    Listener query, post;
    ListenMonsters(query, true);
    ListenMonsters(post, false);
    const int64_t llTen = 10;
    const int32_t lDir = 3;
    const SActAttackData attack{};
    struct Case {
        const char* szWhat;
        int32_t lMsgId;
        const void* pData;
        int32_t lSize;
    };
    // A face or turn carries 4 bytes, a hit or heal 8, an act its whole record. The cases miss
    // these by size, by a null pointer or by an id that has no handler.
    const Case cases[] = {
        {"a 2-byte face", ThingMsg::Face, &lDir, 2},
        {"an 8-byte face", ThingMsg::Face, &llTen, 8},
        {"a face without data", ThingMsg::Face, nullptr, 4},
        {"a 2-byte turn", ThingMsg::Turn, &lDir, 2},
        {"a turn without data", ThingMsg::Turn, nullptr, 4},
        {"an act without data", ThingMsg::Act, nullptr, static_cast<int32_t>(sizeof(attack))},
        {"an act shorter than its record", ThingMsg::Act, &attack, static_cast<int32_t>(sizeof(attack)) - 1},
        {"a 4-byte hit", ThingMsg::Damage, &lDir, 4},
        {"a hit without data", ThingMsg::Damage, nullptr, 8},
        {"a 4-byte heal", ThingMsg::Heal, &lDir, 4},
        {"a 16-byte heal", ThingMsg::Heal, &attack, 16},
        {"id 5", 5, &llTen, 8},
        {"id -1", -1, &llTen, 8},
    };
    // Taken once for the whole loop: no case may start an animation, so a single monster serves
    // them all.
    const int nStarts = pView->m_nStarts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(pCrt->SendMsg(c.lMsgId, c.pData, c.lSize), 0);
        POINT pt;
        EXPECT_EQ(pView->GetTileOffset(pt).x, 5);
        EXPECT_EQ(pView->GetFacing(), 0);
        EXPECT_FALSE(pView->IsMoving());
        EXPECT_EQ(pView->m_nStarts, nStarts);
        EXPECT_EQ(pView->GetHurtTick(), 0);
        EXPECT_EQ(pCrt->GetCrtPropNum(CrtProp::HP), 40);
        EXPECT_EQ(pCrt->GetCrtPropNum(CrtProp::Shield), 10);
    }
    // The listeners heard nothing, so a malformed message is turned away before anyone is asked.
    EXPECT_TRUE(query.heard.empty());
    EXPECT_TRUE(post.heard.empty());
    // A well-formed hit with no creature to take it is refused too.
    EXPECT_EQ(g_pThingMgr->SendMsg(ThingMsg::Damage, nullptr, &llTen, 8), 0);
}

// A face or turn from a walk half-way to the next cell; an act with a record.
class ThingMsgViewTest : public ThingMsgTest {
public:
    void SetUp() override
    {
        ThingMsgTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_pCrt = Monster(100);
        ASSERT_NE(m_pCrt, nullptr);
        m_pView = m_pCrt->GetTestView();
        m_pView->GetLoc(m_ptTile);
        // Stands for a walk caught between two cells; a stop on the cell brings both numbers to 0.
        m_pView->SetTileOffset(POINT{5, 6});
        m_Attack.lTargetUID = 77;
        // Subscribed after the monster is made, so its Created is not in the lists when a test
        // begins.
        ListenMonsters(m_Query, true);
        ListenMonsters(m_Post, false);
    }
    // An act needs its record, while a face or turn gets direction 5 as a 4-byte number. Returns
    // what the creature answered: 1 if carried out, 0 if refused.
    int32_t Run(int32_t lMsgId)
    {
        if (lMsgId == ThingMsg::Act)
            return m_pCrt->SendMsg(lMsgId, &m_Attack, static_cast<int32_t>(sizeof(m_Attack)));
        return Send(m_pCrt, lMsgId, int32_t{5});
    }
    POINT Offset() const
    {
        POINT pt;
        return m_pView->GetTileOffset(pt);
    }

    test::TestCreature* m_pCrt = nullptr;
    test::TestView* m_pView = nullptr;
    POINT m_ptTile{};
    SActAttackData m_Attack{};
    Listener m_Query, m_Post;
};

TEST_F(ThingMsgViewTest, ARefusedQueryChangesNothing_ARefusedTurnStopsOnTheCell)
{
    struct Case {
        const char* szWhat;
        int32_t lMsgId;
        ThingEvt eSub;
        bool bSnaps;
    };
    const Case cases[] = {
        {"face", ThingMsg::Face, ThingEvt::Face, false},
        {"turn", ThingMsg::Turn, ThingEvt::Turn, true},
        {"act", ThingMsg::Act, ThingEvt::Act, false},
    };
    // The query listener now refuses whatever it is asked.
    m_Query.m_nAnswer = 0;
    const int nStarts = m_pView->m_nStarts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Set again for each case, because the refused turn brings the offset to 0.
        m_pView->SetTileOffset(POINT{5, 6});
        m_Query.heard.clear();
        EXPECT_EQ(Run(c.lMsgId), 0);
        ASSERT_EQ(m_Query.heard.size(), 1u);
        EXPECT_EQ(m_Query.heard[0].nSub, EventIdOf(c.eSub));
        EXPECT_EQ(m_Query.heard[0].data.size(), c.lMsgId == ThingMsg::Act ? sizeof(m_Attack) : 4u);
        // A refused turn still stops the view on its cell, whereas a refused face or act leaves it
        // half-way.
        EXPECT_EQ(Offset().x, c.bSnaps ? 0 : 5);
        EXPECT_EQ(Offset().y, c.bSnaps ? 0 : 6);
        POINT pt;
        EXPECT_EQ(m_pView->GetLoc(pt).x, m_ptTile.x);
        EXPECT_EQ(m_pView->GetFacing(), 0);
        EXPECT_FALSE(m_pView->IsMoving());
        EXPECT_EQ(m_pView->m_nStarts, nStarts);
    }
    EXPECT_TRUE(m_Post.heard.empty());
}

TEST_F(ThingMsgViewTest, FaceStopsOnTheCell_TurnWalks_ActPlaysTheAttack_EachPostedWithItsData)
{
    struct Case {
        const char* szWhat;
        int32_t lMsgId;
        ThingEvt eSub;
        std::function<void(ThingMsgViewTest&)> check;
    };
    // One monster goes through all three in this order. Face runs first, while the offset from
    // SetUp is still there to be cleared.
    const Case cases[] = {
        {"face", ThingMsg::Face, ThingEvt::Face,
         [](ThingMsgViewTest& t) {
             EXPECT_EQ(t.Offset().x, 0);
             EXPECT_EQ(t.Offset().y, 0);
             EXPECT_EQ(t.m_pView->GetFacing(), 5);
             EXPECT_FALSE(t.m_pView->IsMoving());
         }},
        {"turn", ThingMsg::Turn, ThingEvt::Turn,
         [](ThingMsgViewTest& t) {
             EXPECT_EQ(t.m_pView->GetMoveDir(), 5);
             EXPECT_TRUE(t.m_pView->IsMoving());
         }},
        {"act", ThingMsg::Act, ThingEvt::Act,
         [](ThingMsgViewTest& t) { EXPECT_EQ(t.m_pView->m_LastParam.AttackData.lTargetUID, 77); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_Query.heard.clear();
        m_Post.heard.clear();
        const int nStarts = m_pView->m_nStarts;
        EXPECT_EQ(Run(c.lMsgId), 1);
        ASSERT_EQ(m_Query.heard.size(), 1u);
        ASSERT_EQ(m_Post.heard.size(), 1u);
        EXPECT_EQ(m_Post.heard[0].nSub, EventIdOf(c.eSub));
        EXPECT_EQ(m_Post.heard[0].pSender, m_pCrt);
        // Those who are asked and those who are told afterwards must get the same bytes.
        EXPECT_EQ(m_Post.heard[0].data, m_Query.heard[0].data);
        if (c.lMsgId == ThingMsg::Act) {
            EXPECT_EQ(m_Post.heard[0].data.size(), sizeof(m_Attack));
        } else {
            // Direction 5 as a little-endian 32-bit number.
            EXPECT_EQ(m_Post.heard[0].data, (std::vector<uint8_t>{5, 0, 0, 0}));
        }
        if (c.lMsgId != ThingMsg::Face) {
            EXPECT_GT(m_pView->m_nStarts, nStarts);
        }
        c.check(*this);
    }
}

TEST_F(ThingMsgViewTest, AQueryListenerThatDeletesTheCreatureEndsTheMessage)
{
    for (int32_t lMsgId : {ThingMsg::Face, ThingMsg::Turn, ThingMsg::Act}) {
        SCOPED_TRACE(lMsgId);
        const int32_t lUID = m_pCrt->GetUID();
        // Holds the UID by value and looks the creature up when called, so no stale pointer is
        // used. The creature is deleted while its own SendMsg is still running.
        m_Query.m_OnEvent = [lUID](IEvent*) { IMapThing::Destroy(g_pThingSceneHost->GetThing(lUID)); };
        m_Query.m_nAnswer = lMsgId == ThingMsg::Turn ? 0 : 1;  // a refused turn would snap
        EXPECT_EQ(Run(lMsgId), 0);
        EXPECT_EQ(Thing(lUID), nullptr);
        // A release is the one thing that may be told; a Face, Turn or Act here would mean the
        // message went on after the creature was gone.
        for (const Heard& h : m_Post.heard)
            EXPECT_EQ(h.nSub, EventIdOf(ThingEvt::Released));
        m_Post.heard.clear();
        m_Query.m_OnEvent = nullptr;
        m_Query.m_nAnswer = 1;
        // The old creature is deleted, so the next pass needs a new one. Only m_pCrt is renewed:
        // m_pView belonged to the first monster and is not used in this test.
        m_pCrt = Monster(100);
        ASSERT_NE(m_pCrt, nullptr);
        // The listener is still subscribed, so it has heard the new monster's Created, which would
        // fail the check in the next pass.
        m_Post.heard.clear();
    }
}

TEST_F(ThingMsgTest, HeroesCryOutOneOfThreeHurtSounds_MonstersDoNot)
{
    test::STestThingRecord rec;
    // The hero takes 60 hits of 1 in this test; a maximum of 1000 keeps it far from a death that
    // would delete it.
    rec.lBaseMaxHP = 1000;
    test::TestCreature* pHero = NewCreature(ThingKind::Actor, rec);
    test::TestCreature* pMonster = NewCreature(ThingKind::Monster, rec);
    ASSERT_NE(pHero, nullptr);
    ASSERT_NE(pMonster, nullptr);
    const auto hits = [&](test::TestCreature* pCrt, int n) {
        m_sound.played.clear();
        for (int i = 0; i < n; ++i) {
            // Without this, a cry repeated within the same frame could be held back and the count
            // would fall short of the hits.
            Fun_ClearPlayedSound();  // one frame per hit
            EXPECT_EQ(Send(pCrt, ThingMsg::Damage, int64_t{1}), 1);
        }
        return m_sound.played;
    };
    m_random.Reseed(7);
    const std::vector<int> first = hits(pHero, 30);
    ASSERT_EQ(first.size(), 30u);
    // Comparing sets asks for two things at once: all three sounds turn up in 30 hits, and no
    // other sound does. The fixed seed keeps the outcome the same from run to run.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{3001, 3002, 3003}));
    m_random.Reseed(7);
    EXPECT_EQ(hits(pHero, 30), first) << "the same seed replays the same cries";
    EXPECT_TRUE(hits(pMonster, 5).empty());
}

TEST_F(ThingMsgTest, TheNoDeathSwitchKeepsACreatureAtZeroHPAlive)
{
    test::TestCreature* pCrt = Monster(50);
    ASSERT_NE(pCrt, nullptr);
    const int32_t lUID = pCrt->GetUID();
    g_GlobalSetting.m_bNoDeath = 1;
    // 500 against 50 HP stops at 0 and does not go below.
    EXPECT_EQ(Send(pCrt, ThingMsg::Damage, int64_t{500}), 1);
    ASSERT_EQ(Thing(lUID), pCrt);
    EXPECT_EQ(pCrt->GetCrtPropNum(CrtProp::HP), 0);
    g_GlobalSetting.m_bNoDeath = 0;
    // Even a hit of 0 checks for death, so the creature left at 0 HP now dies.
    EXPECT_EQ(Send(pCrt, ThingMsg::Damage, int64_t{0}), 1);
    EXPECT_EQ(Thing(lUID), nullptr) << "any hit at 0 HP kills once the switch is off";
    Tick(1000);
}

TEST_F(ThingMsgTest, InitLogsItsStepsAndFillsTheEquipmentLocationsOfEachGoodsType)
{
    // Emptied so that the first and last lines belong to this Init and not to the one from the
    // fixture's start.
    m_log.lines.clear();
    ASSERT_TRUE(g_pThingMgr->Init());  // a second Init rebuilds the lists, never doubles them
    ASSERT_GE(m_log.lines.size(), 2u);
    EXPECT_NE(m_log.lines.front().find("[CThingMgr] Create..."), std::string::npos);
    EXPECT_NE(m_log.lines.back().find("[CThingMgr] Over"), std::string::npos);
    EXPECT_TRUE(m_log.errors.empty());
    // Indexed by goods type. Type 4 goes to location 7, type 5 to location 4, and type 6 may go to
    // either 5 or 6. The loop needs a row for each of the GOODS_TYPES.
    const std::vector<std::vector<int32_t>> expected = {{0}, {1}, {2}, {3}, {7}, {4}, {5, 6}};
    for (int32_t lType = 0; lType < GOODS_TYPES; ++lType)
        EXPECT_EQ(CThingMgr::GetEquipLocations(lType), expected[static_cast<size_t>(lType)]) << lType;
    // One below the first type and one past the last both give an empty list.
    EXPECT_TRUE(CThingMgr::GetEquipLocations(-1).empty());
    EXPECT_TRUE(CThingMgr::GetEquipLocations(GOODS_TYPES).empty());
}

TEST_F(ThingMsgTest, AnActorPreviewIsNeitherRegisteredNorAnnounced_ARefusedOneIsDeleted)
{
    Listener post;
    g_pEventServer->SubPostEvent(EventIdOf(EventClass::Hero), 0, &post, nullptr, 0);
    const size_t nThings = ThingCount();

    ICreature* pPreview = g_pThingMgr->CreateActorPreview(2);
    ASSERT_NE(pPreview, nullptr);
    EXPECT_EQ(pPreview->GetKind(), ThingKind::Actor);
    EXPECT_EQ(pPreview->GetCrtPropNum(CrtProp::Class), 2);
    // A UID of 0 shows that the preview never entered the registry, so the scene will not find it
    // and the caller has to destroy it.
    EXPECT_EQ(pPreview->GetUID(), 0);
    EXPECT_EQ(ThingCount(), nThings);
    EXPECT_TRUE(post.heard.empty()) << "no Created";
    IMapThing::Destroy(pPreview);

    // Destroying the preview announces a Released, so both records are emptied before the refused
    // one is counted.
    post.heard.clear();
    test::g_ThingTrace.releasedUIDs.clear();
    EXPECT_EQ(g_pThingMgr->CreateActorPreview(7), nullptr);
    EXPECT_EQ(test::g_ThingTrace.releasedUIDs.size(), 1u) << "the refused hero was deleted";
    ASSERT_EQ(post.heard.size(), 1u);
    // A refused hero was never announced as Created, yet its deletion is still told.
    EXPECT_EQ(post.heard[0].nSub, EventIdOf(ThingEvt::Released));
    EXPECT_EQ(ThingCount(), nThings);

    // With no class set for the kind there is nothing to build, so even the class that worked
    // above gives null.
    g_pThingMgr->SetThingClass(ThingKind::Actor, nullptr);
    EXPECT_EQ(g_pThingMgr->CreateActorPreview(2), nullptr);
}

}  // namespace
