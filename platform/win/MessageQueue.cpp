// The one message queue of the window thread. Posted messages come out in order; WM_QUIT is a
// flag, as Windows keeps it, so it is seen only once nothing else is waiting. A quit signal
// sets that flag as PostQuitMessage does.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/QuitSignal.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

struct QueueState {
    std::deque<MSG> messages;
    bool bQuit = false;
    int nQuitCode = 0;
    int nMessageBoxAnswer = IDOK;
    std::vector<std::string> boxTexts;
    Platform::PFN_MessageBoxHook pfnBoxHook = nullptr;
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

// Brings in what the system has for the queue; true when something waits there.
bool Fill()
{
    if (Platform::Internal::TakeQuitSignal())
        PostQuitMessage(0);
    Platform::Backend().PumpEvents();
    return !Q().messages.empty() || Q().bQuit;
}

}  // namespace

namespace Platform {

void SetMessageBoxAnswer(int nAnswer)
{
    Q().nMessageBoxAnswer = nAnswer;
}

const std::vector<std::string>& MessageBoxTexts()
{
    return Q().boxTexts;
}

void SetMessageBoxHook(PFN_MessageBoxHook pfnHook)
{
    Q().pfnBoxHook = pfnHook;
}

}  // namespace Platform

namespace Platform::Internal {

void QueueMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    Q().messages.push_back(MakeMsg(hWnd, uMsg, wParam, lParam));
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
    TakeQuitSignal();
}

void ResetMessageBox()
{
    Q().nMessageBoxAnswer = IDOK;
    Q().boxTexts.clear();
    Q().pfnBoxHook = nullptr;
}

}  // namespace Platform::Internal

BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax, UINT uRemove)
{
    if (!pMsg)
        return FALSE;
    Fill();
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
        if (!Platform::Backend().WaitForEvent(100)) {
            std::fprintf(stderr, "GetMessage: the queue is empty and no event source exists\n");
            *pMsg = MakeMsg(nullptr, WM_NULL, 0, 0);
            return -1;
        }
    }
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* /*pHandles*/, BOOL /*bWaitAll*/, DWORD dwMilliseconds,
                                DWORD /*dwWakeMask*/)
{
    if (nCount != 0)
        return WAIT_FAILED;
    if (Fill())
        return WAIT_OBJECT_0;
    // A manual clock stands still for waiters too: tests advance it themselves.
    if (dwMilliseconds == 0 || Platform::IsManualClock())
        return WAIT_TIMEOUT;
    const int nTimeoutMs = dwMilliseconds == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(dwMilliseconds, 0x7FFFFFFF));
    Platform::Backend().WaitForEvent(nTimeoutMs);
    return Fill() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL TranslateMessage(const MSG* pMsg)
{
    // The window events already send WM_CHAR for typed text.
    return pMsg ? TRUE : FALSE;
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
    Q().boxTexts.emplace_back(szT);
    const bool bCancel = (uType & 0xF) == MB_OKCANCEL;
    // The backend is chosen, and the quit signals caught, before a box's child can be made.
    Platform::IBackend& backend = Platform::Backend();
    int nAnswer = 0;
    // Once a quit signal has come, the game is on its way out: no box holds it, and one showing
    // closes with the answer a box gives that cannot be shown.
    if (Platform::Internal::BeginBox()) {
        const Platform::PFN_MessageBoxHook pfnHook = Q().pfnBoxHook;
        nAnswer = pfnHook ? pfnHook(szT, szC, bCancel)
                          : backend.ShowMessageBox(hWnd, Platform::GbkToUtf8(szT), Platform::GbkToUtf8(szC), bCancel,
                                                   (uType & MB_ICONERROR) != 0);
        if (Platform::Internal::EndBox())
            nAnswer = 0;
    }
    if (nAnswer != 0)
        return nAnswer;
    // No box can be shown: the terminal hears it, and the set answer (IDOK unless a test set one) stands.
    std::fprintf(stderr, "%s: %s\n", szC, szT);
    return Q().nMessageBoxAnswer;
}
