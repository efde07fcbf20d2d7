// The monster info bar over monsters and guard zones, the chapter's scene thumbnails, the skill
// page's slots, and the gallery of every game control as the player sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "tests/support/FileRead.h"
#include "tests/support/GameControlKit.h"
#include "wnd/ButtonSkill.h"
#include "world/WndId.h"

namespace test {
namespace {

using namespace game_control;

TEST_F(GameControlTest, MstInfo_TheBarShowsTheShareLeftAndNothingForAMostOfZero)
{
    auto* pBar = Make<XSubWnd_MstInfo>("M : SubWndMstInfo {\n erect = 200, 200, 200, 40\n alpha = 0\n}\n");
    ASSERT_NE(pBar, nullptr);
    // The makers are set before New is called, so that the things it returns are the test's own
    // classes, whose values can be written directly.
    g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new TestCreature(ThingKind::Monster)); });
    g_pThingMgr->SetThingClass(ThingKind::HuZhao, [] { return static_cast<IMapThing*>(new CTestShield); });
    struct Case {
        const char* szWhy;
        bool bShield;
        int32_t lLeft;  // HP or strength
        int32_t lMost;
        int nWidth;
    };
    // The share is worked out as a percentage held between 0 and 100, then as a width: 30 of 120
    // is 25 %, a quarter of BAR_W. A most of 0 or less gives an empty bar without a division, even
    // with something left.
    const Case cases[] = {
        {"a quarter", false, 25, 100, BAR_W / 4},
        {"whole", false, 100, 100, BAR_W},
        {"more than the most", false, 150, 100, BAR_W},
        {"a most of 0", false, 5, 0, 0},
        {"a most below 0", false, 5, -20, 0},
        {"below 0", false, -5, 100, 0},
        {"near the ends of int", false, INT_MAX, INT_MAX, BAR_W},
        {"a shield a quarter strong", true, 30, 120, BAR_W / 4},
        {"a shield of no full strength", true, 30, 0, 0},
    };
    for (const Case& c : cases) {
        IMapThing* pThing = New(c.bShield ? ThingKind::HuZhao : ThingKind::Monster);
        ASSERT_NE(pThing, nullptr) << c.szWhy;
        ST_MstInfoMsg info;
        info.lPicture = 1981;
        // The kind of thing decides which pointer of the message is filled: a shield goes in as
        // pValueObj, a monster as pCreature. The other one is left as it was made.
        if (auto* pShield = dynamic_cast<CTestShield*>(pThing)) {
            pShield->m_lCurrent = c.lLeft;
            pShield->m_lMax = c.lMost;
            info.pValueObj = pShield;
        } else {
            auto* pMonster = static_cast<TestCreature*>(pThing);
            pMonster->SetRawProp(CrtProp::MaxHP, c.lMost);
            pMonster->SetRawProp(CrtProp::HP, c.lLeft);
            info.pCreature = pMonster;
        }
        pBar->SetInfo(&info);
        EXPECT_TRUE(pBar->IsVisible()) << c.szWhy;
        ASSERT_NE(pBar->GetPreView(), nullptr) << c.szWhy;
        PaintAlone(pBar);
        // A strip one pixel high across the whole bar, 56 px in and 13 px down from the control's
        // corner, so the number of coloured pixels is the width of the filled part.
        EXPECT_EQ(CountPixels(RECT{256, 213, 256 + BAR_W, 214}, BAR_COLOUR), c.nWidth) << c.szWhy;
        IMapThing::Destroy(pThing);
    }
    // The monster gone while its bar stands: the bar empties rather than read it.
    TestCreature* pMonster = NewCreature(ThingKind::Monster);
    ST_MstInfoMsg info;
    info.lPicture = 1981;
    info.pCreature = pMonster;
    pBar->SetInfo(&info);
    IMapThing::Destroy(pMonster);
    EXPECT_EQ(pBar->GetPercent(), 0);
    // Null is the way to take the bar down: it hides and gives up its preview. It has to work here
    // although the monster it showed is already gone.
    pBar->SetInfo(nullptr);
    EXPECT_FALSE(pBar->IsVisible());
    EXPECT_EQ(pBar->GetPreView(), nullptr);
    // Multiplying INT64_MAX by 100 would overflow, so these ask for a result that does not rest on
    // the plain product. The ends are held at 100 and 0.
    EXPECT_EQ(XSubWnd_MstInfo::PercentOf(INT64_MAX, INT64_MAX), 100);
    EXPECT_EQ(XSubWnd_MstInfo::PercentOf(INT64_MAX, 1), 100);
    EXPECT_EQ(XSubWnd_MstInfo::PercentOf(INT64_MIN, 1), 0);
    // INT_MAX * 50 does not fit 32 bits; the width still has to come out as half, rounded down.
    EXPECT_EQ(XSubWnd_MstInfo::BarWidth(INT_MAX, 50), INT_MAX / 2);
}

