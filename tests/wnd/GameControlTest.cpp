// The game's smaller controls on the headless battle world with the game's windows: the battle
// clock and its track through a fixture level's countdown, battle and end; the extended list's
// rows and double clicks on the manual clock; the monster bar; the chapter's scene thumbnails;
// the skill page's slots; the magic picture. Their pictures are stand-ins of known colours laid
// over the UI pack, so what is drawn can be read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "combat/SkillHost.h"
#include "combat/SkillMgr.h"
#include "common/GlobalSetting.h"
#include "display/CreaturePreView.h"
#include "display/ResLoader.h"
#include "display/ViewCmd.h"
#include "platform/kxengine/ImageLoad.h"
#include "platform/kxengine/ResScript.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/UserMgr.h"
#include "tests/support/ControlKit.h"
#include "tests/support/LayeredFileSystem.h"
#include "tests/support/LevelKit.h"
#include "tests/support/TestEnv.h"
#include "tools/ArtGen.h"
#include "tools/GroundWriter.h"
#include "tools/MemFileSystem.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/ProgressBar.h"
#include "ui/ScrollBar.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"
#include "wnd/LevelProgress.h"
#include "wnd/ListBoxEx.h"
#include "wnd/MagicCtl.h"
#include "wnd/SubWndMstInfo.h"
#include "wnd/SubWndScene.h"
#include "wnd/SubWndSkill.h"
#include "wnd/ToolTipWnd.h"
#include "wnd/WndMgr.h"
#include "wnd/WndPlain.h"
#include "world/ConfigMgr.h"
#include "world/HuZhao.h"
#include "world/WndMsgHost.h"

