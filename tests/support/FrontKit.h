// The front end's windows on the headless battle world with the real scene and user managers on
// the sample scenes and a temporary user folder, the game's windows made by the manager from the
// window script of either language. The battle stage, the story and the control module stand
// aside, so only the windows move the scene on. Buttons and rows are pressed with the mouse
// through the window manager.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "common/GlobalSetting.h"
#include "scene/SceneMgr.h"
#include "tests/support/LevelKit.h"
#include "ui/Desktop.h"
#include "ui/FontCreate.h"
#include "ui/WndSysHelper.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace test {

struct SFrontSample {
    const char* szScript;
    const char* szFace;
    int32_t lLanguage;
    const char* szSuffix;
};
inline constexpr SFrontSample FRONT_SAMPLES[] = {{"Window_EN.res", "01.ttf", 0, ""},
                                                 {"Window_CH.res", "02.ttf", 1, "_ch"}};

class FrontWindowsTest : public QuietSceneWindowsTest {
protected:
    FrontWindowsTest() { m_bHeroes = true; }
    void StartSceneWindows() override { Windows(FRONT_SAMPLES[0]); }

    // The game's windows on that sample's script, face and language; the language first, as
    // windows take their fixed texts when they are made.
    void Windows(const SFrontSample& s)
    {
        StopWindows();
        g_GlobalSetting.m_lLanguage = s.lLanguage;
        ASSERT_NO_FATAL_FAILURE(StartWindows(s.szScript, s.szFace));
        XDesktop::Current()->SetButtonFont(XFontCreate::Get()->GetOutlineFont(12));
    }

    static int Key(WPARAM wKey) { return g_pWndMgr->OnMessage(WM_KEYDOWN, wKey, 0); }
    static LPARAM Pos(int x, int y) { return static_cast<LPARAM>((y << 16) | x); }
    // A press and release at the point, as the player's mouse would.
    static void ClickAt(int x, int y)
    {
        const LPARAM pos = Pos(x, y);
        g_pWndMgr->OnMessage(WM_MOUSEMOVE, 0, pos);
        g_pWndMgr->OnMessage(WM_LBUTTONDOWN, MK_LBUTTON, pos);
        g_pWndMgr->OnMessage(WM_LBUTTONUP, 0, pos);
    }
    static POINT Middle(XControlBase* pCtl)
    {
        RECT rc;
        pCtl->GetRect(&rc);
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    // In the middle of the window's child.
    static void Press(WndId eWnd, int nChild)
    {
        XControlBase* pChild = g_pWndMgr->GetWnd(ToInt(eWnd))->GetChild(nChild);
        ASSERT_NE(pChild, nullptr);
        const POINT pt = Middle(pChild);
        ClickAt(pt.x, pt.y);
    }
    // The level loaded and its battle running.
    static void ToBattle(int32_t lScene)
    {
        ASSERT_TRUE(g_pSceneMgr->EnterScene(lScene));
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
    }
    // The map and the windows, as a frame draws them.
    void DrawAll()
    {
        Draw();
        CWndSysHelper::Paint(m_screen.Get());
    }
};

}  // namespace test
