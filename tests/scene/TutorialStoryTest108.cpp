// The training, box and bag lesson (108).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Takes the lesson through both its halves. Before the battle it leads from the skill window,
// through the training, to the hero window; in the battle it leads from the first wave's box to
// the bag. The tests after it check the ways round: training that is already done, and a box that
// leaves nothing behind.
TEST_F(WndLessonTest, TrainingLessonLeadsThroughTheSkillWindowThenTheBoxAndTheBag)
{
    ASSERT_NO_FATAL_FAILURE(Load(108, 108, 0));
    // The load gives no souls, so the cost must be above zero for the later check to show that the
    // lesson paid for the training.
    const int32_t lCost = g_pSkillMgr->GetSkillByLv(304, 1)->GetParam(25);
    ASSERT_GT(lCost, 0);
    const std::vector<std::string> skillButton = {"2 at 947,539 tip 10899"};
    const std::vector<std::string> train = {"3 at 706,500 tip 10898"};
    const Holds cageAndPause{false, false, true, true, false};
    Play({
        {"the intro",
         [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro); },
         {1, 10801, false, {"2 at 947,539"}, {}, INTRO}},
        {"the hero window asked for",
         [] { EXPECT_EQ(Ask(StoryEventId::HeroSelect), 0); },
         {1, 10801, false, {"2 at 947,539"}, {"10897 for 3"}, INTRO}},
    });
    EXPECT_EQ(m_host.m_lOffset, 100);
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lCost) << "souls enough for the training";
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Flag2), 1);
    // Msgs hands over what has come since it was last asked: the 1 is seen here and only the 0
    // after the camera has moved.
    EXPECT_EQ(Msgs(), (std::vector<std::string>{"70 256 1"}));
    // Steps 2 and 3 survive a closed window. Closing it swaps the tip for a hand on the skill
    // button, and opening it again brings back the same step's tip.
    Play({
        {"the skill window opened", [this] { Show(WND_SKILL, true); }, {2, 10802, true, {}, {}, INTRO}},
        {"and closed", [this] { Show(WND_SKILL, false); }, {2, 0, false, skillButton, {}, INTRO}},
        {"and opened again", [this] { Show(WND_SKILL, true); }, {2, 10802, true, {}, {}, INTRO}},
        {"the window's tip read", [this] { Click(); }, {3, 10803, false, train, {}, INTRO}},
        {"closed before training", [this] { Show(WND_SKILL, false); }, {3, 0, false, skillButton, {}, INTRO}},
        {"opened again", [this] { Show(WND_SKILL, true); }, {3, 10803, false, train, {}, INTRO}},
        {"the skill trained",
         [this] {
             // The level is set directly instead of through the button. The story notices it in
             // the next run and goes to step 4.
             g_pUserMgr->SetSkillLv(304, 2);
             Run(25);
         },
         {4, 10804, true, {"3 at 410,460"}, {}, INTRO}},
        {"its tip read", [this] { Click(); }, {4, 10805, true, {}, {}, INTRO}},
        {"the next read", [this] { Click(); }, {4, 0, false, {}, {}, INTRO}},
        {"the skill window closed",
         [this] { Show(WND_SKILL, false); },
         {5, 0, false, {"2 at 512,525 tip 10896"}, {}, INTRO}},
        {"the hero window opened", [this] { Show(WND_HERO, true); }, {5, 0, false, {}, {}, INTRO}},
        {"the hero window asked for now",
         [] { EXPECT_EQ(Ask(StoryEventId::HeroSelect), 1); },
         {5, 0, false, {}, {}, INTRO}},
        {"the camera to the camp",
         [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase); },
         {6, 0, false, {}, {}, TO_BASE}},
    });
    EXPECT_EQ(m_host.m_lOffset, 0);
    EXPECT_EQ(Msgs(), (std::vector<std::string>{"70 256 0"}));
    // The rows above left this window open, so it is put away before the battle.
    m_host.ShowWnd(WND_HERO, false);

    ToBattle();
    // The setting is global and the lesson changes it, so the old value is kept and put back after
    // the check.
    const int32_t lShownHero = g_GlobalSetting.m_lHeroIndex;
    g_GlobalSetting.m_lHeroIndex = 0;
    const std::vector<POINT> dead = KillFirstWave();
    ASSERT_FALSE(dead.empty());
    const POINT ptBox = static_cast<CSceneStory_108*>(Story())->GetBoxTile();
    // Exactly one box may lie on the tile, and it holds goods 3401.
    EXPECT_EQ(BoxesAt(ptBox), (std::vector<int32_t>{3401}));
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Flag3), 1);
    EXPECT_EQ(g_GlobalSetting.m_lHeroIndex, g_pConfigMgr->GetGoods(3401)->lClass) << "the panel on the goods' hero";
    g_GlobalSetting.m_lHeroIndex = lShownHero;
    // The box's tile is known only now, so the hand's place is worked out from it: the same x, and
    // 40 above the tile's screen point.
    const POINT ptHand = g_pMapMgr->TileToScreen(ptBox);
    // The first row has no action, as the kill above has already brought step 7.
    Play({
        {"the first wave's monster died", nullptr, {7, 10806, true, {}, {}, cageAndPause}},
        {"the box's tip read",
         [this] { Click(); },
         {7,
          10807,
          false,
          {"2 at " + std::to_string(ptHand.x) + "," + std::to_string(ptHand.y - 40)},
          {},
          cageAndPause}},
        {"the box picked",
         [this] {
             EXPECT_GT(test::PickBoxes(), 0);
             // Step 8 comes only when the goods have reached the bag, which takes a while after
             // the pick.
             ASSERT_NO_FATAL_FAILURE(RunToStep(8, 5000));
             EXPECT_GT(g_pHeroMgr->GetBagGoodsNum(), 0);
         },
         {8, 10808, false, {"2 at 905,540"}, {}, cageAndPause}},
        {"the bag opened", [this] { Show(WND_BAG, true); }, {9, 10809, false, {"0 at 443,114"}, {}, cageAndPause}},
        {"the bag closed", [this] { Show(WND_BAG, false); }, {10, 10810, true, {}, {}, cageAndPause}},
        {"the last tip read", [this] { Click(); }, {11, 0, false, {}, {}, NONE}},
    });
}