namespace test {
namespace {

constexpr size_t FIRST_STAND_IN = 5;  // the story and the control module
constexpr int32_t LEVEL_ID = 9001;
constexpr int32_t TOTAL_SECONDS = 100;
constexpr int32_t COUNTDOWN = 5;
constexpr int32_t FIGURE_MONSTER = 104;  // a monster of the table, shown by its look
constexpr int32_t SKILL_ID = 304;
constexpr int32_t KNOWN_MAGIC = 91001;

// The stand-ins' colours, each its own.
constexpr uint16_t MARKER_COLOUR = 0x07E0;
constexpr uint16_t BAR_COLOUR = 0xF800;
constexpr uint32_t SCENE_COLOURS[3] = {0x2040C0, 0x808080, 0xF0F040};  // plain, grey, bright
constexpr int MARKER_W = 14, MARKER_H = 18;
constexpr int BAR_W = 120, BAR_H = 10;
constexpr int VIEW_W = 150, VIEW_H = 100;

// Waves at 0 (a plain mark), 20 and 50 (the figure of a monster), and 80 without a marker.
CageInfo& FixtureCage()
{
    static CageInfo s_cage;
    s_cage = CageInfo{};
    s_cage.m_lId = 9001;
    s_cage.m_lStartDelay = COUNTDOWN;
    s_cage.m_lTotalTime = TOTAL_SECONDS;
    const int32_t starts[] = {0, 20, 50, 80};
    const int32_t markers[] = {XLevelProgress::PLAIN_MARKER, FIGURE_MONSTER, FIGURE_MONSTER, 0};
    for (size_t i = 0; i < std::size(starts); ++i) {
        SubCageInfo sub;
        sub.m_lId = static_cast<int32_t>(i) + 1;
        sub.m_lStartSecond = starts[i];
        sub.m_lDuration = (i + 1 < std::size(starts) ? starts[i + 1] : TOTAL_SECONDS) - starts[i];
        sub.m_lSendLimit = sub.m_lDuration;
        sub.m_lInterval = 1200;
        sub.m_lMarker = markers[i];
        sub.m_lEndFlag = i + 1 == std::size(starts) ? 1 : 0;
        s_cage.m_vSubCages.push_back(sub);
    }
    return s_cage;
}

// A second cage of the same level, with one plain mark.
CageInfo& OtherCage()
{
    static CageInfo s_cage;
    s_cage = FixtureCage();
    s_cage.m_lId = 9002;
    s_cage.m_vSubCages.resize(1);
    return s_cage;
}

class CStandInModule : public ISceneModule {};

// A guard zone whose strengths a case sets.
class CTestShield : public IHuZhao {
public:
    bool Create(const void*, int32_t) override { return Register(); }
    ThingKind GetKind() override { return ThingKind::HuZhao; }
    void Damage(int32_t) override {}
    int32_t GetMax() override { return m_lMax; }
    int32_t GetCurrent() override { return m_lCurrent; }
    int32_t m_lMax = 0;
    int32_t m_lCurrent = 0;
};

// Skill icons from the interface's picture cache, as the game gives them.
class CIconHost : public ISkillHost {
public:
    bool IsInBattleRect(int32_t lTileX, int32_t lTileY) override
    {
        return g_pSceneMgr->IsInBattleRect(lTileX, lTileY);
    }
    IBitmap* LoadImage(const char* szName) override { return CImageLoader::Get()->Load(szName); }
};

// What the list told its window.
class CRowListener : public IListBoxExListener {
public:
    struct SEvent {
        std::string strWhat;
        int nButton;
        int nRow;
        int nData;
        bool operator==(const SEvent&) const = default;
    };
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

std::string Printed(const std::vector<CRowListener::SEvent>& events)
{
    std::ostringstream out;
    for (const auto& e : events)
        out << e.strWhat << "(" << e.nButton << "," << e.nRow << "," << e.nData << ") ";
    return out.str();
}

class GameControlTest : public GameWindowsTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        m_savedSetting = g_GlobalSetting;
        g_GlobalSetting.m_lTimeScale = 1000;
        // A profile is saved through the engine.
        g_pEngine = m_pEngine;
        m_pOldSkillHost = g_pSkillHost;
        g_pSkillHost = &m_iconHost;
        for (size_t i = 0; i < std::size(m_standIns); ++i)
            m_old.push_back(g_pSceneMgr->SwapModule(FIRST_STAND_IN + i, &m_standIns[i]));
        MakeStandIns();
        m_pPack = g_pFileSystem[FS_UI];
        m_pLayers = StandInsFirst() ? std::make_unique<LayeredFileSystem>(&m_pictures, m_pPack)
                                    : std::make_unique<LayeredFileSystem>(m_pPack, &m_pictures);
        g_pFileSystem[FS_UI] = m_pLayers.get();
        StartWindows();
        if (HasFatalFailure())
            return;
        m_pWnd = CWndSysHelper::CreateXWindow(XDesktop::Current(),
                                              Node("W : window {\n rect = 0, 0, 1024, 600\n alpha = 0\n}\n"), 950,
                                              nullptr);
        ASSERT_NE(m_pWnd, nullptr);
        m_canvas.SetReal(m_screen.Get());
    }
    void TearDown() override
    {
        if (m_bReady && !m_old.empty()) {
            StopWindows();
            StopBattle();
            for (size_t i = 0; i < m_old.size(); ++i)
                g_pSceneMgr->SwapModule(FIRST_STAND_IN + i, m_old[i]);
            g_GlobalSetting = m_savedSetting;
            g_pSkillHost = m_pOldSkillHost;
        }
        BattleWorldTest::TearDown();
    }

    // Over the pack's pictures, so what is drawn is known; else only where the pack has none.
    virtual bool StandInsFirst() const { return true; }

    // The controls' pictures in colours of their own, and the scene views as JPEGs.
    void MakeStandIns()
    {
        auto Solid = [](int w, int h, uint16_t wColor) {
            std::vector<uint16_t> px(static_cast<size_t>(w) * h, wColor);
            return kx::WriteBmp24(px.data(), w, h, w);
        };
        m_pictures.Add("System\\ProgressCharge.bmp", Solid(MARKER_W, MARKER_H, MARKER_COLOUR));
        const std::vector<uint32_t> bar(static_cast<size_t>(BAR_W) * BAR_H, 0xFFFF0000u);
        const std::string strTga = tools::WriteTga32(bar, BAR_W, BAR_H);
        m_pictures.Add("MonsterInfo\\Blood_Mst.TGA", std::vector<uint8_t>(strTga.begin(), strTga.end()));
        for (int32_t lScene : {101, 102, 103})
            for (int i = 0; i < 3; ++i) {
                std::vector<uint8_t> rgb(static_cast<size_t>(VIEW_W) * VIEW_H * 3);
                for (size_t k = 0; k < rgb.size(); k += 3) {
                    rgb[k] = static_cast<uint8_t>(SCENE_COLOURS[i] >> 16);
                    rgb[k + 1] = static_cast<uint8_t>(SCENE_COLOURS[i] >> 8);
                    rgb[k + 2] = static_cast<uint8_t>(SCENE_COLOURS[i]);
                }
                m_pictures.Add("SceneView\\" + std::to_string(lScene) + "0" + std::to_string(i) + ".jpg",
                               tools::WriteJpeg(rgb, VIEW_W, VIEW_H));
            }
    }

