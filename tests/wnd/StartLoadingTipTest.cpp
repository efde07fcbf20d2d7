// The start button (70), the loading window (85) and the tip bar (65) on the headless battle world
// with the real scene manager on the sample scenes and the game's windows made by the manager
// from the window script. The battle stage, the story and the control module stand aside, so
// only the windows move the scene on. The tip markup is read back line by line; the screenshots
// show each window over the level's map in both languages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Color16.h"
#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "common/GlobalSetting.h"
#include "display/CreaturePreView.h"
#include "display/ResLoader.h"
#include "map/MapMgr.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/CtlRect.h"
#include "tests/support/LevelKit.h"
#include "tests/support/RichKit.h"
#include "tests/support/TestEnv.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"
#include "ui/WndSysHelper.h"
#include "wnd/TipMarkup.h"
#include "wnd/WndInfo.h"
#include "wnd/WndLoading.h"
#include "common/CursorItem.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMsgBox.h"
#include "wnd/WndStartBattle.h"
#include "world/ConfigMgr.h"
#include "world/WndId.h"
#include "world/WndMsgId.h"

namespace {

using test::RectOf;

// The tests need both kinds of level: this one's intro waits for the player at the start button,
// the next one's shows no button.
constexpr int32_t BUTTON_SCENE = 102;
constexpr int32_t AUTO_START_SCENE = 101;
constexpr POINT START_POINT{512, 525};  // where a lesson's hand points at the start button
// Tip numbers are the scene's number times 100 plus a running number, as EveryLessonTipFitsTheBar
// builds them: 101 * 100 + 1 = 10101.
constexpr int32_t CLICK_TIP = 10101;
constexpr int32_t TWO_LINE_TIP = 10104;  // green words too

// Keeps each reported tip in order and with repeats, so a test can tell one report from two as
// well as which tip it was.
class CTipClicks : public ITipClickListener {
public:
    void OnTipClick(int32_t lTipId) override { m_clicks.push_back(lTipId); }
    std::vector<int32_t> m_clicks;
};

enum class Trigger { Enter, Space, Escape, Click, RightClick };

const char* TriggerName(Trigger e)
{
    switch (e) {
    case Trigger::Enter: return "Enter";
    case Trigger::Space: return "Space";
    case Trigger::Escape: return "Esc";
    case Trigger::Click: return "click";
    case Trigger::RightClick: return "right click";
    }
    return "";
}

class StartLoadingTipTest : public test::QuietSceneWindowsTest {
protected:
    void SetUp() override
    {
        QuietSceneWindowsTest::SetUp();
        // The base class may have given up before the windows were there; looking them up would
        // then only add misleading failures.
        if (!m_bSaved || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(FindWindows());
    }

    // The pointers are plain copies of what the manager holds. Whenever the windows are made anew,
    // as after RestartInLanguage, this must run again before a member is used.
    void FindWindows()
    {
        m_pStart = dynamic_cast<CWndStartBattle*>(g_pWndMgr->GetWnd(ToInt(WndId::StartBattle)));
        m_pLoading = dynamic_cast<CWndLoading*>(g_pWndMgr->GetWnd(ToInt(WndId::Loading)));
        m_pInfo = dynamic_cast<CWndInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::Info)));
        ASSERT_NE(m_pStart, nullptr);
        ASSERT_NE(m_pLoading, nullptr);
        ASSERT_NE(m_pInfo, nullptr);
    }

    static ScenePhase Phase() { return g_GlobalSetting.GetScenePhase(); }
    static bool Shown(WndId eId) { return g_pWndMgr->IsWndVisible(ToInt(eId)); }
    // True when a window took the key.
    static bool Key(WPARAM wKey) { return g_pWndMgr->OnMessage(WM_KEYDOWN, wKey, 0) == 0; }
    static LPARAM Pos(int x, int y)
    {
        // Packs a mouse position as Windows does, y in the high 16 bits and x in the low: (512,
        // 525) gives 0x020D0200. The casts through uint16_t keep a negative x from spilling its
        // sign bits into y.
        return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                   static_cast<uint16_t>(x));
    }
    // The player's click through the message hook; true when the interface took the press.
    static bool Click(int x, int y, bool bRight = false)
    {
        // The pointer is moved there first, as a real mouse would be, so that windows which follow
        // the hover know the place before the press.
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, Pos(x, y));
        const UINT uDown = bRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        // Only the press decides the result. The release is sent in either case, so no button is
        // left held down for the next step.
        const bool bTaken = g_pWndMgr->OnMessage(uDown, bRight ? MK_RBUTTON : MK_LBUTTON, Pos(x, y)) == 0;
        g_pWndMgr->OnMessage(bRight ? WM_RBUTTONUP : WM_LBUTTONUP, 0, Pos(x, y));
        return bTaken;
    }
    // The right and bottom edges lie outside, as is usual for a RECT: a box from 0 to 10 holds 9
    // but not 10.
    static bool Inside(const RECT& rc, POINT pt)
    {
        return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
    }
    // Lets one loop drive keys and clicks alike; the keys ignore x and y. The result is true when
    // the interface took the input, which does not yet say that it acted on it.
    bool Act(enum Trigger e, int x, int y)
    {
        switch (e) {
        case Trigger::Enter: return Key(VK_RETURN);
        case Trigger::Space: return Key(VK_SPACE);
        case Trigger::Escape: return Key(VK_ESCAPE);
        case Trigger::Click: return Click(x, y);
        case Trigger::RightClick: return Click(x, y, true);
        }
        return false;
    }
    // The level's intro with its start button at rest.
    void ToIntro(int32_t lScene)
    {
        // The order matters: entering loads the level and shows the loading window, starting the
        // view moves it to the intro. The 1000 ms then give a start button the time to rise.
        ASSERT_TRUE(g_pSceneMgr->EnterScene(lScene));
        ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
        Frames(1000);
    }
    // The text of the view's lines, one string per line.
    static std::vector<std::string> Lines(XHtmlView* pView)
    {
        // Each line yields one string, even when it holds no text item, so the size of the result
        // is the view's line count. Items other than text are passed over.
        std::vector<std::string> out;
        XItemContainer* pContainer = pView->GetContainer();
        for (int l = 0; l < pContainer->GetLineCount(); ++l) {
            std::string strLine;
            for (XItem* pItem : pContainer->GetLine(l)->GetItems())
                if (auto* pText = dynamic_cast<XItemText*>(pItem))
                    strLine += pText->GetText();
            out.push_back(strLine);
        }
        return out;
    }
    // The monster's record as the test makes it, put back at the end of the scope.
    class CMonsterChange {
    public:
        // The configuration hands out const records, but the windows read the same ones, so the
        // change is made in place. For a number without a row the pointer is null and nothing is
        // changed; IsValid tells the test.
        CMonsterChange(int32_t lId, const std::function<void(ST_MonsterInfo&)>& change)
            : m_pInfo(const_cast<ST_MonsterInfo*>(g_pConfigMgr->GetMonster(lId)))
        {
            if (m_pInfo) {
                // The whole record is saved before the change runs, so the change may touch
                // whichever fields it likes.
                m_saved = *m_pInfo;
                change(*m_pInfo);
            }
        }
        // Runs on each way out of the scope, a failed ASSERT's early return included, so a changed
        // record does not reach the next row or test.
        ~CMonsterChange()
        {
            if (m_pInfo)
                *m_pInfo = m_saved;
        }
        // A copy would write the saved record back a second time, perhaps over a later change.
        CMonsterChange(const CMonsterChange&) = delete;
        CMonsterChange& operator=(const CMonsterChange&) = delete;
        bool IsValid() const { return m_pInfo != nullptr; }

    private:
        ST_MonsterInfo* m_pInfo;
        ST_MonsterInfo m_saved{};
    };

    CWndStartBattle* m_pStart = nullptr;
    CWndLoading* m_pLoading = nullptr;
    CWndInfo* m_pInfo = nullptr;
    // A member rather than a local, so it outlives each tip that a test body sets with it.
    CTipClicks m_listener;
};

