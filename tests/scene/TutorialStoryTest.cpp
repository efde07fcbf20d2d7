// Every lesson of the first chapter: its story, its tips, and nothing heard once closed.
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// An instantiation is an ordinary function, so its address fits the plain pointer in the case
// table. A null story gives false, so a scene for which no story is made fails the class check
// instead of crashing.
template <class T>
bool IsA(CSceneStory* pStory)
{
    return dynamic_cast<T*>(pStory) != nullptr;
}

TEST_F(TutorialStoryTest, EachLessonLevelHasItsStoryAndItsTipsInBothLanguages)
{
    struct Case {
        int32_t lScene;
        bool (*isClass)(CSceneStory*);
        std::vector<int32_t> tips;  // every tip and warning it shows
    };
    // Takes the extra ids by value and appends the run to them, both ends included: range(10501,
    // 10503, {10598, 10599}) gives 10598, 10599, 10501, 10502, 10503. The order has no effect, as
    // the ids are only looked up one by one.
    const auto range = [](int32_t lFirst, int32_t lLast, std::vector<int32_t> more) {
        for (int32_t l = lFirst; l <= lLast; ++l)
            more.push_back(l);
        return more;
    };
    const Case cases[] = {
        {101, &IsA<CSceneStory_101>, range(10101, 10110, {10196, 10197, 10198, 10199})},
        {102, &IsA<CSceneStory_102>, {10201, 10202, 10299}},
        {103, &IsA<CSceneStory_103>, range(10301, 10306, {10398, 10399})},
        {104, &IsA<CSceneStory_104>, {10401, 10402}},
        {105, &IsA<CSceneStory_105>, range(10501, 10503, {10598, 10599})},
        {106, &IsA<CSceneStory_106>, {10601, 10602}},
        {107, &IsA<CSceneStory_107>, {10701, 10702}},
        {108, &IsA<CSceneStory_108>, range(10801, 10810, {10896, 10897, 10898, 10899})},
        {109, &IsA<CSceneStory_109>, range(10901, 10909, {10999})},
        {502, &IsA<CSceneStory_502>, range(50201, 50205, {50298, 50299})},
    };
    // The language is set before the tip script is loaded again, so the lookups below read the
    // table loaded under that language.
    for (int32_t lLanguage : {0, 1}) {
        g_GlobalSetting.m_lLanguage = lLanguage;
        ASSERT_TRUE(g_pScriptUpdate->LoadScript("TipInfo.cse", g_pConfigMgr, 0));
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "scene " << c.lScene << " language " << lLanguage);
            // Made directly and not by loading the level, so the test owns the story and must
            // delete it. Only its class is looked at; the tips are checked against the case's own
            // list.
            CSceneStory* pStory = CSceneMgrStory::CreateStory(c.lScene);
            EXPECT_TRUE(c.isClass(pStory));
            delete pStory;
            for (int32_t lTip : c.tips)
                EXPECT_STRNE(g_pConfigMgr->GetTip(lTip), "") << "tip " << lTip;
        }
    }
    // The loop ends on language 1, so both the setting and the loaded table are put back to 0.
    g_GlobalSetting.m_lLanguage = 0;
    ASSERT_TRUE(g_pScriptUpdate->LoadScript("TipInfo.cse", g_pConfigMgr, 0));
}

TEST_F(TutorialStoryTest, EveryTipThatWaitsForAClickSaysSo)
{
    // The tips of the lessons' own and of the levels' opening chains: a player reads what goes on.
    std::vector<int32_t> tips;
    // Only rows that both wait for a click and have a tip of their own count; a row with no tip id
    // has no text to check.
    for (std::span<const LessonStep> steps :
         {CSceneStory_101::Steps(), CSceneStory_102::Steps(), CSceneStory_103::Steps(), CSceneStory_104::Steps(),
          CSceneStory_105::Steps(), CSceneStory_106::Steps(), CSceneStory_107::Steps(), CSceneStory_108::Steps(),
          CSceneStory_109::Steps(), CSceneStory_502::Steps()})
        for (const LessonStep& row : steps)
            if (row.how.bClick && row.lTip > 0)
                tips.push_back(row.lTip);
    // Every level's opening chain, the chapter map's levels' too: each of its tips waits for a click.
    for (int32_t lScene = 1; lScene < 1000; ++lScene)
        if (const SceneInfo* pScene = g_pSceneMgr->FindScene(lScene))
            tips.insert(tips.end(), pScene->m_vHandHints.begin(), pScene->m_vHandHints.end());
    // Guards against an empty pass: with no tips gathered, the loop below would check nothing and
    // succeed.
    EXPECT_GT(tips.size(), 30u);
    for (int32_t lTip : tips) {
        const std::string strTip = g_pConfigMgr->GetTip(lTip);
        // Leaving out the first letter lets both "Click" and "click" match.
        EXPECT_NE(strTip.find("lick"), std::string::npos) << lTip << ": " << strTip;
    }
}

TEST_F(TutorialStoryTest, AHandsOwnTextHasNoMarkupToShowAsBrackets)
{
    // The hand window lays its text out plainly: a [word] meant to show green would show its
    // brackets.
    size_t nTexts = 0;
    // Only these two lessons' tables are searched, for rows whose hand carries a text.
    for (std::span<const LessonStep> steps : {CSceneStory_108::Steps(), CSceneStory_109::Steps()})
        for (const LessonStep& row : steps)
            if (row.how.lHandTip > 0) {
                ++nTexts;
                // The English text: a GBK text's trail bytes may be brackets' bytes.
                const std::string strTip = g_pConfigMgr->GetTip(row.how.lHandTip);
                // Either bracket alone is enough to fail, not just a matched pair.
                EXPECT_EQ(strTip.find_first_of("[]"), std::string::npos) << row.how.lHandTip << ": " << strTip;
            }
    // Counts rows, not distinct texts, and keeps the test from passing when no row has a hand
    // text.
    EXPECT_GE(nTexts, 4u);
}