    IResNode* Node(const std::string& strText)
    {
        m_scripts.emplace_back(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        IResNode* pRoot = m_scripts.back() ? m_scripts.back()->GetRoot() : nullptr;
        return pRoot && pRoot->GetChildCount() > 0 ? pRoot->GetChild(0) : nullptr;
    }
    template <class T>
    T* Make(const std::string& strNode)
    {
        IResNode* pNode = Node(strNode);
        EXPECT_NE(pNode, nullptr) << strNode;
        return pNode ? dynamic_cast<T*>(g_CtlFactory.CreateCtl(m_pWnd, pNode, 0)) : nullptr;
    }

    // The fixture level with its waves, its battle begun: the countdown runs.
    void StartLevel(CageInfo& cage)
    {
        const SceneInfo* pSample = m_scenes.Get()->FindScene(SAMPLE_SCENE);
        ASSERT_NE(pSample, nullptr);
        SceneInfo info = *pSample;
        info.m_lId = LEVEL_ID;
        info.m_lCageId = cage.m_lId;
        info.m_pCage = &cage;
        ASSERT_NO_FATAL_FAILURE(LoadOwnScene(info));
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
    }
    // Frames until the battle time reaches lMs (a frame past it at most).
    void RunTo(int32_t lMs)
    {
        for (int i = 0; i < 1000000 && g_pSceneMgr->BattleTime() < lMs; ++i)
            Frame();
        ASSERT_GE(g_pSceneMgr->BattleTime(), lMs);
        ASSERT_LT(g_pSceneMgr->BattleTime(), lMs + static_cast<int32_t>(BATTLE_FRAME_MS));
    }
    // The control painted alone on a cleared screen; the texts are written down.
    void PaintAlone(XControlBase* pCtl)
    {
        m_screen.Get()->Fill(0, nullptr);
        m_canvas.Clear();
        pCtl->Paint(&m_canvas);
    }
    int CountPixels(const RECT& rc, uint16_t wColor)
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                n += m_screen.Get()->GetPixel(x, y) == wColor ? 1 : 0;
        return n;
    }
    bool AnyDrawn(const RECT& rc)
    {
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                if (m_screen.Get()->GetPixel(x, y) != 0)
                    return true;
        return false;
    }
    // The runner is a look of the game's ids; without it the track cannot be made.
    static bool HasRunnerLook()
    {
        int32_t lType = 0;
        return g_ResLoader.GetLookType(XLevelProgress::RUNNER_LOOK, &lType);
    }
    XLevelProgress* MakeProgress()
    {
        return Make<XLevelProgress>("P : LevelProgress {\n erect = 300, 300, 300, 30\n alpha = 0\n}\n");
    }