// --- the start button

TEST_F(StartLoadingTipTest, StartButtonRisesForTheIntroAndSendsTheCameraToTheBase)
{
    // Esc and the right click are left out, being no way to start the battle here. Each pass
    // enters the level anew, which brings the button back to its place below the bar.
    for (enum Trigger e : {Trigger::Enter, Trigger::Space, Trigger::Click}) {
        SCOPED_TRACE(TriggerName(e));
        ASSERT_TRUE(g_pSceneMgr->EnterScene(BUTTON_SCENE));
        EXPECT_FALSE(Shown(WndId::StartBattle)) << "not while the level loads";
        ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
        ASSERT_TRUE(Shown(WndId::StartBattle));
        EXPECT_GE(RectOf(m_pStart).top, 560) << "it starts below the bar";
        Frames(975);
        ASSERT_EQ(Phase(), ScenePhase::Intro) << "the intro waits for the player";
        // Risen to the screen's bottom, the button under the lesson's hand.
        EXPECT_EQ(RectOf(m_pStart).bottom, 600);
        EXPECT_TRUE(Inside(RectOf(m_pStart->GetStartButton()), START_POINT));

        // Five pixels under the hand's point, so the button is hit at a second place, not only
        // where the lesson points.
        EXPECT_TRUE(Act(e, START_POINT.x, START_POINT.y + 5));
        EXPECT_EQ(Phase(), ScenePhase::CameraToBase);
        EXPECT_TRUE(Shown(WndId::StartBattle)) << "it slides out";
        Frames(500);
        EXPECT_FALSE(Shown(WndId::StartBattle));
        // The screen is 600 high, so with its top at 600 or more the whole window is below the
        // edge and not merely flagged as hidden.
        EXPECT_GE(RectOf(m_pStart).top, 600);
    }
}