TEST_F(GameControlTest, SceneThumbnail_ScenesPastTheFurthestReachedAreGreyedAndOnlyReachedOnesEnter)
{
    // Children get their ids in the order of their blocks: Frame is 0 and Name is 1, the one the
    // caption is read from below. Swapping the blocks would break that.
    const std::string strNode =
        "S : SubWndScene {\n erect = 100, 100, 154, 124\n Frame : control {\n  erect = 0, 0, 154, 124\n"
        "  alpha = 0\n }\n Name : label {\n  erect = 2, 104, 150, 18\n }\n}\n";
    // Adding the user also makes it the current one, as the assertion below confirms. It has to
    // come before the furthest scene is set, which belongs to a user.
    g_pUserMgr->AddUser("Player");
    ASSERT_FALSE(g_GlobalSetting.m_CurUser.IsEmpty());
    g_pUserMgr->SetUserValue(UserValue::MaxScene, 102);
    struct Case {
        int32_t lScene;
        bool bShown;
        bool bEnabled;
        uint32_t ulColour;
    };
    // The furthest scene, 102, still counts as reached and 103 is the first that does not. The
    // last number belongs to no scene, so the thumbnail hides and the loop goes on before it looks
    // the scene up.
    const Case cases[] = {
        {101, true, true, SCENE_COLOURS[0]},
        {102, true, true, SCENE_COLOURS[0]},
        {103, true, false, SCENE_COLOURS[1]},
        {424242, false, false, 0},
    };
    for (const Case& c : cases) {
        auto* pThumb = Make<XSubWnd_Scene>(strNode);
        ASSERT_NE(pThumb, nullptr);
        pThumb->SetScene(c.lScene);
        EXPECT_EQ(pThumb->IsVisible(), c.bShown) << c.lScene;
        if (!c.bShown)
            continue;
        EXPECT_EQ(pThumb->IsEnabled(), c.bEnabled) << c.lScene;
        EXPECT_STREQ(pThumb->GetChild(1)->GetCaption(), g_pSceneMgr->FindScene(c.lScene)->m_szName);
        PaintAlone(pThumb);
        // The middle of the view, which begins 2 px inside the control, far from any edge where
        // the picture might blend with something else.
        const uint16_t wPixel = m_screen.Get()->GetPixel(100 + 2 + VIEW_W / 2, 100 + 2 + VIEW_H / 2);
        const uint16_t wWant = CColor16(c.ulColour).GetWord();
        // JPEG keeps a flat colour within a step or two of each channel.
        EXPECT_NEAR(wPixel >> 11, wWant >> 11, 1) << c.lScene;
        // Green has six bits where red has five, so the same error in the picture makes twice as
        // many steps.
        EXPECT_NEAR((wPixel >> 5) & 63, (wWant >> 5) & 63, 2) << c.lScene;
        EXPECT_EQ(m_screen.Get()->GetPixel(101, 101), 0) << "the view stands 2 px in";
        // A press on a scene not reached enters nothing.
        const int32_t lBefore = g_pSceneMgr->GetSceneInfo().m_lId;
        // Only the greyed thumbnail is pressed in the loop. A press on a reached one would enter
        // its scene and change what the later cases start from.
        if (!c.bEnabled) {
            pThumb->OnMouseDown(MOUSE_LEFT, 0, 150, 150);
            EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, lBefore);
        }
        pThumb->Destroy();
    }
    // Without a profile nothing is reached; the bright look follows the mouse.
    auto* pThumb = Make<XSubWnd_Scene>(strNode);
    ASSERT_NE(pThumb, nullptr);
    pThumb->SetScene(102);
    pThumb->SetHover();
    // The file name is the scene's number followed by 02 under the mouse, and by 01 for the scene
    // checked at the end. The comparison needs the loader to return the same picture for the same
    // path.
    EXPECT_EQ(pThumb->GetShownPicture(), CImageLoader::Get()->Load("SceneView\\10202.jpg"));
    pThumb->OnMouseDown(MOUSE_LEFT, 0, 150, 150);
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, 102) << "a reached scene is entered";
    EXPECT_EQ(g_GlobalSetting.GetScenePhase(), ScenePhase::SceneLoaded);
    // Whether a scene is reached is settled in SetScene, so it is called again once the user is
    // gone. Scene 101 was open to the profile above, so the missing profile alone can shut it.
    g_GlobalSetting.m_CurUser = ST_UserSlot{};
    pThumb->SetScene(101);
    EXPECT_FALSE(pThumb->IsEnabled()) << "no profile";
    EXPECT_EQ(pThumb->GetShownPicture(), CImageLoader::Get()->Load("SceneView\\10101.jpg"));
}

