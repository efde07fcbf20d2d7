// The game's smaller controls over the headless battle world with the game's windows: a fixture
// level whose waves a test runs, a screen whose texts are written down, and the controls' own
// pictures as stand-ins of known colours laid over the UI pack (or, for pictures of the game as
// the player sees it, under it), so what is drawn can be read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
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
namespace game_control {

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
inline CageInfo& FixtureCage()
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
inline CageInfo& OtherCage()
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

}  // namespace game_control
}  // namespace test
