// The summoning lesson (101).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Walks the summoning lesson of scene 101 through its steps and checks what it shows, what it
// refuses and what it holds back. The fixture loads the scene and keeps the base tile and the
// bottom row, from which the tests work out their drop tiles. The first test plays the lesson from
// step 0 to step 11. The other two take the short way to step 3, then follow the golems of the
// second wave: the levels of their energy status, and a lesson that must go on when golems are few
// or gone.
class Lesson101Test : public TutorialStoryTest {
protected:
    void SetUp() override
    {
        TutorialStoryTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be looked for here before the scene is loaded.
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(Load(101));
        m_ptBase = g_pSceneMgr->GetBasePoint();
        m_lBottom = g_pSceneMgr->GetBattleRect().bottom;
    }
    // The cast is unchecked and holds only while scene 101 is the loaded one, as SetUp leaves it.
    CSceneStory_101* Story101() { return static_cast<CSceneStory_101*>(Story()); }
    // From the battle's start to the hero on the base row (step 3).
    void ToFirstHero()
    {
        ToBattle();
        ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
        Click();
        // The click has read the first tip and brought step 2, where a drop two columns right of
        // the base on its own row is accepted. The base's own column would be refused.
        ASSERT_TRUE(Summon({m_ptBase.x + 2, m_ptBase.y}));
        ASSERT_EQ(Story()->GetStep(), 3);
    }

    POINT m_ptBase{};
    int32_t m_lBottom = 0;
};