TEST_F(GameControlTest, SkillSlot_ShowsItsProgressBelowTheLastLevelAndAFullBarWithoutNumbersAtIt)
{
    // The slot finds its parts by id, given in the order of the blocks: Frame 0, A 1, B 2, Name 3,
    // Level 4, Bar 5 and Train 6. A and B are there to hold their numbers; without them the bar
    // would not be child 5.
    const std::string strNode =
        "K : SubWndSkill {\n erect = 100, 100, 190, 145\n"
        " Frame : control {\n  erect = 0, 0, 190, 145\n  alpha = 0\n }\n"
        " A : control {\n  erect = 0, 0, 1, 1\n }\n B : control {\n  erect = 0, 0, 1, 1\n }\n"
        " Name : label {\n  erect = 60, 10, 120, 16\n }\n Level : label {\n  erect = 60, 30, 60, 16\n }\n"
        " Bar : progressbar {\n  src = \"Common\\Progress\\Frame.bmp\"\n  erect = 10, 60, 170, 16\n"
        "  BarImg = \"Common\\Progress\\Bar.bmp\"\n }\n"
        " Train : ButtonSkillUp {\n  upimg = \"Common\\Button\\Up.bmp\"\n  erect = 10, 100, 96, 28\n }\n}\n";
    g_pUserMgr->AddUser("Player");
    const int32_t lLast = g_pSkillMgr->GetSkillLvNum(SKILL_ID);
    // With a single level, level 1 would also be the last, and the second and third cases would
    // ask for opposite things.
    ASSERT_GE(lLast, 2) << "the sample skill has levels to train";
    struct Case {
        int32_t lLevel;
        bool bLearned;
        bool bNumbers;
        int nMax;
        int nPos;
    };
    const CSkill* pFirst = g_pSkillMgr->GetSkillByLv(SKILL_ID, 1);
    ASSERT_NE(pFirst, nullptr);
    // Read from the skill's own table, so the test holds whatever the sample data asks for level
    // 1.
    const int nCost = pFirst->GetParam(SkillParam::LvUpCost);
    // Level 0 means not learned. At level 1 the bar runs to the cost and stands at the 7 points
    // set below, or at the cost if that is less: a cost of 5 gives 5 of 5. At the last level there
    // is nothing to train for, and the bar is simply full.
    const Case cases[] = {
        {0, false, false, 0, 0},
        {1, true, true, nCost, std::min(nCost, 7)},
        {lLast, true, false, 100, 100},
    };
    for (const Case& c : cases) {
        auto* pSlot = Make<XSubWnd_Skill>(strNode);
        ASSERT_NE(pSlot, nullptr) << c.lLevel;
        // Level and points are stored before SetSkill, which reads them to fill the slot.
        g_pUserMgr->SetSkillLv(SKILL_ID, c.lLevel);
        g_pUserMgr->SetSkillExp(SKILL_ID, 7);
        pSlot->SetSkill(SKILL_ID);
        EXPECT_EQ(pSlot->IsLearned(), c.bLearned) << c.lLevel;
        EXPECT_TRUE(pSlot->GetChild(0)->IsVisible()) << "the frame shows in any case";
        // Name, level, bar and button come and go together with the learning; ids 1 and 2 are not
        // checked.
        for (int nId = 3; nId <= 6; ++nId)
            EXPECT_EQ(pSlot->GetChild(nId)->IsVisible(), c.bLearned) << c.lLevel << ", child " << nId;
        if (c.bLearned) {
            XProgressBar* pBar = pSlot->GetBar();
            EXPECT_EQ(pBar->GetMax(), c.nMax) << c.lLevel;
            EXPECT_EQ(pBar->GetPos(), c.nPos) << c.lLevel;
            PaintAlone(pSlot);
            // The slash between points and cost gives the numbers away, whatever text they stand
            // in.
            const bool bNumbers = std::any_of(m_canvas.texts.begin(), m_canvas.texts.end(),
                                              [](const DrawnText& t) { return t.strText.find('/') != std::string::npos; });
            EXPECT_EQ(bNumbers, c.bNumbers) << c.lLevel;
            EXPECT_TRUE(AnyDrawn(RECT{100 + 13, 100 + 17, 100 + 13 + 32, 100 + 17 + 32})) << "the icon";
            EXPECT_STREQ(pSlot->GetChild(4)->GetCaption(), std::to_string(c.lLevel).c_str());
            EXPECT_EQ(pSlot->GetTrainButton()->GetSkillId(), SKILL_ID) << "its button trains this skill";
        }
        // Hovered, a learned slot shows its skill's tooltip; the last level says so at the end.
        g_pWndMgr->HideToolTip();
        pSlot->OnMouseEnter();
        CToolTipWnd* pTip = g_pWndMgr->GetToolTipWnd(ToInt(WndId::ToolTip));
        ASSERT_NE(pTip, nullptr);
        EXPECT_EQ(pTip->IsVisible(), c.bLearned) << c.lLevel;
        if (c.lLevel == lLast) {
            // The tooltip's content is written out as a page so that its text can be searched.
            const std::string strPath = (std::filesystem::path(m_dir.Path()) / "tip.html").string();
            ASSERT_TRUE(pTip->GetView()->GetContainer()->ExportHtml(strPath.c_str(), "tip", CColor16()));
            const std::string strPage = test::ReadHostText(strPath);
            // Searches for the last "MAX Level", since an earlier one would say nothing about the
            // end. The assertion must come first: a find that starts at npos finds nothing and the
            // check after it would pass by itself.
            const size_t nAt = strPage.rfind("MAX Level");
            ASSERT_NE(nAt, std::string::npos);
            EXPECT_EQ(strPage.find("Next Level", nAt), std::string::npos) << "nothing after it";
        }
        pSlot->OnMouseLeave();
        EXPECT_FALSE(pTip->IsVisible()) << c.lLevel;
        pSlot->Destroy();
    }
}
// The gallery as the player would see it: the pack's own pictures wherever it has them.
class GameGalleryTest : public GameControlTest {
protected:
    bool StandInsFirst() const override { return false; }

