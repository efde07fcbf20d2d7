/*
 * Routes the main window's messages. The game sees each one first, and one it reports as handled
 * goes no further. The rest cover cursor, focus and closing, where losing focus marks the game
 * inactive and pauses its audio; what remains gets the system's default handling.
 */
#include "app/WndProc.h"

#include "app/GameApp.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/Sound.h"
#include "platform/win/WinApi.h"

namespace {

void PauseAudio(bool bPause)
{
    g_pSound->PauseSound(bPause);
    g_pSound->PauseMusic(bPause);
}

}  // namespace

LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    MSG msg{hWnd, uMsg, wParam, lParam, 0, {0, 0}};
    if (g_GameApp.OnMsg(&msg))
        return 0;

    switch (uMsg) {
    case WM_SETCURSOR:
        SetCursor(nullptr);
        // The window gets its first messages before start-up has made the canvas manager.
        if (g_pCanvasMgr)
            g_pCanvasMgr->OnSetCursor();
        return 0;
    case WM_ACTIVATE: {
        WORD wState = LOWORD(wParam);
        // A window activated while still minimised changes nothing here: the game stays inactive
        // and silent until an activation with the window open.
        bool bMinimised = HIWORD(wParam) != 0;
        if (wState == WA_ACTIVE || wState == WA_CLICKACTIVE) {
            if (!bMinimised) {
                g_GlobalSetting.m_bInactive = 0;
                PauseAudio(false);
            }
        } else {
            g_GlobalSetting.m_bInactive = 1;
            PauseAudio(true);
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        return 0;
    // The low four bits of the command are used by the system, so they are masked off before the
    // comparison.
    case WM_SYSCOMMAND:
        // The Alt key never opens the system menu.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    default:
        break;
    }
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}