TEST_F(StartLoadingTipTest, StartButtonNeverShowsForAnAutoStartAndActsOnlyInTheIntro)
{
    ASSERT_NO_FATAL_FAILURE(ToIntro(AUTO_START_SCENE));
    EXPECT_FALSE(Shown(WndId::StartBattle));
    Frames(2000);
    // With no button shown the key goes untaken. The control module stands aside in this fixture,
    // so nothing else can end the intro during the 2000 ms.
    EXPECT_FALSE(Key(VK_RETURN));
    EXPECT_EQ(Phase(), ScenePhase::Intro) << "its intro ends by the control module's timer";

    // Enter again while it slides out: taken, and nothing more happens.
    ASSERT_NO_FATAL_FAILURE(ToIntro(BUTTON_SCENE));
    ASSERT_TRUE(Key(VK_RETURN));
    ASSERT_EQ(Phase(), ScenePhase::CameraToBase);
    ASSERT_TRUE(Shown(WndId::StartBattle));
    // The window is still visible while it slides, so it goes on taking its keys, but the phase
    // has moved on and they change nothing. Start says so itself by returning false.
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_TRUE(Key(VK_SPACE));
    EXPECT_EQ(Phase(), ScenePhase::CameraToBase);
    EXPECT_FALSE(m_pStart->Start());
}

TEST_F(StartLoadingTipTest, ALessonsHoldHidesTheStartButtonUntilLifted)
{
    // The open message carries the hold in its first parameter: 1 hides the button and 0 lifts the
    // hold.
    const auto hold = [](intptr_t a) { g_pWndMgr->SendWndMsg(ToInt(WndId::StartBattle), WND_MSG_OPEN, a, 0); };
    ASSERT_TRUE(g_pSceneMgr->EnterScene(BUTTON_SCENE));
    ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
    ASSERT_TRUE(Shown(WndId::StartBattle));

    hold(1);
    EXPECT_FALSE(Shown(WndId::StartBattle)) << "at once";
    Frames(3000);
    EXPECT_FALSE(Key(VK_RETURN));
    EXPECT_FALSE(Click(START_POINT.x, START_POINT.y));
    EXPECT_EQ(Phase(), ScenePhase::Intro) << "neither a click nor a key starts the battle";
    // A second hold followed by a single lift shows that the hold is a flag and not a counter.
    hold(1);
    hold(0);
    ASSERT_TRUE(Shown(WndId::StartBattle)) << "one lift undoes any number of holds";
    Frames(1000);
    EXPECT_TRUE(Click(START_POINT.x, START_POINT.y));
    EXPECT_EQ(Phase(), ScenePhase::CameraToBase);
    Frames(500);
    // The camera is on its way by now, so the lift finds another phase than the intro. Without
    // that condition a late lift would bring the button back into the battle.
    hold(0);
    EXPECT_FALSE(Shown(WndId::StartBattle)) << "a lift outside the intro shows nothing";
}

// --- the loading window

TEST_F(StartLoadingTipTest, LoadingTakesNoInputUntilItsFifthTickThenStartsTheIntro)
{
    for (enum Trigger e : {Trigger::Click, Trigger::RightClick, Trigger::Enter, Trigger::Space, Trigger::Escape}) {
        SCOPED_TRACE(TriggerName(e));
        ASSERT_TRUE(g_pSceneMgr->EnterScene(BUTTON_SCENE));
        ASSERT_TRUE(Shown(WndId::Loading));
        EXPECT_EQ(m_pLoading->GetTicks(), 0);
        // Five ticks of 100 to 200 ms: none is there before 500 ms, all by 1000 ms.
        Frames(475);
        // Even at the shortest pace of 100 ms the fifth tick falls at 500 ms, so after 475 ms at
        // least one is still to come, whatever the paces were.
        ASSERT_LT(m_pLoading->GetTicks(), CWndLoading::FIGURES);
        EXPECT_FALSE(m_pLoading->GetChild(CWndLoading::CHILD_MOUSE)->IsVisible());
        // The result is not checked, because it differs by trigger: a key is taken even now, while
        // a click goes through until the window can act on it. What counts for each is that the
        // phase stays.
        Act(e, 512, 300);
        EXPECT_EQ(Phase(), ScenePhase::SceneLoaded) << "too early";
        EXPECT_TRUE(Key(VK_RETURN)) << "keys are taken all the same";
        EXPECT_FALSE(Click(512, 300)) << "a click only when it acts";
        EXPECT_EQ(Phase(), ScenePhase::SceneLoaded);
        Frames(500);
        ASSERT_EQ(m_pLoading->GetTicks(), CWndLoading::FIGURES);
        EXPECT_TRUE(m_pLoading->GetChild(CWndLoading::CHILD_INVITE)->IsVisible());
        EXPECT_TRUE(m_pLoading->GetChild(CWndLoading::CHILD_MOUSE)->IsVisible());
        ASSERT_EQ(Phase(), ScenePhase::SceneLoaded);

        EXPECT_TRUE(Act(e, 512, 300));
        EXPECT_EQ(Phase(), ScenePhase::Intro);
        EXPECT_FALSE(Shown(WndId::Loading)) << "gone with its phase";
        // The count stands at its limit once all figures are there, and hiding the window neither
        // resets it nor adds to it.
        EXPECT_EQ(m_pLoading->GetTicks(), CWndLoading::FIGURES) << "no tick after it hid";
        EXPECT_EQ(m_pLoading->GetPreview(), nullptr) << "its figures, and their timer, go with it";
    }
}