    // Rows of names on bands of two shades.
    class CNameRows : public IListBoxExListener {
    public:
        // The listener is told a row number and not its text, so it asks the list, which must be
        // set in m_pList first; without it the bands are drawn bare. The shade goes by the row
        // number, so the bands move with their names when the list scrolls.
        void OnListBoxDrawRow(ICanvas* pCanvas, const RECT& rcRow, int nRow, int) override
        {
            pCanvas->FillRect(&rcRow, nRow % 2 ? Rgb(48, 56, 80) : Rgb(36, 42, 62), DRAW_MODE_OPAQUE, 255);
            if (m_pList && m_pList->GetFont())
                pCanvas->DrawTextFont(m_pList->GetFont(), rcRow.left + 4, rcRow.top + 3, m_pList->GetText(nRow),
                                      Rgb(230, 230, 230), 0);
        }
        XListBoxEx* m_pList = nullptr;
    };
    CNameRows m_rows;

    // The gallery's first control of a class; the order of its blocks is no business of a test.
    template <class T>
    static T* Find(XControlBase* pWnd)
    {
        // Looks at the direct children only, and a class derived from T matches too. Null means
        // that the gallery has no such control, which the callers check.
        for (XControlBase* pChild : pWnd->GetChildren())
            if (auto* p = dynamic_cast<T*>(pChild))
                return p;
        return nullptr;
    }
};

