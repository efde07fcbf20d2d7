// The battle clock and its track through a fixture level's countdown, battle and end, the markers
// of its waves, and the set-up the main bar repeats; the extended list's rows and double clicks on
// the manual clock; composites that lack their children.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "display/ActionId.h"
#include "tests/support/GameControlKit.h"

namespace test {
namespace {

using namespace game_control;

// What the list told its window.
class CRowListener : public IListBoxExListener {
public:
    // One record serves four callbacks; a draw or a hover has no button and stores 0. The
    // defaulted == lets a test compare whole vectors, so the number and order of the calls count
    // as well as their values.
    struct SEvent {
        std::string strWhat;
        int nButton;
        int nRow;
        int nData;
        bool operator==(const SEvent&) const = default;
    };
    // Draws nothing. The rectangle and the event are pushed together, so rows[i] belongs to the
    // i-th draw event as long as a test clears both vectors at the same time.
    void OnListBoxDrawRow(ICanvas*, const RECT& rcRow, int nRow, int nData) override
    {
        rows.push_back(rcRow);
        events.push_back({"draw", 0, nRow, nData});
    }
    void OnListBoxDblClick(int nButton, int nRow, int nData) override { events.push_back({"double", nButton, nRow, nData}); }
    void OnListBoxClick(int nButton, int nRow, int nData) override { events.push_back({"click", nButton, nRow, nData}); }
    void OnListBoxMouseUp(int nButton, int nRow, int nData) override { events.push_back({"up", nButton, nRow, nData}); }
    void OnListBoxHover(int nRow, int nData) override { events.push_back({"hover", 0, nRow, nData}); }
    std::vector<SEvent> events;
    std::vector<RECT> rows;
};

// Turns the events into text for a failed comparison, since gtest has no printer for SEvent. A
// hover over row 4 with data 14 reads "hover(0,4,14) ".
std::string Printed(const std::vector<CRowListener::SEvent>& events)
{
    std::ostringstream out;
    for (const auto& e : events)
        out << e.strWhat << "(" << e.nButton << "," << e.nRow << "," << e.nData << ") ";
    return out.str();
}

TEST_F(GameControlTest, LevelProgress_TheClockCountsDownThenTheSecondsLeftAndTheRunnerFollows)
{
    // Without the runner's look the control is not made at all, as the gallery test checks, so the
    // test skips instead of failing on a null pointer.
    if (!HasRunnerLook())
        GTEST_SKIP() << "look " << XLevelProgress::RUNNER_LOOK << " is not in the sample data";
    XLevelProgress* pProgress = MakeProgress();
    ASSERT_NE(pProgress, nullptr);
    EXPECT_FALSE(pProgress->IsVisible()) << "hidden until the battle";
    // The level has to run before Setup, which takes its waves from the open scene and hides the
    // control when there is none.
    ASSERT_NO_FATAL_FAILURE(StartLevel(FixtureCage()));
    pProgress->Setup();
    ASSERT_TRUE(pProgress->IsVisible());
    RECT rc;
    pProgress->GetRect(&rc);
    // Wider than the control, to catch the runner wherever it is painted: it reaches 25 + 230 =
    // 255 px from the left, inside these 300. The clock starts 74 px left of this area.
    const RECT rcTrack{rc.left, rc.top - 60, rc.left + 300, rc.bottom + 40};
    struct Case {
        const char* szWhen;
        int32_t lTimeMs;  // the battle time of the picture
        bool bEnd;        // the level's time ended at once
        const char* szClock;
        int nRunnerX;  // from the left, or -1 for no track
        int32_t lAction;
    };
    // The cases share one running level, so their times must not go back. With 100 s in total, 30
    // s leaves 70, shown as 01:10, and the runner has gone 30 * 230 / 100 = 69 px; after 1 s it is
    // 2.3, cut to 2.
    const Case cases[] = {
        {"the countdown", -COUNTDOWN, false, "00:05", -1, 0},
        // The stage counts its first second as the countdown ends.
        {"the battle's first second", 1000, false, "01:39", 25 + 2, ToInt(ActionId::Walk)},
        {"30 s into it", 30 * 1000, false, "01:10", 25 + 69, ToInt(ActionId::Walk)},
        {"at the total", 30 * 1000, true, "00:00", 25 + 230, ToInt(ActionId::Idle)},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(RunTo(c.lTimeMs)) << c.szWhen;
        // The last case stays at the 30 s of the one before, so RunTo has no way left to go and
        // the jump alone brings the time to the total.
        if (c.bEnd)
            g_pSceneMgr->JumpToSubCage(-1);
        PaintAlone(pProgress);
        // An assertion, because the next line reads element 0. One text exactly also means that
        // the track adds no writing of its own.
        ASSERT_EQ(m_canvas.texts.size(), 1u) << c.szWhen;
        const DrawnText& clock = m_canvas.texts[0];
        EXPECT_EQ(clock.strText, c.szClock) << c.szWhen;
        EXPECT_EQ(clock.x, rc.left - 74) << c.szWhen;
        EXPECT_EQ(clock.y, rc.top - 7) << c.szWhen;
        EXPECT_EQ(clock.wColor, Rgb(247, 255, 252)) << c.szWhen;
        EXPECT_EQ(clock.wOutline, Rgb(4, 64, 40)) << c.szWhen;
        EXPECT_EQ(AnyDrawn(rcTrack), c.nRunnerX >= 0) << c.szWhen;
        if (c.nRunnerX < 0)
            continue;
        // Takes the scene's own battle time and not lTimeMs: after the jump the two differ, and 30
        // s would give 69 px where 230 are expected.
        EXPECT_EQ(XLevelProgress::RunnerX(rc, g_pSceneMgr->BattleTime(), TOTAL_SECONDS), rc.left + c.nRunnerX)
            << c.szWhen;
        EXPECT_EQ(pProgress->GetRunner()->GetViewFrame().lAction, c.lAction) << c.szWhen;
    }
}

TEST_F(GameControlTest, LevelProgress_MarkersStandAtTheirSecondsAndFallOnceTheirWaveBegins)
{
    if (!HasRunnerLook())
        GTEST_SKIP() << "look " << XLevelProgress::RUNNER_LOOK << " is not in the sample data";
    XLevelProgress* pProgress = MakeProgress();
    ASSERT_NE(pProgress, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartLevel(FixtureCage()));
    pProgress->Setup();
    RECT rc;
    pProgress->GetRect(&rc);
    // A reference into the control, good for the whole test because Setup, which may remake the
    // markers, is not called again below.
    const auto& markers = pProgress->GetMarkers();
    ASSERT_EQ(markers.size(), 3u) << "a wave without a marker has none";
    EXPECT_EQ(markers[0].pPreView, nullptr) << "1 is the plain mark";
    ASSERT_NE(markers[1].pPreView, nullptr);
    ASSERT_NE(markers[2].pPreView, nullptr);
    // The figure's look has to be found through the monster's table entry; comparing with
    // FIGURE_MONSTER itself would confuse two kinds of id.
    const ST_MonsterInfo* pMonster = g_pConfigMgr->GetMonster(FIGURE_MONSTER);
    ASSERT_NE(pMonster, nullptr);
    EXPECT_EQ(markers[1].pPreView->GetLookID(), pMonster->lViewRes) << "the monster's look, not its id";
    EXPECT_EQ(markers[1].pPreView->GetViewFrame().lDir, 4);

    // The plain mark centred on its place: 58 px in, the track's 230 px over 100 s.
    ASSERT_NO_FATAL_FAILURE(RunTo(1000));
    PaintAlone(pProgress);
    const int x = XLevelProgress::MarkerX(rc, 0, TOTAL_SECONDS);
    EXPECT_EQ(x, rc.left + 58);
    // 50 s is half of the total, so the marker stands half of 230 px, 115, further right than the
    // one at 0 s.
    EXPECT_EQ(XLevelProgress::MarkerX(rc, 50, TOTAL_SECONDS), rc.left + 58 + 115);
    // The right edge is the left one plus MARKER_W, not x + MARKER_W / 2, so that an odd width
    // does not lose a pixel. The count below then has to equal the full area.
    const RECT rcMark{x - MARKER_W / 2, rc.top + 6, x - MARKER_W / 2 + MARKER_W, rc.top + 6 + MARKER_H};
    EXPECT_EQ(CountPixels(rcMark, MARKER_COLOUR), MARKER_W * MARKER_H);

    struct Case {
        int32_t lSecond;
        int32_t lActions[2];  // of the two figures after the picture
    };
    // The order matters, as the figures keep their state from picture to picture. The first one
    // attacks in the picture at 25 s and has action 8 by 55 s; the next test leaves out the 25 s
    // picture and gets another result for it.
    const Case cases[] = {
        {10, {ToInt(ActionId::Idle), ToInt(ActionId::Idle)}},
        {25, {ToInt(ActionId::Attack), ToInt(ActionId::Idle)}},
        {55, {8, 8}},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(RunTo(c.lSecond * 1000));
        PaintAlone(pProgress);
        EXPECT_EQ(markers[1].pPreView->GetViewFrame().lAction, c.lActions[0]) << c.lSecond << " s";
        EXPECT_EQ(markers[2].pPreView->GetViewFrame().lAction, c.lActions[1]) << c.lSecond << " s";
    }
}

TEST_F(GameControlTest, LevelProgress_AFigureOvertakenByALaterWaveIsNotDrawn)
{
    if (!HasRunnerLook())
        GTEST_SKIP() << "look " << XLevelProgress::RUNNER_LOOK << " is not in the sample data";
    XLevelProgress* pProgress = MakeProgress();
    ASSERT_NE(pProgress, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartLevel(FixtureCage()));
    pProgress->Setup();
    // First drawn once the third wave has begun: the second's figure never was.
    ASSERT_NO_FATAL_FAILURE(RunTo(55 * 1000));
    PaintAlone(pProgress);
    const auto& markers = pProgress->GetMarkers();
    // Still Idle at 55 s, where the test before reads 8 at the same second. The action changes
    // through being drawn while the figure's own wave runs, not through the passing of time alone.
    EXPECT_EQ(markers[1].pPreView->GetViewFrame().lAction, ToInt(ActionId::Idle));
    EXPECT_EQ(markers[2].pPreView->GetViewFrame().lAction, 8);
}

TEST_F(GameControlTest, LevelProgress_SetupHidesWithoutTimedWavesAndRemakesMarkersOnlyForAnotherCage)
{
    if (!HasRunnerLook())
        GTEST_SKIP() << "look " << XLevelProgress::RUNNER_LOOK << " is not in the sample data";
    XLevelProgress* pProgress = MakeProgress();
    ASSERT_NE(pProgress, nullptr);
    ASSERT_NO_FATAL_FAILURE(StartLevel(FixtureCage()));
    pProgress->Setup();
    ASSERT_TRUE(pProgress->IsVisible());
    // Kept to compare addresses after the second Setup: a count of three would look the same if
    // the markers had been thrown away and built again.
    const CMonsterPreView* pFigure = pProgress->GetMarkers()[1].pPreView;

    // The souls change: the same level, the same markers.
    pProgress->Setup();
    EXPECT_TRUE(pProgress->IsVisible());
    ASSERT_EQ(pProgress->GetMarkers().size(), 3u);
    EXPECT_EQ(pProgress->GetMarkers()[1].pPreView, pFigure) << "not made again";

    struct Case {
        const char* szLevel;
        CageInfo* pCage;
        int32_t lTotal;
        bool bShown;
        size_t nMarkers;
    };
    // A copy, so that setting its total time to 0 below leaves the fixture's cage as it was.
    CageInfo untimed = FixtureCage();
    // Without waves the control hides but keeps the three markers it had, so hiding does not clear
    // them. The cage with a single marker comes last, since it replaces them and the count of 3
    // would no longer hold.
    const Case cases[] = {
        {"no waves", nullptr, 0, false, 3},
        {"waves of no time", &untimed, 0, false, 3},
        {"another cage", &OtherCage(), TOTAL_SECONDS, true, 1},
    };
    for (const Case& c : cases) {
        // Swaps the cage under the open scene without starting a level. The control learns of it
        // at the next Setup, which is why that call comes after the total time is written.
        ChangeScene([&](SceneInfo& info) { info.m_pCage = c.pCage; });
        if (c.pCage)
            c.pCage->m_lTotalTime = c.lTotal;
        pProgress->Setup();
        EXPECT_EQ(pProgress->IsVisible(), c.bShown) << c.szLevel;
        EXPECT_EQ(pProgress->GetMarkers().size(), c.nMarkers) << c.szLevel;
    }
    g_pSceneMgr->CloseScene();
    pProgress->Setup();
    EXPECT_FALSE(pProgress->IsVisible()) << "no scene";
}

TEST_F(GameControlTest, LevelProgress_PlacesHoldAtTheEndsOfInt)
{
    // Only 100 px are left before the end of int, so adding an unchecked offset to this left edge
    // would overflow.
    const RECT rcFar{INT_MAX - 100, 0, INT_MAX, 30};
    const RECT rcNear{-100, 0, 200, 30};
    struct Case {
        const char* szWhy;
        RECT rc;
        int32_t lStart;
        int32_t lTimeMs;
        int32_t lTotal;
        int nMarkerX;
        int nRunnerX;
    };
    // In the first case the marker would stand at -100 + 58 + 690 = 648 and is held at 15 px
    // before the right edge, 185. In the second, INT_MAX * 230 / (100000 * 1000) is 4939, with a
    // product too big for 32 bits; the runner is not held at the track's end. A total of 0 must
    // not be divided by and leaves both at their starts.
    const Case cases[] = {
        {"a start past the total stops short of the edge", rcNear, 300, 0, 100, 200 - 15, -100 + 25},
        {"a day's time in ms", rcNear, 0, INT_MAX, 100000, -100 + 58, -100 + 25 + 4939},
        {"near the right end of int", rcFar, INT_MAX, INT_MAX, 1, INT_MAX - 100 - 15 + 100, INT_MAX},
        {"no time", rcNear, 10, 10, 0, -100 + 58, -100 + 25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XLevelProgress::MarkerX(c.rc, c.lStart, c.lTotal), c.nMarkerX) << c.szWhy;
        EXPECT_EQ(XLevelProgress::RunnerX(c.rc, c.lTimeMs, c.lTotal), c.nRunnerX) << c.szWhy;
    }
    // The seconds shown stay between 0 and INT_MAX. Turning INT_MIN round gives a number that no
    // int holds, so the top value stands in; a time far past the total gives 0, not a negative
    // clock.
    EXPECT_EQ(XLevelProgress::ShownSeconds(INT_MIN, 100), INT_MAX);
    EXPECT_EQ(XLevelProgress::ShownSeconds(INT_MAX, 100), 0);
    EXPECT_EQ(XLevelProgress::ShownSeconds(0, INT_MAX), INT_MAX);
}

TEST_F(GameControlTest, ListBoxEx_ASecondPressOnTheSameRowSoonIsADoubleClickAndSelectsNothing)
{
    struct Case {
        const char* szWhy;
        uint32_t uGapMs;
        int nSecondRow;
        int nSecondButton;
        bool bDouble;
    };
    // Same row, same button and a short gap are all needed; the last three cases each break one of
    // them. The limit lies above 300 ms, and 500 ms is already too late.
    const Case cases[] = {
        {"300 ms apart", 300, 1, MOUSE_LEFT, true},
        {"500 ms apart", 500, 1, MOUSE_LEFT, false},
        {"another row", 300, 2, MOUSE_LEFT, false},
        {"another button", 300, 1, MOUSE_RIGHT, false},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that the press of an earlier case cannot pair with the
        // first press of this one.
        auto* pList = Make<XListBoxEx>("L : ListBoxEx {\n erect = 100, 100, 200, 100\n}\n");
        ASSERT_NE(pList, nullptr);
        CRowListener listener;
        pList->SetListener(&listener);
        pList->SetRowHeight(20);
        // Data of 10 + i keeps a row and its data apart: row 1 carries 11, so an event that mixed
        // them up would not match.
        for (int i = 0; i < 4; ++i)
            pList->AddItem(("row " + std::to_string(i)).c_str(), 10 + i);
        // A point 5 px inside the row: row 1 gives 100 + 20 + 5 = 125.
        auto YOf = [](int nRow) { return 100 + nRow * 20 + 5; };
        pList->OnMouseDown(MOUSE_LEFT, 0, 110, YOf(1));
        pList->OnMouseUp(MOUSE_LEFT, 0, 110, YOf(1));
        ASSERT_EQ(pList->GetCurSel(), 1);
        // Moves the selection off row 1. Otherwise a double click that wrongly selected its row
        // would leave the same 1 behind as one that selected nothing.
        pList->SetCurSel(0);
        // The test clock sets the gap, so the result does not depend on how fast the machine runs.
        // The events of the first click go before the second press, to leave that press alone in
        // the list.
        m_clock.Advance(c.uGapMs);
        listener.events.clear();
        pList->OnMouseDown(c.nSecondButton, 0, 110, YOf(c.nSecondRow));
        const int nRow = c.nSecondRow;
        // One event and no more: a double click takes the place of the click and is not told after
        // it. It comes on the press, as no release follows here.
        const std::vector<CRowListener::SEvent> expected = {
            c.bDouble ? CRowListener::SEvent{"double", c.nSecondButton, nRow, 10 + nRow}
                      : CRowListener::SEvent{"click", c.nSecondButton, nRow, 10 + nRow}};
        EXPECT_EQ(listener.events, expected) << c.szWhy << ": " << Printed(listener.events);
        // A right press selects its row just as a left one does; the double click leaves the 0 set
        // above.
        EXPECT_EQ(pList->GetCurSel(), c.bDouble ? 0 : nRow) << c.szWhy;
        // The listener is a local of this loop and the list has its address, so it is taken off
        // before either of them goes.
        pList->SetListener(nullptr);
        pList->Destroy();
    }
}

TEST_F(GameControlTest, ListBoxEx_TheListenerDrawsTheWholeRowsThatFitAndHearsEveryRow)
{
    auto* pList = Make<XListBoxEx>("L : ListBoxEx {\n erect = 100, 100, 200, 50\n}\n");
    ASSERT_NE(pList, nullptr);
    CRowListener listener;
    pList->SetListener(&listener);
    pList->SetRowHeight(20);
    for (int i = 0; i < 5; ++i)
        pList->AddItem("row", 10 + i);
    // The scroll bar is worked out here, after the rows are in: five rows need 100 px and the list
    // is 50 high.
    pList->UpdateScroll(0);
    ASSERT_TRUE(pList->GetScrollBar()->IsVisible()) << "five rows, two fit";
    // The rows end where the bar begins, so its width comes off the 198 px between the borders.
    const int nBar = pList->GetScrollBar()->GetWidth();
    struct Case {
        int nTop;
        std::vector<int> rows;
    };
    // 3 is the last top that still fills the list, 5 rows less the 2 that fit.
    for (const Case& c : {Case{0, {0, 1}}, Case{1, {1, 2}}, Case{3, {3, 4}}}) {
        pList->UpdateScroll(c.nTop);
        listener.events.clear();
        listener.rows.clear();
        pList->Draw(m_screen.Get(), RECT{100, 100, 300, 150});
        std::vector<int> drawn;
        for (const auto& e : listener.events)
            drawn.push_back(e.nRow);
        EXPECT_EQ(drawn, c.rows) << "top " << c.nTop << ": the third would pass the bottom";
        for (size_t i = 0; i < listener.rows.size(); ++i) {
            const RECT& rc = listener.rows[i];
            // Counted from the first row drawn, not from the row's number: with row 3 on top, row
            // 4 stands at 120.
            const int nTop = 100 + static_cast<int>(i) * 20;
            EXPECT_TRUE(rc.left == 101 && rc.top == nTop && rc.right == 101 + 198 - nBar && rc.bottom == nTop + 20)
                << "row " << c.rows[i] << ": " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
        }
    }
    // Scrolled to row 3: a release past the last row is told with no data, a hover on a row
    // with its own.
    listener.events.clear();
    // (145 - 100) / 20 is 2 below the top row 3, so row 5, one past the last. The hover at 125 is
    // 1 below it: row 4 with data 14.
    pList->OnMouseUp(MOUSE_LEFT, 0, 110, 145);
    pList->OnMouseMove(0, 0, 110, 125);
    const std::vector<CRowListener::SEvent> expected = {{"up", MOUSE_LEFT, 5, 0}, {"hover", 0, 4, 14}};
    EXPECT_EQ(listener.events, expected) << Printed(listener.events);
    EXPECT_EQ(pList->GetCurSel(), -1) << "no row past the last to select";

    // All of them fitting, the bar goes and the list is at its top.
    pList->SetRect(RECT{100, 100, 300, 200});
    pList->UpdateScroll(2);
    EXPECT_FALSE(pList->GetScrollBar()->IsVisible());
    EXPECT_EQ(pList->GetTopIndex(), 0);
    // The list is not destroyed in this test, so it must let go of the listener before that local
    // ends.
    pList->SetListener(nullptr);
}
TEST_F(GameControlTest, CompositesWithoutTheirChildrenAndMagicWithoutItsIdAreRefused)
{
    // Labels under ids 0 to n - 1.
    auto Children = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += " C : label {\n  erect = 0, 0, 9, 9\n }\n";
        return s;
    };
    struct Case {
        const char* szWhy;
        std::string strNode;
        bool bMade;
    };
    // Children(5) stops at id 4, so the slot lacks its child 5. Children(1) gives id 0 alone, and
    // the thumbnail wants its name under id 1.
    const Case cases[] = {
        {"a skill slot without child 5", "K : SubWndSkill {\n erect = 0, 0, 9, 9\n" + Children(5) + "}\n", false},
        {"a thumbnail without its name", "S : SubWndScene {\n erect = 0, 0, 9, 9\n" + Children(1) + "}\n", false},
        {"a thumbnail whose name is there", "S : SubWndScene {\n erect = 0, 0, 9, 9\n" + Children(2) + "}\n", true},
        {"a magic the tables know", "G : magic {\n erect = 0, 0, 9, 9\n resid = " + std::to_string(KNOWN_MAGIC) + "\n}\n", true},
        {"a magic without an id", "G : magic {\n erect = 0, 0, 9, 9\n}\n", false},
        {"a list", "L : ListBoxEx {\n erect = 0, 0, 50, 50\n}\n", true},
    };
    for (const Case& c : cases) {
        // Taken anew for each case because the controls that are made stay in the window. The
        // count shows that a refused control leaves nothing half built among the children.
        const size_t nBefore = m_pWnd->GetChildren().size();
        XControlBase* pCtl = g_CtlFactory.CreateCtl(m_pWnd, Node(c.strNode), 0);
        EXPECT_EQ(pCtl != nullptr, c.bMade) << c.szWhy;
        EXPECT_EQ(m_pWnd->GetChildren().size(), nBefore + (c.bMade ? 1 : 0)) << c.szWhy;
    }
}

}  // namespace
}  // namespace test