// Drives a level until its lesson is under way, closes it, then raises the very event it was
// waiting for, with the story already gone.
TEST_F(TutorialStoryTest, ClosedLessonHearsNothingMore)
{
    using Fn = void (*)();
    struct Case {
        int32_t lScene;
        // This one is a std::function because the drive for 101 captures the fixture to run
        // frames; the raise needs no state, so a plain pointer does.
        std::function<void()> drive;  // to where the lesson listens
        Fn raise;                     // what it listened for
    };
    const Case cases[] = {
        {101,
         [this] {
             g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
             // A fatal failure in here leaves only the lambda, not the test; the step check after
             // the drive is what stops the test then.
             ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
         },
         [] {
             const POINT pt = g_pSceneMgr->GetBasePoint();
             // With the lesson gone nobody is left to refuse the summon, so the query must come
             // back allowed.
             EXPECT_TRUE(QueryEvt(GameEvtType::Summon, SummonEvt::Ask, nullptr, &pt, sizeof(pt)));
         }},
        {102, [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle); },
         [] { PostEvt(EVENT_TYPE_MONSTER, ThingEvt::Created); }},
        {108, [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase); },
         [] { SendEvt(EVENT_TYPE_MONSTER, ThingEvt::Died); }},
        {109, [] { g_pSceneMgr->ChangeSceneModule(ScenePhase::CameraToBase); },
         [] { SendEvt(EVENT_TYPE_MONSTER, ThingEvt::Died); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lScene);
        ASSERT_NO_FATAL_FAILURE(Load(c.lScene));
        c.drive();
        // Proves the lesson had begun before the close; at step 0 the silence afterwards would
        // show nothing.
        ASSERT_GT(Story()->GetStep(), 0);
        g_pSceneMgr->CloseScene();
        // The host belongs to the fixture and outlives the story, so a listener left here would
        // point at a deleted object.
        EXPECT_EQ(m_host.m_pListener, nullptr);
        EXPECT_EQ(m_host.m_lFixedTip, 0);
        // A story left listening would be called dead here.
        c.raise();
        // Gives anything delivered on a later frame time to arrive while no story is loaded,
        // before the next case loads its level.
        Run(100);
    }
}

// Every lesson's table asserts it at build time; here the check shows it refuses what the walk
// would get wrong.
TEST(LessonTableTest, WalkRefusesTheTablesItWouldGetWrong)
{
    // The same check serves wherever a row needs one, so the verdicts turn on where a check
    // stands, not on what it answers.
    const LessonCheck yes = [](const CSceneStoryLesson&) { return true; };
    struct Case {
        const char* szWhat;
        std::vector<LessonStep> steps;
        bool bWalkable;
    };
    // The refused tables mostly break one rule the first two keep. A hold, an until check or a
    // wait belongs on a step's first row: HOLD_ALL on the first row of step 1 passes, HOLD_CAGE on
    // its second does not. A heard tip needs a row below to go on to, and that row may be a view
    // only if it starts a new step: views of step 2 may follow a heard tip of step 1, but a view
    // of step 1 may not.
    const Case cases[] = {
        {"a tip heard, the step's next tip, the next step",
         {{.lStep = 1, .lTip = 1, .how = {.bClick = true}, .lHold = lesson::HOLD_ALL},
          {.lStep = 1, .lTip = 2},
          {.lStep = 2}},
         true},
        {"a tip heard, then a step that starts with its views",
         {{.lStep = 1, .lTip = 1, .how = {.bClick = true}},
          {.lStep = 2, .lTip = 2, .when = yes},
          {.lStep = 2, .when = yes}},
         true},
        {"a step going back", {{.lStep = 2}, {.lStep = 1}}, false},
        {"a tip twice", {{.lStep = 1, .lTip = 5}, {.lStep = 2, .lTip = 5}}, false},
        {"a tip heard with nothing below", {{.lStep = 1}, {.lStep = 2, .lTip = 5, .how = {.bClick = true}}}, false},
        {"a hold on a later row",
         {{.lStep = 1, .lTip = 1}, {.lStep = 1, .lTip = 2, .lHold = lesson::HOLD_CAGE}},
         false},
        {"a check on a later row", {{.lStep = 1, .lTip = 1}, {.lStep = 1, .lTip = 2, .until = yes}}, false},
        {"a wait on a later row", {{.lStep = 1, .lTip = 1}, {.lStep = 1, .lTip = 2, .uWaitMs = 10}}, false},
        {"a plain row after a view", {{.lStep = 1, .lTip = 1, .when = yes}, {.lStep = 1, .lTip = 2}}, false},
        {"a view below a heard tip of its step",
         {{.lStep = 1, .lTip = 1, .how = {.bClick = true}}, {.lStep = 1, .lTip = 2, .when = yes}, {.lStep = 2}},
         false},
    };
    // A wrong verdict does not end the loop, so one run reports all the tables judged wrongly, by
    // their descriptions.
    for (const Case& c : cases)
        EXPECT_EQ(lesson::IsWalkable(c.steps), c.bWalkable) << c.szWhat;
}

}  // namespace