TEST_F(GameGalleryTest, OneOfEachGameControlStandsInTheGallery)
{
    // Level, user and skill values come before the window and its SetScene and SetSkill calls,
    // which read them; 201 as the furthest scene keeps that thumbnail from being greyed.
    ASSERT_NO_FATAL_FAILURE(StartLevel(FixtureCage()));
    g_pUserMgr->AddUser("Player");
    g_pUserMgr->SetUserValue(UserValue::MaxScene, 201);
    g_pUserMgr->SetSkillLv(SKILL_ID, 2);
    g_pUserMgr->SetSkillExp(SKILL_ID, 40);
    XControlBase* pGallery = CWndMgr::MakeWnd<CWndPlain>(902);
    ASSERT_NE(pGallery, nullptr) << ::testing::PrintToString(m_log.errors);

    auto* pProgress = Find<XLevelProgress>(pGallery);
    auto* pList = Find<XListBoxEx>(pGallery);
    auto* pMagic = Find<XMagic>(pGallery);
    auto* pMonster = Find<XSubWnd_MstInfo>(pGallery);
    auto* pScene = Find<XSubWnd_Scene>(pGallery);
    auto* pSkill = Find<XSubWnd_Skill>(pGallery);
    // The one control that may be missing: it is not made without the runner's look, so its
    // presence has to match the sample data. The others are required.
    EXPECT_EQ(pProgress != nullptr, HasRunnerLook());
    ASSERT_NE(pList, nullptr);
    ASSERT_NE(pMagic, nullptr);
    ASSERT_NE(pMonster, nullptr);
    ASSERT_NE(pScene, nullptr);
    ASSERT_NE(pSkill, nullptr);

    // Set before the listener is attached, so that the first row drawn already finds its list.
    m_rows.m_pList = pList;
    pList->SetListener(&m_rows);
    pList->SetRowHeight(20);
    for (const char* szName : {"Aldric", "Brenna", "Cedric", "Dagny", "Edwyn", "Fiora", "Gareth"})
        pList->AddItem(szName, 0);
    pList->UpdateScroll(1);
    pList->SetCurSel(2);
    g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new TestCreature(ThingKind::Monster)); });
    TestCreature* pBeast = NewCreature(ThingKind::Monster);
    ASSERT_NE(pBeast, nullptr);
    // 60 of 100 gives a bar that is neither full nor empty in the picture.
    pBeast->SetRawProp(CrtProp::MaxHP, 100);
    pBeast->SetRawProp(CrtProp::HP, 60);
    ST_MstInfoMsg info;
    info.lPicture = 1981;
    info.pCreature = pBeast;
    pMonster->SetInfo(&info);
    // The chapter map's scene, whose views are drawn.
    pScene->SetScene(201);
    pSkill->SetSkill(SKILL_ID);
    // At 25 s one figure attacks while the next still stands idle, as the marker test shows, so
    // the picture has both. Setup may be skipped, as the progress control can be null here.
    ASSERT_NO_FATAL_FAILURE(RunTo(25 * 1000));
    if (pProgress)
        pProgress->Setup();
    pGallery->Show(true);

    Draw();
    CWndSysHelper::Paint(m_screen.Get());
    // The picture is meant for the eye; the test itself checks just that it could be saved.
    EXPECT_TRUE(m_screen.Get()->SaveToFile((std::string(OutputFolder()) + "/controls_game.bmp").c_str()));
    // m_rows is a member of this derived fixture and ends before the base fixture's members do, so
    // the list must not keep pointing at it. The monster's bar is emptied for the same reason of
    // order.
    pList->SetListener(nullptr);
    pMonster->SetInfo(nullptr);
}

TEST_F(GameGalleryTest, TheChineseScriptBuildsTheSameGameControls)
{
    // Goes to the script by name and takes the gallery's node 902 from it, the same number as in
    // the test above, so both scripts are held to the same set of controls.
    IResScript* pScript = g_pResMgr->OpenResScript("Window_CH.res", 0, "");
    ASSERT_NE(pScript, nullptr);
    IResNode* pNode = pScript->GetNode(902);
    ASSERT_NE(pNode, nullptr);
    XControlBase* pGallery = CWndSysHelper::CreateXWindow(XDesktop::Current(), pNode, 902, nullptr);
    ASSERT_NE(pGallery, nullptr);
    // CreateXWindow makes the window itself and this call fills it from the same node; without it
    // the searches below would find nothing.
    ASSERT_TRUE(CCtlFactory::CreateChildren(pGallery, pNode));
    EXPECT_EQ(Find<XLevelProgress>(pGallery) != nullptr, HasRunnerLook());
    EXPECT_NE(Find<XListBoxEx>(pGallery), nullptr);
    EXPECT_NE(Find<XMagic>(pGallery), nullptr);
    EXPECT_NE(Find<XSubWnd_MstInfo>(pGallery), nullptr);
    EXPECT_NE(Find<XSubWnd_Scene>(pGallery), nullptr);
    EXPECT_NE(Find<XSubWnd_Skill>(pGallery), nullptr);
    // Built by hand under the desktop, so the test takes it down itself.
    pGallery->Destroy();
}

}  // namespace
}  // namespace test