TEST_F(StartLoadingTipTest, LoadingDrawsNoneOfTheGamesRandomNumbers)
{
    // A seeded level plays one way however its loading went.
    ASSERT_TRUE(g_pSceneMgr->EnterScene(BUTTON_SCENE));
    // With -1 the loading shows no tip, so the check covers the ticks and figures without the
    // choice of a random one.
    ASSERT_NO_FATAL_FAILURE(ChangeScene([](SceneInfo& info) { info.m_lLoadingTip = -1; }));
    // Seeded after the level was entered, so that only the loading phase, run once more, lies
    // between the seed and the next draw.
    m_random.Reseed(4242);
    g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneLoaded);
    ASSERT_TRUE(Shown(WndId::Loading));
    const int32_t lAfterLoading = Fun_Random(1000000);
    m_random.Reseed(4242);
    // The first number after the same seed with no loading between. Had the loading drawn even
    // one, the earlier value would be the second of the series; in a range of 1000000 the two
    // would hardly agree by chance.
    EXPECT_EQ(lAfterLoading, Fun_Random(1000000));
}

TEST_F(StartLoadingTipTest, ALevelLoadsAtItsOwnPaceWhateverLoadedBefore)
{
    // Two runs of one seed see the same loading, however many loads the process made before.
    const auto msToAllFigures = [this](int32_t lScene) {
        // An EXPECT, since an ASSERT can only stand in a function without a return value and this
        // lambda returns the time.
        EXPECT_TRUE(g_pSceneMgr->EnterScene(lScene));
        uint32_t uMs = 0;
        // Counts whole frames until the last figure has come. The limit of 2000 ms only keeps the
        // loop from running forever; five ticks of at most 200 ms need about half of it.
        for (; uMs < 2000 && m_pLoading->GetTicks() < CWndLoading::FIGURES; uMs += test::BATTLE_FRAME_MS)
            Frame();
        return uMs;
    };
    const uint32_t uFirst = msToAllFigures(BUTTON_SCENE);
    // Three other loads come between the two measured ones. If the pace were drawn from a series
    // that runs on through the process, the last measurement would start at another place in it.
    for (int32_t lScene : {AUTO_START_SCENE, BUTTON_SCENE, AUTO_START_SCENE})
        msToAllFigures(lScene);
    EXPECT_EQ(msToAllFigures(BUTTON_SCENE), uFirst);
}

