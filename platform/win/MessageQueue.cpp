// The one message queue of the window thread. Posted messages come out in order; WM_QUIT is a
// flag, as Windows keeps it, so it is seen only once nothing else is waiting.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

struct QueueState {
    std::deque<MSG> messages;
    bool bQuit = false;
    int nQuitCode = 0;
    int nMessageBoxAnswer = IDOK;
};

QueueState& Q()
{
    static QueueState s;
    return s;
}

bool InRange(UINT uMsg, UINT uMin, UINT uMax)
{
    return (uMin == 0 && uMax == 0) || (uMsg >= uMin && uMsg <= uMax);
}

MSG MakeMsg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    POINT pt = Platform::Internal::CursorScreen();
    return {hWnd, uMsg, wParam, lParam, Platform::NowMs(), pt};
}

}  // namespace

namespace Platform {

void SetMessageBoxAnswer(int nAnswer)
{
    Q().nMessageBoxAnswer = nAnswer;
}

}  // namespace Platform

namespace Platform::Internal {

void QueueMessage(const MSG& msg)
{
    Q().messages.push_back(msg);
}

void DropMessagesFor(HWND hWnd)
{
    auto& m = Q().messages;
    m.erase(std::remove_if(m.begin(), m.end(), [hWnd](const MSG& msg) { return msg.hwnd == hWnd; }), m.end());
}

bool IsQueued(HWND hWnd, UINT uMsg, WPARAM wParam)
{
    for (const MSG& m : Q().messages) {
        if (m.hwnd == hWnd && m.message == uMsg && m.wParam == wParam)
            return true;
    }
    return false;
}

void ResetQueue()
{
    Q().messages.clear();
    Q().bQuit = false;
    Q().nQuitCode = 0;
}

void ResetMessageBox()
{
    Q().nMessageBoxAnswer = IDOK;
}

}  // namespace Platform::Internal

BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax, UINT uRemove)
{
    if (!pMsg)
        return FALSE;
    Platform::Internal::PumpEvents();
    QueueState& q = Q();
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if ((hWnd && it->hwnd != hWnd) || !InRange(it->message, uMin, uMax))
            continue;
        *pMsg = *it;
        if (uRemove & PM_REMOVE)
            q.messages.erase(it);
        return TRUE;
    }
    // WM_QUIT belongs to the thread, not to a window.
    if (q.bQuit && !hWnd && InRange(WM_QUIT, uMin, uMax)) {
        *pMsg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.nQuitCode), 0);
        if (uRemove & PM_REMOVE)
            q.bQuit = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax)
{
    if (!pMsg)
        return -1;
    for (;;) {
        if (PeekMessage(pMsg, hWnd, uMin, uMax, PM_REMOVE))
            return pMsg->message == WM_QUIT ? FALSE : TRUE;
        // Headless, nothing can arrive while this thread waits: say so instead of hanging.
        if (!Platform::Internal::WaitForEvent(100)) {
            std::fprintf(stderr, "GetMessage: the queue is empty and no event source exists\n");
            *pMsg = MakeMsg(nullptr, WM_NULL, 0, 0);
            return -1;
        }
    }
}

BOOL TranslateMessage(const MSG* pMsg)
{
    // The backend already sends WM_CHAR for typed text.
    return pMsg ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* pMsg)
{
    if (!pMsg || !Platform::Internal::IsWindow(pMsg->hwnd))
        return 0;
    return pMsg->hwnd->m_pfnWndProc(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

LRESULT DefWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (uMsg) {
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            PostMessage(hWnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

BOOL PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A null window posts to the thread, as Windows does.
    if (hWnd && !Platform::Internal::IsWindow(hWnd))
        return FALSE;
    Q().messages.push_back(MakeMsg(hWnd, uMsg, wParam, lParam));
    return TRUE;
}

LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!Platform::Internal::IsWindow(hWnd))
        return 0;
    return hWnd->m_pfnWndProc(hWnd, uMsg, wParam, lParam);
}

void PostQuitMessage(int nExitCode)
{
    Q().bQuit = true;
    Q().nQuitCode = nExitCode;
}

int MessageBox(HWND hWnd, LPCSTR szText, LPCSTR szCaption, UINT uType)
{
    const char* szT = szText ? szText : "";
    const char* szC = szCaption ? szCaption : "";
    if (Platform::Internal::VideoReady()) {
        std::string text = Platform::GbkToUtf8(szT);
        std::string caption = Platform::GbkToUtf8(szC);
        SDL_MessageBoxButtonData buttons[2] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
        };
        bool bCancel = (uType & 0xF) == MB_OKCANCEL;
        SDL_MessageBoxData data = {};
        data.flags = (uType & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        data.window = Platform::GetSDLWindow(hWnd);
        data.title = caption.c_str();
        data.message = text.c_str();
        data.numbuttons = bCancel ? 2 : 1;
        data.buttons = buttons;
        int nButton = IDOK;
        if (SDL_ShowMessageBox(&data, &nButton) == 0)
            return nButton < 0 ? (bCancel ? IDCANCEL : IDOK) : nButton;
    }
    std::fprintf(stderr, "%s: %s\n", szC, szT);
    return Platform::Internal::VideoReady() ? IDOK : Q().nMessageBoxAnswer;
}
