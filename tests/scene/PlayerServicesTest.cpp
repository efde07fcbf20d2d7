// What the scene, user and hero managers answer the things on the battle map: the weakest
// hero, the souls, the energy and the bag.
#include <gtest/gtest.h>

#include "engine/EventServer.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/WorldKit.h"
#include "world/GameEvt.h"
#include "world/Goods.h"

namespace {

// Keeps the type and sub-event of each event it is handed, in order of arrival, so that a test can
// compare a whole sequence with one list.
class Heard : public IEventResponse {
public:
    ~Heard() override
    {
        // The server was given a plain pointer to this object, so the subscriptions must end
        // before the object does; the check covers a server that has already gone.
        if (g_pEventServer)
            g_pEventServer->UnSubAll(this);
    }
    int OnResponse(IEvent* pEvent) override
    {
        events.push_back({pEvent->GetType(), pEvent->GetSub()});
        return 1;
    }
    test::EvtIds events;
};

class PlayerServicesTest : public test::WorldTest {};

TEST_F(PlayerServicesTest, TheWeakestHeroIsTheLowestShareOfItsMaximumBelowFull)
{
    struct Hurt {
        ThingKind eKind;
        int32_t lMaxHP, lHP;
    };
    // Shares are compared in thousandths. In the third case 400 of 1000 is 400 and 50 of 100 is
    // 500, so index 0 wins although it has more HP left. In the last case a maximum of 0 is taken
    // as 1, which makes the share 0 and avoids a division by zero.
    const struct Case {
        const char* szWhat;
        std::vector<Hurt> creatures;
        int nWeakest;  // index into creatures, -1 none
    } cases[] = {
        {"no creature", {}, -1},
        {"every hero at full HP", {{ThingKind::Actor, 100, 100}, {ThingKind::Actor, 500, 500}}, -1},
        {"the share, not the HP, counts",
         {{ThingKind::Actor, 1000, 400}, {ThingKind::Actor, 100, 50}, {ThingKind::Actor, 100, 100}}, 0},
        {"equal shares give the first made", {{ThingKind::Actor, 200, 100}, {ThingKind::Actor, 100, 50}}, 0},
        {"a hurt monster is no hero", {{ThingKind::Monster, 100, 1}, {ThingKind::Actor, 100, 99}}, 1},
        {"a share just under 1000 is below full", {{ThingKind::Actor, 100000, 99999}}, 0},
        {"a maximum below 1 counts as 1", {{ThingKind::Actor, 100, 100}, {ThingKind::Actor, 0, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::vector<test::TestCreature*> made;
        for (const Hurt& h : c.creatures) {
            test::STestThingRecord rec;
            rec.lBaseMaxHP = h.lMaxHP;
            test::TestCreature* p = NewCreature(h.eKind, rec);
            ASSERT_NE(p, nullptr);
            p->SetRawProp(CrtProp::MaxHP, h.lMaxHP);
            p->SetRawProp(CrtProp::HP, h.lHP);
            made.push_back(p);
        }
        ICreature* pWeakest = g_pSceneMgr->GetWeakestHero();
        // A hero at full HP is never an answer, so a case with only such heroes expects null, the
        // same as an empty map.
        EXPECT_EQ(pWeakest, c.nWeakest < 0 ? nullptr : made[static_cast<size_t>(c.nWeakest)]);
        // The scene manager searches the whole map, so creatures left over from one case would
        // compete in the next.
        for (test::TestCreature* p : made)
            IMapThing::Destroy(p);
    }
}

TEST_F(PlayerServicesTest, SoulsAndEnergyAddUpAndTellTheWindows)
{
    Heard heard;
    g_pEventServer->SubPostEvent(EventIdOf(GameEvtType::User), 0, &heard, nullptr, 0);
    g_pEventServer->SubPostEvent(EventIdOf(GameEvtType::Hero), 0, &heard, nullptr, 0);
    // The starting totals are read, not assumed, and the checks below look only at the
    // differences.
    const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
    const int32_t lEnergy = g_pHeroMgr->GetEnergy();

    g_pUserMgr->AddUserValue(UserValue::Souls, 7);
    g_pUserMgr->AddUserValue(UserValue::Souls, 5);
    g_pHeroMgr->AddEnergy(50);
    // The values run from 0 to 3, so 4 is the first index that must be refused.
    g_pUserMgr->AddUserValue(4, 1);  // past the last value
    Tick(10);

    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls + 12);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lEnergy + 50);
    EXPECT_TRUE(m_log.HasError("CUserMgr::AddUserValue, user value 4 is unknown!"));
    // Four calls give three events: each of the two soul changes is told separately, not merged
    // into one, and the refused value 4 tells nobody.
    const test::EvtIds want = {{GameEvtType::User, UserEvt::ValueChanged},
                               {GameEvtType::User, UserEvt::ValueChanged},
                               {GameEvtType::Hero, HeroEvt::Changed1}};
    EXPECT_EQ(heard.events, want);
    // Takes back exactly what was added, 12 and 50, so the managers end with the totals they began
    // with.
    g_pUserMgr->AddUserValue(UserValue::Souls, -12);
    g_pHeroMgr->AddEnergy(-50);
}

TEST_F(PlayerServicesTest, TheBagIsTheFifthContainerAndADropNeedsAGrade)
{
    // Containers count from 0, so the fifth is index 4 and index 5 is already past the end.
    CContainer* pBag = g_pUserMgr->GetContainer(4);
    ASSERT_NE(pBag, nullptr);
    EXPECT_EQ(pBag->GetMaxSize(), 165);
    EXPECT_EQ(g_pUserMgr->GetContainer(5), nullptr);
    EXPECT_TRUE(g_pHeroMgr->HasFreeBagSlot());
    // The bag has just been shown to have room, so this refusal can only come from the null goods.
    EXPECT_FALSE(g_pHeroMgr->AddGoodsToBag(nullptr));

    // Grade 0 yields the id 0, which stands for no goods, and leaves an error in the log.
    EXPECT_EQ(g_pUserMgr->MakeDropGoodsId(0), 0);
    EXPECT_TRUE(m_log.HasError("CUserMgr::MakeDropGoodsId"));
}

}  // namespace