TEST_F(StartLoadingTipTest, TheQuitPromptStandsOverTheLoadingAndTakesItsKeyAndItsClick)
{
    // The close box pressed while a level loads: the player sees the question and answers it.
    for (enum Trigger e : {Trigger::Escape, Trigger::Click}) {
        SCOPED_TRACE(TriggerName(e));
        ASSERT_TRUE(g_pSceneMgr->EnterScene(BUTTON_SCENE));
        // Waits until the loading accepts input. Earlier it would ignore the key anyway, and the
        // test could not tell whether the prompt had shielded it.
        Frames(1000);
        ASSERT_EQ(m_pLoading->GetTicks(), CWndLoading::FIGURES) << "the loading would take a key now";
        g_pWndMgr->AskQuit();
        auto* pBox = dynamic_cast<CWndMsgBox*>(g_pWndMgr->GetWnd(ToInt(WndId::MsgBox)));
        ASSERT_NE(pBox, nullptr);
        ASSERT_TRUE(Shown(WndId::MsgBox));
        // The desktop draws its children in order, so the last one lies on top.
        EXPECT_EQ(XDesktop::Current()->GetChildren().back(), pBox) << "drawn over everything";
        const RECT rc = RectOf(pBox->GetChild(CWndMsgBox::CHILD_CANCEL));
        // The point is the middle of Cancel, so the click declines to quit; Esc gives the same
        // answer and ignores the point.
        EXPECT_TRUE(Act(e, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
        EXPECT_FALSE(Shown(WndId::MsgBox)) << "answered";
        EXPECT_EQ(Phase(), ScenePhase::SceneLoaded) << "the loading took nothing";
        EXPECT_TRUE(Shown(WndId::Loading));
    }
}

TEST_F(StartLoadingTipTest, LoadingShowsTheScenesMonsterOr101AndNoFigureWithoutOne)
{
    struct Case {
        const char* szWhy;
        int32_t lMonster;              // the scene's loading monster
        int32_t lShown;                // whose look the figures wear; 0 none
        std::function<void(ST_MonsterInfo&)> change;  // to that monster's record
        int32_t lAction;
    };
    const Case cases[] = {
        {"the scene's monster", 104, 104, {}, 4},
        {"none named: 101", 0, 101, {}, 4},
        {"a posture asks for action 7", 104, 104, [](ST_MonsterInfo& m) { m.lPosture = 1; }, 7},
        {"a monster without a row", 424242, 0, {}, 0},
        {"a look without a preview", 104, 0, [](ST_MonsterInfo& m) { m.lViewRes = 424242; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Rows that expect no figure name no monster to change, so 104 stands in and the row's
        // change is applied to it. For the monster without a row the change does nothing, and the
        // missing number comes from the scene instead.
        CMonsterChange change(c.lShown ? c.lShown : 104, c.change ? c.change : [](ST_MonsterInfo&) {});
        ASSERT_TRUE(change.IsValid());
        ASSERT_TRUE(g_pSceneMgr->EnterScene(BUTTON_SCENE));
        // The record changed before the window reads it: the phase once more.
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&c](SceneInfo& info) { info.m_lLoadingMonster = c.lMonster; }));
        // Entering the level has already run this phase with the scene's own monster, so it is run
        // again for the window to read the changed record.
        g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneLoaded);
        CMonsterPreView* pPreview = m_pLoading->GetPreview();
        if (c.lShown) {
            ASSERT_NE(pPreview, nullptr);
            // Compared by look and not by monster number: the preview knows only the look, which
            // the monster's record names.
            EXPECT_EQ(pPreview->GetLookID(), g_pConfigMgr->GetMonster(c.lShown)->lViewRes);
            EXPECT_EQ(pPreview->GetViewFrame().lDir, 3);
            EXPECT_EQ(pPreview->GetViewFrame().lAction, c.lAction);
        } else {
            EXPECT_EQ(pPreview, nullptr);
        }
        // Drawn as the figures come, and the click invited all the same.
        Frames(1000);
        // Clears the screen and paints once with and once without a figure, depending on the row.
        // No pixel is checked; the point is that the window can be drawn either way and still
        // takes the click.
        m_screen.Get()->Fill(0, nullptr);
        CWndSysHelper::Paint(m_screen.Get());
        EXPECT_TRUE(m_pLoading->GetChild(CWndLoading::CHILD_MOUSE)->IsVisible());
        EXPECT_TRUE(Click(512, 300));
        EXPECT_EQ(Phase(), ScenePhase::Intro);
    }
}

TEST_F(StartLoadingTipTest, LoadingTipIsTheScenesTechARandomOneOrNone)
{
    struct Case {
        const char* szWhy;
        int32_t lTip;
        bool bText;
    };
    const Case cases[] = {
        {"that tech", 3, true},
        {"a random tech", 0, true},
        {"none", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_TRUE(g_pSceneMgr->EnterScene(BUTTON_SCENE));
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&c](SceneInfo& info) { info.m_lLoadingTip = c.lTip; }));
        g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneLoaded);
        const std::vector<std::string> lines = Lines(m_pLoading->GetView());
        EXPECT_EQ(!lines.empty(), c.bText);
        // Only a named tech has a text known beforehand, and it must fit on one line to equal the
        // single string. For the random one, some text is all that can be asked.
        if (c.lTip > 0) {
            EXPECT_EQ(lines, std::vector<std::string>{g_pConfigMgr->GetTech(c.lTip)});
        }
        // The text's band stays at 380 to 520 in each row, even when no tip fills it.
        const RECT rc = RectOf(m_pLoading->GetView()->GetContainer());
        EXPECT_EQ(rc.top, 380);
        EXPECT_EQ(rc.bottom, 520);
    }
}

// --- the tip bar

TEST_F(StartLoadingTipTest, TimedTipStandsOverTheFixedOneUntilItEndsOrIsCleared)
{
    // The bar's top once risen: its bottom then meets the screen's bottom at 600.
    const int nBarTop = 600 - m_pInfo->GetHeight();
    g_pWndMgr->SetFixedTip(CLICK_TIP, &m_listener);
    Frames(500);
    ASSERT_TRUE(Shown(WndId::Info));
    EXPECT_EQ(RectOf(m_pInfo).top, nBarTop) << "risen to the screen's bottom";

    // No seconds: it stays.
    g_pWndMgr->SetTipID(7, 0);
    // A full minute, far beyond any time that 0 seconds might have been taken for, and the tip
    // still stands.
    Frames(60000);
    EXPECT_EQ(m_pInfo->GetCurTip(), 7);
    // Cleared, the fixed tip is back, in its place above the offset now set.
    g_pWndMgr->SetInfoOffset(70);
    g_pWndMgr->ClearTipID();
    EXPECT_EQ(m_pInfo->GetCurTip(), CLICK_TIP);
    Frames(500);
    EXPECT_EQ(RectOf(m_pInfo).top, nBarTop - 70);
    // With seconds, it ends by itself on the interface's axis, the world paused or not.
    g_GlobalSetting.m_lTimeScale = 0;
    g_pWndMgr->SetTipID(8, 2);
    // The tip lasts 2 seconds: at 1975 ms it is still there, and 50 ms later, at 2025, it has
    // ended and the fixed tip shows again.
    Frames(1975);
    EXPECT_EQ(m_pInfo->GetCurTip(), 8);
    Frames(50);
    EXPECT_EQ(m_pInfo->GetCurTip(), CLICK_TIP);
    g_GlobalSetting.m_lTimeScale = 1000;

    // The last tip gone, the bar slides down and hides.
    g_pWndMgr->ClearFixedTip();
    EXPECT_TRUE(Shown(WndId::Info));
    Frames(500);
    EXPECT_FALSE(Shown(WndId::Info));
    EXPECT_TRUE(m_listener.m_clicks.empty());
}