    CStandInModule m_standIns[2];
    std::vector<ISceneModule*> m_old;
    CIconHost m_iconHost;
    ISkillHost* m_pOldSkillHost = nullptr;
    CGlobalSetting m_savedSetting{};
    tools::MemFileSystem m_pictures;
    IFileSystem* m_pPack = nullptr;
    std::unique_ptr<LayeredFileSystem> m_pLayers;
    std::vector<std::unique_ptr<kx::CResScript>> m_scripts;
    XControlBase* m_pWnd = nullptr;
    RecordingCanvas m_canvas;
};

TEST_F(GameControlTest, LevelProgress_TheClockCountsDownThenTheSecondsLeftAndTheRunnerFollows)
{
    if (!HasRunnerLook())
        GTEST_SKIP() << "look " << XLevelProgress::RUNNER_LOOK << " is not in the sample data";
    XLevelProgress* pProgress = MakeProgress();
    ASSERT_NE(pProgress, nullptr);
    EXPECT_FALSE(pProgress->IsVisible()) << "hidden until the battle";
    ASSERT_NO_FATAL_FAILURE(StartLevel(FixtureCage()));
    pProgress->Setup();
    ASSERT_TRUE(pProgress->IsVisible());
    RECT rc;
    pProgress->GetRect(&rc);
    const RECT rcTrack{rc.left, rc.top - 60, rc.left + 300, rc.bottom + 40};
    struct Case {
        const char* szWhen;
        int32_t lTimeMs;  // the battle time of the picture
        bool bEnd;        // the level's time ended at once
        const char* szClock;
        int nRunnerX;  // from the left, or -1 for no track
        int32_t lAction;
    };
    const Case cases[] = {
        {"the countdown", -COUNTDOWN, false, "00:05", -1, 0},
        // The stage counts its first second as the countdown ends.
        {"the battle's first second", 1000, false, "01:39", 25 + 2, ACT_WALK},
        {"30 s into it", 30 * 1000, false, "01:10", 25 + 69, ACT_WALK},
        {"at the total", 30 * 1000, true, "00:00", 25 + 230, ACT_IDLE},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(RunTo(c.lTimeMs)) << c.szWhen;
        if (c.bEnd)
            g_pSceneMgr->JumpToSubCage(-1);
        PaintAlone(pProgress);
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
    const auto& markers = pProgress->GetMarkers();
    ASSERT_EQ(markers.size(), 3u) << "a wave without a marker has none";
    EXPECT_EQ(markers[0].pPreView, nullptr) << "1 is the plain mark";
    ASSERT_NE(markers[1].pPreView, nullptr);
    ASSERT_NE(markers[2].pPreView, nullptr);
    const ST_MonsterInfo* pMonster = g_pConfigMgr->GetMonster(FIGURE_MONSTER);
    ASSERT_NE(pMonster, nullptr);
    EXPECT_EQ(markers[1].pPreView->GetLookID(), pMonster->lViewRes) << "the monster's look, not its id";
    EXPECT_EQ(markers[1].pPreView->GetViewFrame().lDir, 4);

    // The plain mark centred on its place: 58 px in, the track's 230 px over 100 s.
    ASSERT_NO_FATAL_FAILURE(RunTo(1000));
    PaintAlone(pProgress);
    const int x = XLevelProgress::MarkerX(rc, 0, TOTAL_SECONDS);
    EXPECT_EQ(x, rc.left + 58);
    EXPECT_EQ(XLevelProgress::MarkerX(rc, 50, TOTAL_SECONDS), rc.left + 58 + 115);
    const RECT rcMark{x - MARKER_W / 2, rc.top + 6, x - MARKER_W / 2 + MARKER_W, rc.top + 6 + MARKER_H};
    EXPECT_EQ(CountPixels(rcMark, MARKER_COLOUR), MARKER_W * MARKER_H);

    struct Case {
        int32_t lSecond;
        int32_t lActions[2];  // of the two figures after the picture
    };
    const Case cases[] = {
        {10, {ACT_IDLE, ACT_IDLE}},
        {25, {8, ACT_IDLE}},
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
    EXPECT_EQ(markers[1].pPreView->GetViewFrame().lAction, ACT_IDLE);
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
    CageInfo untimed = FixtureCage();
    const Case cases[] = {
        {"no waves", nullptr, 0, false, 3},
        {"waves of no time", &untimed, 0, false, 3},
        {"another cage", &OtherCage(), TOTAL_SECONDS, true, 1},
    };
    for (const Case& c : cases) {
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
    const Case cases[] = {
        {"300 ms apart", 300, 1, MOUSE_LEFT, true},
        {"500 ms apart", 500, 1, MOUSE_LEFT, false},
        {"another row", 300, 2, MOUSE_LEFT, false},
        {"another button", 300, 1, MOUSE_RIGHT, false},
    };
    for (const Case& c : cases) {
        auto* pList = Make<XListBoxEx>("L : ListBoxEx {\n erect = 100, 100, 200, 100\n}\n");
        ASSERT_NE(pList, nullptr);
        CRowListener listener;
        pList->SetListener(&listener);
        pList->SetRowHeight(20);
        for (int i = 0; i < 4; ++i)
            pList->AddItem(("row " + std::to_string(i)).c_str(), 10 + i);
        auto YOf = [](int nRow) { return 100 + nRow * 20 + 5; };
        pList->OnMouseDown(MOUSE_LEFT, 0, 110, YOf(1));
        pList->OnMouseUp(MOUSE_LEFT, 0, 110, YOf(1));
        ASSERT_EQ(pList->GetCurSel(), 1);
        pList->SetCurSel(0);
        m_clock.Advance(c.uGapMs);
        listener.events.clear();
        pList->OnMouseDown(c.nSecondButton, 0, 110, YOf(c.nSecondRow));
        const int nRow = c.nSecondRow;
        const std::vector<CRowListener::SEvent> expected = {
            c.bDouble ? CRowListener::SEvent{"double", c.nSecondButton, nRow, 10 + nRow}
                      : CRowListener::SEvent{"click", c.nSecondButton, nRow, 10 + nRow}};
        EXPECT_EQ(listener.events, expected) << c.szWhy << ": " << Printed(listener.events);
        EXPECT_EQ(pList->GetCurSel(), c.bDouble ? 0 : nRow) << c.szWhy;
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
    pList->UpdateScroll(0);
    ASSERT_TRUE(pList->GetScrollBar()->IsVisible()) << "five rows, two fit";
    const int nBar = pList->GetScrollBar()->GetWidth();
    struct Case {
        int nTop;
        std::vector<int> rows;
    };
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
            const int nTop = 100 + static_cast<int>(i) * 20;
            EXPECT_TRUE(rc.left == 101 && rc.top == nTop && rc.right == 101 + 198 - nBar && rc.bottom == nTop + 20)
                << "row " << c.rows[i] << ": " << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
        }
    }
    // Scrolled to row 3: a release past the last row is told with no data, a hover on a row
    // with its own.
    listener.events.clear();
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
    pList->SetListener(nullptr);
}

TEST_F(GameControlTest, MstInfo_TheBarShowsTheShareLeftAndNothingForAMostOfZero)
{
    auto* pBar = Make<XSubWnd_MstInfo>("M : SubWndMstInfo {\n erect = 200, 200, 200, 40\n alpha = 0\n}\n");
    ASSERT_NE(pBar, nullptr);
    g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new TestCreature(ThingKind::Monster)); });
    g_pThingMgr->SetThingClass(ThingKind::HuZhao, [] { return static_cast<IMapThing*>(new CTestShield); });
    struct Case {
        const char* szWhy;
        bool bShield;
        int32_t lLeft;  // HP or strength
        int32_t lMost;
        int nWidth;
    };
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
    pBar->SetInfo(nullptr);
    EXPECT_FALSE(pBar->IsVisible());
    EXPECT_EQ(pBar->GetPreView(), nullptr);
    EXPECT_EQ(XSubWnd_MstInfo::PercentOf(INT64_MAX, INT64_MAX), 100);
    EXPECT_EQ(XSubWnd_MstInfo::PercentOf(INT64_MAX, 1), 100);
    EXPECT_EQ(XSubWnd_MstInfo::PercentOf(INT64_MIN, 1), 0);
    EXPECT_EQ(XSubWnd_MstInfo::BarWidth(INT_MAX, 50), INT_MAX / 2);
}