TEST_F(Lesson101Test, SummoningLessonWalksFromTheFirstWaveToTheSecond)
{
    const Holds moveAndCage{true, false, true, false, false};
    const Holds cage{false, false, true, false, false};
    // The rows run in order on one battle, each starting from the state the last one left. Run
    // counts milliseconds: 3950 after the golems' tip is still step 5, and 75 more, 4025 in all,
    // is past the four seconds and gives step 6.
    Play({
        {"a summon before the first wave",
         [] {
             // Only the summon drag is refused before the wave; choosing a hero is answered with 1
             // even now.
             EXPECT_EQ(g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::SummonDrag), 0, 0), 0);
             EXPECT_EQ(g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::HeroSelect), 0, 0), 1);
         },
         {0, 0, false, {}, {}, NONE}},
        {"the first wave starts",
         [this] {
             ToBattle();
             ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
         },
         {1, 10101, true, {}, {}, moveAndCage}},
        {"the summon drag is allowed now",
         [] { EXPECT_EQ(g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(StoryEventId::SummonDrag), 0, 0), 1); },
         {1, 10101, true, {}, {}, moveAndCage}},
        {"the tip read", [this] { Click(); }, {2, 10102, false, {"0 at 985,65"}, {}, moveAndCage}},
        {"a hero on the cursor",
         [this] {
             // The hero on the cursor changes the tip and the hand but not the step. A refused
             // drop brings tip 10102 back.
             m_host.m_lCursor = CURSOR_ITEM_HERO;
             Run(50);
         },
         {2, 10103, false, {"2 at 800,440"}, {}, moveAndCage}},
        {"dropped a row too low",
         [this] {
             EXPECT_FALSE(Summon({m_ptBase.x + 2, m_ptBase.y + 2}));
             Run(50);
         },
         {2, 10102, false, {"0 at 985,65"}, {"10199 for 3"}, moveAndCage}},
        {"dropped on the camp's column",
         [this] {
             // The row is right and the column wrong, so the message is 10198 and not the 10199 of
             // a wrong row.
             EXPECT_FALSE(Summon({m_ptBase.x, m_ptBase.y}));
         },
         {2, 10102, false, {"0 at 985,65"}, {"10198 for 3"}, moveAndCage}},
        {"dropped right of the camp",
         [this] {
             EXPECT_TRUE(Summon({m_ptBase.x + 2, m_ptBase.y}));
         },
         {3, 0, false, {}, {"10197 for 3"}, NONE}},
        {"the second wave comes and waits",
         [this] { ASSERT_NO_FATAL_FAILURE(RunToStep(4, 60000)); },
         {4, 10104, true, {}, {}, cage}},
        {"the golems' tip read", [this] { Click(); }, {5, 10105, false, {}, {}, cage}},
        {"almost four seconds on", [this] { Run(3950); }, {5, 10105, false, {}, {}, cage}},
        {"four seconds on", [this] { Run(75); }, {6, 10106, false, {"2 at 242,331"}, {}, cage}},
        {"two seconds with no energy", [this] { Run(2500); }, {6, 10106, false, {"2 at 242,331"}, {}, cage}},
        {"the first element gathered",
         [this] {
             // The two seconds of step 6 are over by now, so the first energy moves the lesson on
             // within one short run.
             g_pHeroMgr->AddEnergy(25);
             Run(25);
         },
         {7, 10107, true, {"0 at 917,86"}, {}, cage}},
        {"the energy bar's tip read at once", [this] { Click(); }, {8, 10108, true, {"0 at 984,86"}, {}, cage}},
        {"the cost's tip read", [this] { Click(); }, {9, 10109, false, {}, {}, cage}},
        {"some energy, not enough",
         [this] {
             // 25 + 174 makes 199, the highest amount that still keeps step 9. The single point
             // added in the next row makes 200 and lets the wave go.
             g_pHeroMgr->AddEnergy(199 - 25);
             Run(2000);
         },
         {9, 10109, false, {}, {}, cage}},
        {"energy past 199: the second wave starts",
         [this] {
             g_pHeroMgr->AddEnergy(1);
             Run(25);
         },
         {10, 10110, false, {}, {}, NONE}},
        {"dropped on the base row now",
         [this] {
             // The base row was right in step 2 and is wrong in step 10, which wants the bottom
             // row.
             EXPECT_FALSE(Summon({m_ptBase.x + 2, m_ptBase.y}));
         },
         {10, 10110, false, {}, {"10199 for 3"}, NONE}},
        {"dropped on the bottom row",
         [this] {
             EXPECT_TRUE(Summon({m_ptBase.x + 4, m_lBottom}));
         },
         {11, 0, false, {}, {"10196 for 3"}, NONE}},
        {"any summon afterwards",
         [this] {
             // This tile is on neither of the two rows the lesson asked for, so it shows that the
             // row rule ends with step 11.
             EXPECT_TRUE(Summon({m_ptBase.x + 6, m_ptBase.y - 2}));
         },
         {11, 0, false, {}, {}, NONE}},
    });
    ASSERT_EQ(g_pSceneMgrCage->GetRunningSubCage()->GetId(), 2);
    EXPECT_TRUE(g_pSceneMgrCage->GetRunningSubCage()->IsStarted());
    EXPECT_TRUE(m_log.errors.empty()) << ::testing::PrintToString(m_log.errors);
}

