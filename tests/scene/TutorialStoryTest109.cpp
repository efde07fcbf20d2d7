// The bag's lesson before the battle and the tips at its start (109).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Plays the bag's lesson in the intro, then the four tips that open the battle, and last counts
// the boxes the first wave leaves. The bag's half needs goods to start with; the second test shows
// it passed over without them.
TEST_F(WndLessonTest, BagLessonEmptiesTheBagThenTheBattleOpensWithItsTips)
{
    ASSERT_NO_FATAL_FAILURE(Load(109));
    // Added before the intro, because an empty bag at that point sends the lesson straight to step
    // 5.
    ASSERT_TRUE(g_pHeroMgr->AddGoodsToBag(g_pResCreateMgr->CreateGoods(1101, 0, 1000)));
    const Holds battle{false, false, true, true, true};
    Play({
        {"the intro",
         [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro); },
         {1, 10901, false, {"2 at 905,540"}, {}, INTRO}},
        {"the bag opened", [this] { Show(WND_BAG, true); }, {2, 10902, false, {}, {}, INTRO}},
        {"and closed", [this] { Show(WND_BAG, false); }, {2, 0, false, {"2 at 905,540 tip 10999"}, {}, INTRO}},
        {"and opened again", [this] { Show(WND_BAG, true); }, {2, 10902, false, {}, {}, INTRO}},
        {"the bag emptied",
         [this] {
             // Emptying the container directly stands for the player clearing the bag. The story
             // sees it in the next run and goes to step 3.
             g_pUserMgr->GetContainer(CONTAINER_BAG)->Clear();
             Run(25);
         },
         {3, 10903, true, {"3 at 401,500"}, {}, INTRO}},
        {"a tip read", [this] { Click(); }, {3, 10904, true, {"2 at 492,516"}, {}, INTRO}},
        {"the next", [this] { Click(); }, {3, 10905, true, {"2 at 632,516"}, {}, INTRO}},
        {"the last of them", [this] { Click(); }, {4, 0, false, {}, {}, INTRO}},
        {"the camera to the camp",
         [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase); },
         {5, 0, false, {}, {}, TO_BASE}},
        {"the battle", [] { ToBattle(); }, {6, 10906, true, {}, {}, battle}},
        {"read", [this] { Click(); }, {6, 10907, true, {}, {}, battle}},
        {"read", [this] { Click(); }, {6, 10908, true, {}, {}, battle}},
        {"read", [this] { Click(); }, {6, 10909, true, {}, {}, battle}},
        {"the last read", [this] { Click(); }, {7, 0, false, {}, {}, NONE}},
    });
    // Read only once, at the end, so both messages are still there in the order they were sent.
    EXPECT_EQ(Msgs(), (std::vector<std::string>{"70 256 1", "70 256 0"}));
    EXPECT_EQ(m_host.m_lOffset, 0);
    const std::vector<POINT> dead = KillFirstWave();
    ASSERT_FALSE(dead.empty());
    Run(25);
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    std::vector<int32_t> goods;
    for (IMapThing* pThing : things)
        if (pThing->GetKind() == ThingKind::Box)
            goods.push_back(static_cast<CBox*>(pThing)->GetGoodsId());
    // The things come in no promised order, so both lists are sorted before they are compared. Two
    // dead monsters would give 1101, 1101, 2401, 2401, 4401, 4401.
    std::sort(goods.begin(), goods.end());
    std::vector<int32_t> want;
    for (size_t i = 0; i < dead.size(); ++i)
        want.insert(want.end(), {1101, 2401, 4401});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(goods, want) << "three boxes for each of the first wave";
}

TEST_F(WndLessonTest, BagLessonIsSkippedWithAnEmptyBag)
{
    ASSERT_NO_FATAL_FAILURE(Load(109));
    ASSERT_EQ(g_pHeroMgr->GetBagGoodsNum(), 0);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro);
    // Step 5 is where the full lesson stands after the camera's move; here it is reached in the
    // intro, with no tip, hand or message.
    Expect("the intro", {5, 0, false, {}, {}, INTRO});
    EXPECT_TRUE(Msgs().empty());
}

}  // namespace
