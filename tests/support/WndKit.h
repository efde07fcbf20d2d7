// The game's windows on the sample window script: the desktop the game starts, with its face
// and fonts, and the window manager made over it; the title's map beneath them when a test
// wants the screen as the player sees it. Tests may put recording classes on ids before the
// manager makes them; each one they set goes back at the end.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/TimeAxisHost.h"
#include "display/ResLoader.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/ScriptTable.h"
#include "map/MapMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgrScript.h"
#include "tests/support/SamplePacks.h"
#include "tests/support/SceneKit.h"
#include "tests/support/UiKit.h"
#include "ui/FontCreate.h"
#include "ui/WndSysHelper.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace test {

class WndTest : public UiTest {
protected:
    static constexpr int SCREEN_W = 1024;
    static constexpr int SCREEN_H = 600;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(SCREEN_W, SCREEN_H));
        ASSERT_TRUE(SamplePacksMade());
        // The game's desktop is the window system's, made from the script.
        m_pDesktop->Destroy();
        m_pDesktop = nullptr;
        ASSERT_TRUE(OpenSamplePacks(m_pEngine));
        // The looks and pictures, read before the windows as the game's start-up reads them:
        // the main bar's level progress runs a figure.
        ASSERT_TRUE(g_ResLoader.LoadAllData());
        m_bResData = true;
        // The windows follow the game through the engine's events.
        g_pEventServer = m_pEngine->CreateEventServer();
        ASSERT_NE(g_pEventServer, nullptr);
        // What is shown sets the world's speed.
        g_pTimeAxis = m_pEngine->CreateTimeAxis();
        g_pTimeAxisMapSkill = m_pEngine->CreateTimeAxis();
        ASSERT_NE(g_pTimeAxis, nullptr);
        ASSERT_NE(g_pTimeAxisMapSkill, nullptr);
        m_lLanguage = g_GlobalSetting.m_lLanguage;
        m_lPhase = g_GlobalSetting.m_lScenePhase;
    }
    void TearDown() override
    {
        if (m_bMapData) {
            g_pMapMgr->UnloadMap();
            m_bMapData = false;
        }
        g_pWndMgr->Release();
        g_pEventServer = GetNullEventServer();
        g_pTimeAxis = GetNullTimeAxis();
        g_pTimeAxisMapSkill = GetNullTimeAxis();
        for (auto it = m_classesSet.rbegin(); it != m_classesSet.rend(); ++it)
            CWndMgr::SetWndClass(it->first, it->second);
        g_GlobalSetting.m_lLanguage = m_lLanguage;
        g_GlobalSetting.m_lScenePhase = m_lPhase;
        g_pScript_Wnd = nullptr;
        CWndSysHelper::Shutdown();
        // After the windows, whose figures are the data's.
        if (m_bResData) {
            g_ResLoader.ReleaseAllData();
            m_bResData = false;
        }
        StopUi();
    }

    // The desktop of the script (the game's own when null) with the face, as the game starts it.
    void StartDesktop(IResScript* pScript = nullptr, const char* szFace = "01.ttf")
    {
        CWndSysHelper::Shutdown();
        g_pScript_Wnd = pScript ? pScript : g_pResMgr->OpenResScript("Window_EN.res", 0, "");
        ASSERT_NE(g_pScript_Wnd, nullptr);
        m_pDesktop = CWndSysHelper::Init(nullptr, m_pCanvas, m_pAxis, g_pFileSystem[FS_UI], g_pScript_Wnd->GetRoot(),
                                         &m_log, g_pCanvasMgr, nullptr);
        ASSERT_NE(m_pDesktop, nullptr);
        XFontCreate::Get()->SetFaceName(szFace);
        m_pDesktop->SetDefaultFont(XFontCreate::Get()->GetFont(12));
        m_pDesktop->SetButtonFont(XFontCreate::Get()->GetOutlineFont(12));
    }
    // The desktop and every window the manager makes on it.
    void StartWindows()
    {
        ASSERT_NO_FATAL_FAILURE(StartDesktop());
        ASSERT_TRUE(g_pWndMgr->Init());
    }
    void SetWndClass(WndId eId, PFN_MakeWnd pfnMake)
    {
        m_classesSet.emplace_back(eId, CWndMgr::SetWndClass(eId, pfnMake));
    }
    // The title scene's map from the scene table, loaded by the map manager with the view where
    // the scene starts; it goes at the end. Call under ASSERT_NO_FATAL_FAILURE.
    void LoadTitleMap()
    {
        g_pScriptUpdate = m_pEngine->CreateScriptUpdateMgr();
        ASSERT_NE(g_pScriptUpdate, nullptr);
        // The scene table alone: its waves are no business of a picture. The title's prologue
        // names monsters and skills, which its reader checks.
        SceneTableChecks checks;
        ASSERT_NO_FATAL_FAILURE(checks.Start());
        ASSERT_TRUE(g_pScriptUpdate->LoadScript("Scene.cse", g_pSceneMgrScript, 0));
        const SceneInfo* pTitle = g_pSceneMgrScript->FindScene(ToInt(SceneId::Title));
        ASSERT_NE(pTitle, nullptr);
        m_bMapData = true;
        SMapLoadInfo info{pTitle->m_szMapFile, pTitle->m_szMapData, 0, RECT{0, 0, SCREEN_W, SCREEN_H}};
        ASSERT_TRUE(g_pMapMgr->LoadMap(info)) << pTitle->m_szMapFile;
        const POINT ptView = g_pMapMgr->TileToScreen(pTitle->m_ptView);
        g_pMapMgr->CenterViewAt(ptView.x, ptView.y);
    }
    // One frame's picture as the game draws it: the map, the windows, the map's top layer.
    void DrawScreen()
    {
        ClearCanvas();
        if (g_pMapMgr->IsLoaded())
            g_pMapMgr->Draw(m_pCanvas);
        CWndSysHelper::Paint(m_pCanvas);
        if (g_pMapMgr->IsLoaded())
            g_pMapMgr->DrawTopLayer(m_pCanvas);
    }

    bool m_bMapData = false;
    bool m_bResData = false;
    int32_t m_lLanguage = 0;
    int32_t m_lPhase = 0;
    std::vector<std::pair<WndId, PFN_MakeWnd>> m_classesSet;
};

}  // namespace test