TEST_F(GameControlTest, SceneThumbnail_ScenesPastTheFurthestReachedAreGreyedAndOnlyReachedOnesEnter)
{
    const std::string strNode =
        "S : SubWndScene {\n erect = 100, 100, 154, 124\n Frame : control {\n  erect = 0, 0, 154, 124\n"
        "  alpha = 0\n }\n Name : label {\n  erect = 2, 104, 150, 18\n }\n}\n";
    g_pUserMgr->AddUser("Player");
    ASSERT_FALSE(g_GlobalSetting.m_CurUser.IsEmpty());
    g_pUserMgr->SetUserValue(UserValue::MaxScene, 102);
    struct Case {
        int32_t lScene;
        bool bShown;
        bool bEnabled;
        uint32_t ulColour;
    };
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
        const uint16_t wPixel = m_screen.Get()->GetPixel(100 + 2 + VIEW_W / 2, 100 + 2 + VIEW_H / 2);
        const uint16_t wWant = CColor16(c.ulColour).GetWord();
        // JPEG keeps a flat colour within a step or two of each channel.
        EXPECT_NEAR(wPixel >> 11, wWant >> 11, 1) << c.lScene;
        EXPECT_NEAR((wPixel >> 5) & 63, (wWant >> 5) & 63, 2) << c.lScene;
        EXPECT_EQ(m_screen.Get()->GetPixel(101, 101), 0) << "the view stands 2 px in";
        // A press on a scene not reached enters nothing.
        const int32_t lBefore = g_pSceneMgr->GetSceneInfo().m_lId;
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
    EXPECT_EQ(pThumb->GetShownPicture(), CImageLoader::Get()->Load("SceneView\\10202.jpg"));
    pThumb->OnMouseDown(MOUSE_LEFT, 0, 150, 150);
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, 102) << "a reached scene is entered";
    EXPECT_EQ(g_GlobalSetting.GetScenePhase(), ScenePhase::SceneLoaded);
    g_GlobalSetting.m_CurUser = ST_UserSlot{};
    pThumb->SetScene(101);
    EXPECT_FALSE(pThumb->IsEnabled()) << "no profile";
    EXPECT_EQ(pThumb->GetShownPicture(), CImageLoader::Get()->Load("SceneView\\10101.jpg"));
}