// With skill 304 at level 2 the intro goes straight to step 6. No message is sent, and the 5 souls
// are not raised to the training's cost.
TEST_F(WndLessonTest, TrainingLessonIsSkippedWhenTheSkillIsTrainedAlready)
{
    ASSERT_NO_FATAL_FAILURE(Load(108, 108, 5));
    g_pUserMgr->SetSkillLv(304, 2);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro);
    Expect("the intro", {6, 0, false, {}, {}, INTRO});
    EXPECT_TRUE(Msgs().empty());
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 5);
}

// The bag's lesson waits for the box's goods only while the box is there: a box gone with
// nothing come of it (or none made) leaves an empty bag to be shown.
TEST_F(WndLessonTest, TheBoxLessonGoesOnWithAnEmptyBagOnceItsBoxIsGone)
{
    ASSERT_NO_FATAL_FAILURE(Load(108, 108, 5));
    // Skips the training half, so the test gets to the box without the windows.
    g_pUserMgr->SetSkillLv(304, 2);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Intro);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase);
    ToBattle();
    ASSERT_FALSE(KillFirstWave().empty());
    Run(25);
    ASSERT_EQ(Story()->GetStep(), 7);
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    IMapThing* pBox = nullptr;
    for (IMapThing* pThing : things)
        if (pThing->GetKind() == ThingKind::Box)
            pBox = pThing;
    ASSERT_NE(pBox, nullptr);
    // The bag must be empty here, or its goods alone could explain step 8 later on.
    ASSERT_EQ(g_pHeroMgr->GetBagGoodsNum(), 0);

    // Shows first that time by itself doesn't end step 7, so that the step to 8 below is owed to
    // the box being gone.
    Run(3000);
    EXPECT_EQ(Story()->GetStep(), 7) << "the box still waits to be picked";
    IMapThing::Destroy(pBox);
    ASSERT_NO_FATAL_FAILURE(RunToStep(8, 3000));
    EXPECT_EQ(m_host.m_lFixedTip, 10808);
    // There is nothing in the bag to show, but opening and closing it must still count as steps 9
    // and 10.
    Show(WND_BAG, true);
    EXPECT_EQ(Story()->GetStep(), 9);
    Show(WND_BAG, false);
    EXPECT_EQ(Story()->GetStep(), 10);
    Click();
    EXPECT_EQ(Story()->GetStep(), 11) << "and the battle's holds are off";
}

}  // namespace