TEST_F(Lesson101Test, GolemsGetTheirEnergyStatusesOnlyFromTheLesson)
{
    ASSERT_NO_FATAL_FAILURE(ToFirstHero());
    ASSERT_NO_FATAL_FAILURE(RunToStep(4, 60000));
    // A copy, so the order used for the level checks below can't shift if the story's own list
    // changes.
    const std::vector<int32_t> golems = Story101()->GetGolems();
    ASSERT_EQ(golems.size(), 6u);
    std::vector<POINT> tiles;
    for (int32_t lUID : golems) {
        EXPECT_EQ(StatusLevel(lUID, 2), 0) << "the golem's own energy status is taken off";
        tiles.push_back(TileOf(g_pSceneMgr->GetThing(lUID)));
    }
    // Reading the golems' tip gives level 2 to the first golem alone; the others wait for step 9.
    Click();
    EXPECT_EQ(StatusLevel(golems[0], 2), 2);
    EXPECT_EQ(StatusLevel(golems[1], 2), 0);
    // The first golem's status lays an element within its first seconds.
    Run(2500);
    std::vector<IMapThing*> things;
    g_pSceneMgr->GetThings(things);
    EXPECT_TRUE(
        std::any_of(things.begin(), things.end(), [](IMapThing* p) { return p->GetKind() == ThingKind::MagicEle; }));
    Save("lesson_101_golems.bmp");
    // 2500 of the four seconds have already run, so about 1500 are left and 1600 is enough.
    ASSERT_NO_FATAL_FAILURE(RunToStep(6, 1600));
    // Energy in hand from the step's start: the step still waits its two seconds.
    g_pHeroMgr->AddEnergy(1);
    // 1975 falls just short of the two seconds and the next 50 pass them, at 2025.
    Run(1975);
    EXPECT_EQ(Story()->GetStep(), 6);
    Run(50);
    EXPECT_EQ(Story()->GetStep(), 7);
    Click();
    Click();
    ASSERT_EQ(Story()->GetStep(), 9);
    // Each golem's level is its index plus 3, so the six golems get 3, 4, 5, 6, 7 and 8.
    for (size_t i = 0; i < golems.size(); ++i)
        EXPECT_EQ(StatusLevel(golems[i], 2), 3 + static_cast<int32_t>(i)) << i;
    // They stand where they were made, so their energy lies where the player looks for it.
    Run(10000);
    for (size_t i = 0; i < golems.size(); ++i) {
        IMapThing* pGolem = g_pSceneMgr->GetThing(golems[i]);
        ASSERT_NE(pGolem, nullptr) << i;
        EXPECT_EQ(TileOf(pGolem).x, tiles[i].x) << i;
        EXPECT_EQ(TileOf(pGolem).y, tiles[i].y) << i;
    }
}

TEST_F(Lesson101Test, GoneGolemsAreSkippedAndFewTilesMakeFewGolems)
{
    ASSERT_NO_FATAL_FAILURE(ToFirstHero());
    // All hero tiles but two hold a monster when the second wave comes.
    std::vector<int32_t> vecFill;
    CMonsterCreateInfo info;
    info.lMonsterId = 98;
    // Each call writes a free tile into info, and the monster made there takes it, which is what
    // ends the loop.
    while (g_pSceneMgr->GetFreeHeroTile(info.ptTile)) {
        ICreature* pFill = g_pResCreateMgr->CreateMonster(info);
        ASSERT_NE(pFill, nullptr);
        vecFill.push_back(pFill->GetUID());
    }
    ASSERT_GT(vecFill.size(), 2u);
    // Two fillers are destroyed again to leave two free tiles, and with them room for two golems
    // where six would otherwise come.
    for (int i = 0; i < 2; ++i) {
        IMapThing::Destroy(g_pSceneMgr->GetThing(vecFill.back()));
        vecFill.pop_back();
    }
    g_pSceneMgr->JumpToSubCage(2);
    ASSERT_EQ(Story()->GetStep(), 4);
    const std::vector<int32_t> golems = Story101()->GetGolems();
    ASSERT_EQ(golems.size(), 2u);
    // The first dies before it is shown: the next one shows the energy.
    IMapThing::Destroy(g_pSceneMgr->GetThing(golems[0]));
    Click();
    EXPECT_EQ(StatusLevel(golems[1], 2), 2);
    // 4100 passes the four seconds of step 5. The energy is then in hand early, and 2500 covers
    // the two seconds of step 6.
    Run(4100);
    g_pHeroMgr->AddEnergy(1);
    ASSERT_NO_FATAL_FAILURE(RunToStep(7, 2500));
    // No golem is left now, yet both clicks must still lead from step 7 to step 9.
    IMapThing::Destroy(g_pSceneMgr->GetThing(golems[1]));
    Click();
    Click();
    EXPECT_EQ(Story()->GetStep(), 9);
    // With the point added before, this makes 201, past the 199 that step 9 waits for.
    g_pHeroMgr->AddEnergy(200);
    ASSERT_NO_FATAL_FAILURE(RunToStep(10, 1000));
}

}  // namespace