TEST_F(GameControlTest, SkillSlot_ShowsItsProgressBelowTheLastLevelAndAFullBarWithoutNumbersAtIt)
{
    const std::string strNode =
        "K : SubWndSkill {\n erect = 100, 100, 190, 145\n"
        " Frame : control {\n  erect = 0, 0, 190, 145\n  alpha = 0\n }\n"
        " A : control {\n  erect = 0, 0, 1, 1\n }\n B : control {\n  erect = 0, 0, 1, 1\n }\n"
        " Name : label {\n  erect = 60, 10, 120, 16\n }\n Level : label {\n  erect = 60, 30, 60, 16\n }\n"
        " Bar : progressbar {\n  src = \"Common\\Progress\\Frame.bmp\"\n  erect = 10, 60, 170, 16\n"
        "  BarImg = \"Common\\Progress\\Bar.bmp\"\n }\n"
        " Train : button {\n  upimg = \"Common\\Button\\Up.bmp\"\n  erect = 10, 100, 96, 28\n }\n}\n";
    g_pUserMgr->AddUser("Player");
    const int32_t lLast = g_pSkillMgr->GetSkillLvNum(SKILL_ID);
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
    const int nCost = pFirst->GetParam(SkillParam::LvUpCost);
    const Case cases[] = {
        {0, false, false, 0, 0},
        {1, true, true, nCost, std::min(nCost, 7)},
        {lLast, true, false, 100, 100},
    };
    for (const Case& c : cases) {
        auto* pSlot = Make<XSubWnd_Skill>(strNode);
        ASSERT_NE(pSlot, nullptr) << c.lLevel;
        g_pUserMgr->SetSkillLv(SKILL_ID, c.lLevel);
        g_pUserMgr->SetSkillExp(SKILL_ID, 7);
        pSlot->SetSkill(SKILL_ID);
        EXPECT_EQ(pSlot->IsLearned(), c.bLearned) << c.lLevel;
        EXPECT_TRUE(pSlot->GetChild(0)->IsVisible()) << "the frame shows in any case";
        for (int nId = 3; nId <= 6; ++nId)
            EXPECT_EQ(pSlot->GetChild(nId)->IsVisible(), c.bLearned) << c.lLevel << ", child " << nId;
        if (c.bLearned) {
            XProgressBar* pBar = pSlot->GetBar();
            EXPECT_EQ(pBar->GetMax(), c.nMax) << c.lLevel;
            EXPECT_EQ(pBar->GetPos(), c.nPos) << c.lLevel;
            PaintAlone(pSlot);
            const bool bNumbers = std::any_of(m_canvas.texts.begin(), m_canvas.texts.end(),
                                              [](const DrawnText& t) { return t.strText.find('/') != std::string::npos; });
            EXPECT_EQ(bNumbers, c.bNumbers) << c.lLevel;
            EXPECT_TRUE(AnyDrawn(RECT{100 + 13, 100 + 17, 100 + 13 + 32, 100 + 17 + 32})) << "the icon";
            EXPECT_STREQ(pSlot->GetChild(4)->GetCaption(), std::to_string(c.lLevel).c_str());
        }
        // Hovered, a learned slot shows its skill's tooltip; the last level says so at the end.
        g_pWndMgr->HideToolTip();
        pSlot->OnMouseEnter();
        CToolTipWnd* pTip = g_pWndMgr->GetToolTipWnd(ToInt(WndId::ToolTip));
        ASSERT_NE(pTip, nullptr);
        EXPECT_EQ(pTip->IsVisible(), c.bLearned) << c.lLevel;
        if (c.lLevel == lLast) {
            const std::string strPath = (std::filesystem::path(m_dir.Path()) / "tip.html").string();
            ASSERT_TRUE(pTip->GetView()->GetContainer()->ExportHtml(strPath.c_str(), "tip", CColor16()));
            std::ifstream in(strPath);
            const std::string strPage((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const size_t nAt = strPage.rfind("MAX Level");
            ASSERT_NE(nAt, std::string::npos);
            EXPECT_EQ(strPage.find("Next Level", nAt), std::string::npos) << "nothing after it";
        }
        pSlot->Destroy();
    }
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
    const Case cases[] = {
        {"a skill slot without child 5", "K : SubWndSkill {\n erect = 0, 0, 9, 9\n" + Children(5) + "}\n", false},
        {"a thumbnail without its name", "S : SubWndScene {\n erect = 0, 0, 9, 9\n" + Children(1) + "}\n", false},
        {"a thumbnail whose name is there", "S : SubWndScene {\n erect = 0, 0, 9, 9\n" + Children(2) + "}\n", true},
        {"a magic the tables know", "G : magic {\n erect = 0, 0, 9, 9\n resid = " + std::to_string(KNOWN_MAGIC) + "\n}\n", true},
        {"a magic without an id", "G : magic {\n erect = 0, 0, 9, 9\n}\n", false},
        {"a list", "L : ListBoxEx {\n erect = 0, 0, 50, 50\n}\n", true},
    };
    for (const Case& c : cases) {
        const size_t nBefore = m_pWnd->GetChildren().size();
        XControlBase* pCtl = g_CtlFactory.CreateCtl(m_pWnd, Node(c.strNode), 0);
        EXPECT_EQ(pCtl != nullptr, c.bMade) << c.szWhy;
        EXPECT_EQ(m_pWnd->GetChildren().size(), nBefore + (c.bMade ? 1 : 0)) << c.szWhy;
    }
}

// The gallery as the player would see it: the pack's own pictures wherever it has them.
class GameGalleryTest : public GameControlTest {
protected:
    bool StandInsFirst() const override { return false; }

    // Rows of names on bands of two shades.
    class CNameRows : public IListBoxExListener {
    public:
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
        for (XControlBase* pChild : pWnd->GetChildren())
            if (auto* p = dynamic_cast<T*>(pChild))
                return p;
        return nullptr;
    }
};

TEST_F(GameGalleryTest, OneOfEachGameControlStandsInTheGallery)
{
    ASSERT_NO_FATAL_FAILURE(StartLevel(FixtureCage()));
    g_pUserMgr->AddUser("Player");
    g_pUserMgr->SetUserValue(UserValue::MaxScene, 102);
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
    EXPECT_EQ(pProgress != nullptr, HasRunnerLook());
    ASSERT_NE(pList, nullptr);
    ASSERT_NE(pMagic, nullptr);
    ASSERT_NE(pMonster, nullptr);
    ASSERT_NE(pScene, nullptr);
    ASSERT_NE(pSkill, nullptr);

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
    pBeast->SetRawProp(CrtProp::MaxHP, 100);
    pBeast->SetRawProp(CrtProp::HP, 60);
    ST_MstInfoMsg info;
    info.lPicture = 1981;
    info.pCreature = pBeast;
    pMonster->SetInfo(&info);
    pScene->SetScene(102);
    pSkill->SetSkill(SKILL_ID);
    ASSERT_NO_FATAL_FAILURE(RunTo(25 * 1000));
    if (pProgress)
        pProgress->Setup();
    pGallery->Show(true);

    Draw();
    CWndSysHelper::Paint(m_screen.Get());
    EXPECT_TRUE(m_screen.Get()->SaveToFile((std::string(OutputFolder()) + "/controls_game.bmp").c_str()));
    pList->SetListener(nullptr);
    pMonster->SetInfo(nullptr);
}

}  // namespace
}  // namespace test