TEST_F(StartLoadingTipTest, HighlightedTipTakesClicksOnlyAfterItsWaitAndStopsTheMap)
{
    g_pWndMgr->SetFixedTip(CLICK_TIP, &m_listener);
    Frames(500);
    const RECT rc = RectOf(m_pInfo);
    const int x = (rc.left + rc.right) / 2;
    const int y = (rc.top + rc.bottom) / 2;
    EXPECT_TRUE(g_pWndMgr->HasOpBreakWnd()) << "the map takes no clicks meanwhile";

    // With the 500 ms already run this makes HIGHLIGHT_MS - 525 + 500, so 25 ms of the wait are
    // left and the single frame below completes it.
    Frames(CWndInfo::HIGHLIGHT_MS - 525);
    EXPECT_FALSE(Key(VK_RETURN));
    EXPECT_FALSE(Key(VK_SPACE));
    EXPECT_FALSE(Click(x, y));
    EXPECT_TRUE(m_listener.m_clicks.empty()) << "too early";
    EXPECT_FALSE(m_pInfo->GetChild(CWndInfo::CHILD_MOUSE)->IsVisible());

    Frame();
    ASSERT_TRUE(m_pInfo->IsBlinking());
    EXPECT_TRUE(m_pInfo->GetChild(CWndInfo::CHILD_MOUSE)->IsVisible());
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_TRUE(Key(VK_SPACE));
    EXPECT_TRUE(Click(x, y));
    // The same x but high above the bar, so it is the height alone that makes the click miss.
    EXPECT_FALSE(Click(x, 100)) << "a click off the bar is no answer";
    // Two keys and one click give three reports. Answering does not take the tip away; that is
    // left to the listener, and this one only writes down.
    EXPECT_EQ(m_listener.m_clicks, (std::vector<int32_t>{CLICK_TIP, CLICK_TIP, CLICK_TIP})) << "once per answer";

    // A timed tip over it, or a fixed tip without a listener, lets the map play.
    g_pWndMgr->SetTipID(7, 2);
    // The map is freed as soon as the timed tip covers the waiting one, and stopped again once it
    // is cleared. The answer follows the tip being shown, not the fixed one beneath.
    EXPECT_FALSE(g_pWndMgr->HasOpBreakWnd());
    EXPECT_FALSE(Key(VK_RETURN));
    g_pWndMgr->ClearTipID();
    EXPECT_TRUE(g_pWndMgr->HasOpBreakWnd());
    g_pWndMgr->SetFixedTip(CLICK_TIP + 1, nullptr);
    EXPECT_FALSE(g_pWndMgr->HasOpBreakWnd());
    // Twice the usual wait, to show that a tip without a listener has no blinking to come, not
    // even late.
    Frames(CWndInfo::HIGHLIGHT_MS * 2);
    EXPECT_FALSE(m_pInfo->IsBlinking());
    g_pWndMgr->SetFixedTip(CLICK_TIP + 2, &m_listener);
    g_pWndMgr->ClearFixedTip();
    EXPECT_FALSE(g_pWndMgr->HasOpBreakWnd());
    // The tip was cleared in the same moment it was set. After a full wait the key goes untaken
    // and the count is still 3, so no answer can reach a listener whose tip is gone.
    Frames(CWndInfo::HIGHLIGHT_MS);
    EXPECT_FALSE(Key(VK_RETURN));
    EXPECT_EQ(m_listener.m_clicks.size(), 3u);
}

TEST_F(StartLoadingTipTest, EveryLessonTipFitsTheBar)
{
    // The lessons' tips and warnings, the levels' opening chains among them: a line past the
    // bar's height would be cut off under the screen's edge.
    std::vector<int32_t> tips;
    // Tries the numbers 1 to 99 of each level, from 10101 to 50299. A number without a tip gives
    // an empty text and is passed over, so gaps in the numbering do no harm.
    for (int32_t lScene : {101, 102, 103, 104, 105, 106, 107, 108, 109, 502})
        for (int32_t n = 1; n <= 99; ++n)
            if (*g_pConfigMgr->GetTip(lScene * 100 + n))
                tips.push_back(lScene * 100 + n);
    // Without this the loop below would pass on an empty list, for instance when the tips failed
    // to load.
    EXPECT_GT(tips.size(), 60u);
    for (int32_t lTip : tips) {
        // Laid out at the bar's own width and font size, so the height includes the breaks the bar
        // itself would make.
        const int nHeight =
            CTipMarkup::Fill(m_pInfo->GetView(), g_pConfigMgr->GetTip(lTip), CTipMarkup::INFO_FONT_SIZE, m_pInfo->GetWidth());
        EXPECT_LE(nHeight, m_pInfo->GetHeight()) << lTip << ": " << g_pConfigMgr->GetTip(lTip);
    }
}

