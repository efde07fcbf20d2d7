// The Mage's proving (502).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Walks one tutorial level row by row and checks, after each action, what the story shows and
// which player actions it lets through. Each row of the first test names an action, runs it and
// gives the state expected after it, so a row starts from where the one before it ended and the
// order cannot change. The Mage's id found in one row is kept in a local of the test. The second
// test loads the level afresh and checks only where its targets stand.
TEST_F(WndLessonTest, ProvingLessonEquipsTheSkillThenClearsTheTargetsWithIt)
{
    ASSERT_NO_FATAL_FAILURE(Load(502));
    const RECT rc = g_pSceneMgr->GetBattleRect();
    // Used only when the level has not placed a Mage: two tiles inside the right edge of the
    // battle area, on the base's row.
    const POINT ptMage{rc.right - 2, g_pSceneMgr->GetBasePoint().y};
    const std::vector<std::string> hand = {"2 at 710,550"};
    // Compares all five answers as one list, so a failure shows the whole set of permissions at
    // once. The order of the asks is the order of the numbers in every call below.
    const auto allowed = [](std::vector<int> want) {
        const std::vector<int> got = {Ask(StoryEventId::HeroSelect), Ask(StoryEventId::SummonDrag),
                                      Ask(StoryEventId::EquipSkill, 302), Ask(StoryEventId::EquipSkill, 303),
                                      Ask(StoryEventId::PlayerSkill, 303)};
        EXPECT_EQ(got, want) << "hero select, summon, equip 302, equip 303, cast";
    };
    int32_t lMage = 0;
    Play({
        {"the battle starts", [] { ToBattle(); }, {1, 50201, true, {}, {}, ALL}},
        {"the player's actions while reading",
         [&allowed] {
             allowed({1, 0, 0, 0, 0});
         },
         {1, 50201, true, {}, {}, ALL}},
        {"the first tip read", [this] { Click(); }, {2, 50202, false, {"0 at 745,430"}, {}, ALL}},
        {"the player's actions in the lesson",
         [&allowed] {
             // Only skill 303 may be equipped here. Asking for 302 as well shows that the lesson
             // opens one skill and not equipping as such.
             allowed({1, 0, 0, 1, 0});
         },
         {2, 50202, false, {"0 at 745,430"}, {"50298 for 2", "50298 for 2"}, ALL}},
        {"the Mage without the skill", [this] { Run(100); }, {2, 50202, false, {"0 at 745,430"}, {}, ALL}},
        {"the Mage's window open, the skill equipped",
         [this, &lMage, ptMage] {
             // The level places its Mage; one is made where it does not.
             ICreature* pMage = CSceneStorySkillLesson::LessonHero(2);
             if (!pMage) {
                 CActorCreateInfo info;
                 info.lClass = 2;
                 info.ptTile = ptMage;
                 pMage = g_pResCreateMgr->CreateHero(info);
             }
             ASSERT_NE(pMage, nullptr);
             lMage = pMage->GetUID();
             m_host.ShowWnd(WND_THING_INFO, true);
             Run(50);
             // Opening the window and letting time pass must not finish the step; the row expects
             // step 3 only after the equipping below.
             EXPECT_EQ(Story()->GetStep(), 2);
             ASSERT_NO_FATAL_FAILURE(Equip(lMage, 303001));
             Run(25);
         },
         {3, 50203, true, hand, {}, ALL}},
        {"the player's actions before casting",
         [&allowed] {
             allowed({1, 0, 0, 0, 0});
         },
         {3, 50203, true, hand, {}, ALL}},
        {"the quick slot's tip read", [this] { Click(); }, {4, 50204, false, hand, {}, ALL}},
        {"the player's actions while casting",
         [&allowed] {
             // Casting opens while equipping 303 closes again, so each step grants only its own
             // action besides selecting a hero.
             allowed({1, 0, 0, 0, 1});
         },
         {4, 50204, false, hand, {}, ALL}},
        {"the field cleared",
         [this] {
             // The enemies are removed directly and not by a cast, so this row depends on the
             // empty field alone and not on the skill's damage.
             g_pSceneMgr->KillAllEnemies();
             Run(25);
         },
         {5, 50205, true, hand, {}, ALL}},
        {"the last tip read", [this] { Click(); }, {6, 0, false, {}, {"50299 for 3"}, NONE}},
        {"the player's actions afterwards",
         [&allowed] {
             allowed({1, 1, 1, 1, 1});
         },
         {6, 0, false, {}, {}, NONE}},
    });
    EXPECT_FALSE(m_host.IsWndVisible(WND_THING_INFO)) << "the window hid for the quick slot's tip";
    EXPECT_EQ(m_host.m_lOffset, 0);
}

TEST_F(WndLessonTest, ProvingLessonSetsTwoTargetsOnEachLine)
{
    ASSERT_NO_FATAL_FAILURE(Load(502));
    ToBattle();
    std::vector<std::string> got;
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    for (IMapThing* pThing : things)
        if (pThing->GetKind() == ThingKind::Monster && dynamic_cast<IMonster*>(pThing)->GetMonsterId() == 501)
            got.push_back(std::to_string(TileOf(pThing).x) + "," + std::to_string(TileOf(pThing).y));
    std::vector<std::string> want;
    // How far from the line's own tile its first target stands, by line. The middle line has 2, so
    // its targets are at pt.x + 2 and pt.x + 3; five lines give ten targets.
    const int32_t depth[] = {6, 4, 2, 4, 6};
    for (int32_t lLine = 0; lLine < 5; ++lLine) {
        POINT pt{};
        ASSERT_TRUE(g_pSceneMgr->GetLineTile(lLine, pt));
        for (int32_t dx : {0, 1})
            want.push_back(std::to_string(pt.x + depth[lLine] + dx) + "," + std::to_string(pt.y));
    }
    // The order of the scene's things is no part of the check. Both lists are sorted as text in
    // the same way, and a doubled or extra target still makes them differ.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

}  // namespace