TEST_F(StartLoadingTipTest, ATipThatWaitsForItsClickPutsBackWhatTheCursorCarries)
{
    // The lambda returns nothing, so an ASSERT may stand in it. It leaves only the lambda, though,
    // which is why the call is wrapped in ASSERT_NO_FATAL_FAILURE.
    const auto carry = [] {
        auto* pItem = new CCursorItem;
        pItem->SetType(CURSOR_ITEM_HERO);
        g_pWndMgr->SetCursorItem(nullptr, pItem);
        ASSERT_EQ(g_pWndMgr->GetCursorItemType(), CURSOR_ITEM_HERO);
    };
    // A plain tip lets the carried hero be dropped on the map.
    ASSERT_NO_FATAL_FAILURE(carry());
    g_pWndMgr->SetFixedTip(CLICK_TIP + 1, nullptr);
    EXPECT_EQ(g_pWndMgr->GetCursorItemType(), CURSOR_ITEM_HERO);
    // One that takes every mouse position until its click would leave it hanging there.
    g_pWndMgr->SetFixedTip(CLICK_TIP, &m_listener);
    // Checked without a frame between: the cursor is emptied within SetFixedTip and not at the end
    // of the wait.
    EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr);
    g_pWndMgr->ClearFixedTip();
}

TEST_F(StartLoadingTipTest, AClickTipClearedInItsWaitNeverBlinks)
{
    for (bool bTimedOver : {false, true}) {
        SCOPED_TRACE(bTimedOver ? "a timed tip cleared over it" : "cleared alone");
        g_pWndMgr->SetFixedTip(CLICK_TIP, &m_listener);
        // Leaves 500 ms of the wait, so the tip is cleared before it could blink. The later run of
        // a whole HIGHLIGHT_MS is well past the moment when a forgotten timer would fire.
        Frames(CWndInfo::HIGHLIGHT_MS - 500);
        g_pWndMgr->ClearFixedTip();
        if (bTimedOver) {
            // The cleared timed tip makes the bar look for what lay beneath it. The fixed tip is
            // gone by then, and its wait must not be taken up again.
            g_pWndMgr->SetTipID(7, 0);
            g_pWndMgr->ClearTipID();
        }
        Frames(CWndInfo::HIGHLIGHT_MS);
        EXPECT_FALSE(m_pInfo->IsBlinking());
        EXPECT_FALSE(m_pInfo->GetChild(CWndInfo::CHILD_MOUSE)->IsVisible());
        EXPECT_FALSE(Shown(WndId::Info));
    }
}

// --- the markup

TEST_F(StartLoadingTipTest, TipMarkupMakesBracketedWordsGreenOnCentredLines)
{
    // The pieces each expected string is built from: the paragraph, the white and the green run,
    // and the end of a run. A bracket closes the current run and opens the other one, so "a]b"
    // gives two white runs.
    const std::string p = "<p align=\"center\">";
    const std::string w = "<text size=\"20\" color=\"255,255,255\">";
    const std::string g = "<text size=\"20\" color=\"50,250,50\">";
    const std::string e = "</text>";
    struct Case {
        const char* szWhy;
        std::string strLine;
        std::string strMarkup;
    };
    const Case cases[] = {
        {"plain", "Click to go on.", p + w + "Click to go on." + e},
        {"a green word", "Drag the [Mage] here.", p + w + "Drag the " + e + g + "Mage" + e + w + " here." + e},
        {"a green start, its bracket dropped", "[Souls] train skills.", p + g + "Souls" + e + w + " train skills." + e},
        {"a closing bracket at the end dropped", "Meet the [Golem]", p + w + "Meet the " + e + g + "Golem" + e},
        {"a stray bracket switches all the same", "a]b", p + w + "a" + e + w + "b" + e},
        {"empty", "", p + w + e},
        // GBK pairs whose second byte is a bracket's: 0x81 0x5B, 0x81 0x5D.
        {"a Chinese character is no bracket", "\x81[x\x81]", p + w + "\x81[x\x81]" + e},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        EXPECT_EQ(CTipMarkup::MarkUpLine(c.strLine, CTipMarkup::INFO_FONT_SIZE), c.strMarkup);
    }
    // The loading window writes the same at its own size.
    EXPECT_EQ(CTipMarkup::MarkUpLine("[a]", CTipMarkup::LOADING_FONT_SIZE),
              "<p align=\"center\"><text size=\"24\" color=\"50,250,50\">a</text>");

    // Cut at line feeds and where the band's width runs out: 10 px letters, 94 to a line.
    test::RichFont font;
    std::vector<std::string> lines;
    // The 100 letters break after 94, which leaves 6 for a second line, and the line feed puts "b"
    // on a third.
    CTipMarkup::MarkUp((std::string(100, 'a') + "\nb").c_str(), &font, CTipMarkup::INFO_FONT_SIZE, lines);
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(StartLoadingTipTest, TipBarCentresItsLinesAndShowsAnEmptyBarForATipWithoutText)
{
    struct Case {
        const char* szWhy;
        int32_t lTip;
        size_t nLines;
    };
    const Case cases[] = {
        {"one line", 8, 1},
        {"two lines with green words", TWO_LINE_TIP, 2},
        {"no text: an empty bar", 424242, 0},
    };
    // Both colours are compared as 16-bit words, since the item's colour has been through the same
    // reduction and need not give back exactly 50, 250, 50.
    CColor16 clrGreen;
    clrGreen.SetRGB(50, 250, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        g_pWndMgr->SetTipID(c.lTip, 0);
        Frames(500);
        const std::vector<std::string> lines = Lines(m_pInfo->GetView());
        ASSERT_EQ(lines.size(), c.nLines);
        EXPECT_TRUE(Shown(WndId::Info));
        // The lines join back into the text, its brackets gone and what they held green.
        std::string strText = g_pConfigMgr->GetTip(c.lTip);
        std::string strGreen;
        std::string strJoined;
        bool bIn = false;
        for (char ch : strText) {
            if (ch == '[' || ch == ']') {
                bIn = ch == '[';
                continue;
            }
            strJoined += ch;
            if (bIn)
                strGreen += ch;
        }
        std::string strLines;
        std::string strGreenItems;
        XItemContainer* pView = m_pInfo->GetView()->GetContainer();
        for (int l = 0; l < pView->GetLineCount(); ++l)
            for (XItem* pItem : pView->GetLine(l)->GetItems())
                if (auto* pText = dynamic_cast<XItemText*>(pItem)) {
                    // The lines are joined with nothing between them, so a character lost or added
                    // at a line break shows up in the comparison.
                    strLines += pText->GetText();
                    if (pText->GetColour().GetWord() == clrGreen.GetWord())
                        strGreenItems += pText->GetText();
                }
        EXPECT_EQ(strLines, strJoined);
        EXPECT_EQ(strGreenItems, strGreen);
        // The text's block sits in the band's middle.
        XItemContainer* pContainer = m_pInfo->GetView()->GetContainer();
        const RECT rcBar = RectOf(m_pInfo);
        const XLine* pLast = pContainer->GetLastLine();
        // An empty bar has no last line, so its text counts as 0 high and the block begins at half
        // the bar's height. Otherwise the last line's bottom is the height of the whole block.
        const int nText = pLast ? pLast->GetTop() + pLast->GetHeight() : 0;
        // Half of the space left over goes above the text: 40 pixels of text in a bar of 100 would
        // begin 30 below its top. An odd remainder is rounded down.
        EXPECT_EQ(RectOf(pContainer).top, rcBar.top + (rcBar.bottom - rcBar.top - nText) / 2);
        g_pWndMgr->ClearTipID();
    }
}

// --- the screens, over the level's map

TEST_F(StartLoadingTipTest, ScreensInBothLanguages)
{
    for (const test::SShotLanguage& c : test::SHOT_LANGUAGES) {
        SCOPED_TRACE(c.lLanguage);
        ASSERT_NO_FATAL_FAILURE(RestartInLanguage(c.lLanguage));
        // The restart makes new windows, so the pointers found in SetUp, or in the pass before,
        // must be replaced before a member is used.
        ASSERT_NO_FATAL_FAILURE(FindWindows());
        const auto shot = [this, &c](const char* szWnd) { SaveScreen(std::string("wnd_") + szWnd + c.szSuffix + ".bmp"); };

        ASSERT_TRUE(g_pSceneMgr->EnterScene(BUTTON_SCENE));
        // Long enough for all the figures and the invitation to click, so the picture shows the
        // finished window and not a stage that depends on the tick times.
        Frames(1000);
        shot("85");
        ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
        Frames(1000);
        shot("70");
        // Ends the intro as the player's start would, and the 500 ms after it let the button slide
        // out, so that it is not in the tip bar's picture.
        ASSERT_TRUE(g_pSceneMgr->EndSceneView());
        Frames(500);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        g_pWndMgr->SetFixedTip(TWO_LINE_TIP, &m_listener);
        // Goes 100 ms past the wait, so the bar is taken with its mouse sign showing.
        Frames(CWndInfo::HIGHLIGHT_MS + 100);
        shot("65");

        // The scene is released while its windows still stand, before the next pass restarts them
        // in the other language.
        g_pSceneMgr->Release();
    }
}

}  // namespace
