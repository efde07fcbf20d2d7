// Window classes and window records, the messages sent and posted to them, the active window
// and mouse capture. Each record asks the backend for a native window of its client area (the
// null backend keeps none).
#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

// Keeps the window system's books: classes registered by name, the records that window handles
// point at, and which window is active or holds the mouse. CreateWindowEx copies a class into a
// new record, has the backend make the native window, then calls the procedure with WM_CREATE. The
// outer rectangle and style in the record are the source, and client areas are worked out from
// them through FrameInsets. SendMessage and DispatchMessage call the procedure directly, while
// PostMessage goes through the queue. A record leaves by DropRecord, which also clears whatever
// still refers to it.
struct WindowClass {
    std::string szName;
    WNDPROC pfnWndProc = nullptr;
    UINT uStyle = 0;
};

// Caption and fixed dialog frame of a plain captioned window, as a classic theme draws them.
constexpr LONG CAPTION_HEIGHT = 22;
constexpr LONG FIXED_FRAME = 3;
constexpr LONG THICK_FRAME = 4;
constexpr LONG THIN_BORDER = 1;
constexpr LONG MENU_HEIGHT = 19;

// Plain handles that own nothing, so DropRecord has to clear them before the record is freed.
struct SFocus {
    HWND hActive = nullptr;
    HWND hCapture = nullptr;
};

// Built on first use, as are the two lists below, so a call made during static initialisation
// finds it ready.
SFocus& Focus()
{
    static SFocus s;
    return s;
}

std::vector<WindowClass>& Classes()
{
    static std::vector<WindowClass> s;
    return s;
}

// In creation order, so the first one alive is the main window.
std::vector<std::unique_ptr<HWND__>>& Windows()
{
    static std::vector<std::unique_ptr<HWND__>> s;
    return s;
}

// Ignores case, so "Main" and "MAIN" are one class. The pointer leads into the vector and holds
// only until a class is added or the list is cleared. The name must not be null.
const WindowClass* FindClass(const char* szName)
{
    for (const WindowClass& c : Classes()) {
        if (strcasecmp(c.szName.c_str(), szName) == 0)
            return &c;
    }
    return nullptr;
}

POINT SizeOf(const RECT& rc)
{
    return {rc.right - rc.left, rc.bottom - rc.top};
}

// Needs both WS_CAPTION bits, so a window with WS_BORDER alone is reported to the backend as
// having no border.
bool Bordered(HWND hWnd)
{
    return (hWnd->m_dwStyle & WS_CAPTION) == WS_CAPTION;
}

// The client area on the screen, as the backend places native windows.
RECT ClientOnScreen(HWND hWnd)
{
    POINT org = Platform::Internal::ClientOrigin(hWnd);
    POINT size = Platform::Internal::ClientSize(hWnd);
    return {org.x, org.y, org.x + size.x, org.y + size.y};
}

// Call it after the record has changed: it works the client area out afresh from the rectangle and
// style.
void PlaceNative(HWND hWnd)
{
    Platform::Backend().PlaceNativeWindow(hWnd, ClientOnScreen(hWnd), Bordered(hWnd));
}

// Removes a window without telling its procedure; WM_DESTROY is DestroyWindow's task. An unknown
// handle does nothing.
void DropRecord(HWND hWnd)
{
    auto& v = Windows();
    auto it = std::find_if(v.begin(), v.end(), [hWnd](const auto& p) { return p.get() == hWnd; });
    if (it == v.end())
        return;
    // The native window goes first, while the record behind the handle still exists.
    Platform::Backend().DestroyNativeWindow(hWnd);
    SFocus& f = Focus();
    if (f.hCapture == hWnd)
        ReleaseCapture();
    if (f.hActive == hWnd)
        f.hActive = nullptr;
    // Messages left in the queue would name a freed record, and a later window could be given the
    // same address and receive them.
    Platform::Internal::DropMessagesFor(hWnd);
    v.erase(it);
}

}  // namespace

namespace Platform::Internal {

// Compares addresses without following the handle, so a stale one can be asked about. It stays
// true during WM_DESTROY, as the record is erased afterwards.
bool IsWindow(HWND hWnd)
{
    if (!hWnd)
        return false;
    for (const auto& p : Windows()) {
        if (p.get() == hWnd)
            return true;
    }
    return false;
}

RECT FrameInsets(DWORD dwStyle, DWORD /*dwExStyle*/, bool bMenu)
{
    // Such a backend adds its frame around the client area, so the outer rectangle and the client
    // area are the same.
    if (Platform::Backend().FramesOutsideClient())
        return {0, 0, 0, 0};
    LONG frame = 0;
    LONG caption = 0;
    if ((dwStyle & WS_CAPTION) == WS_CAPTION) {
        frame = FIXED_FRAME;
        caption = CAPTION_HEIGHT;
    } else if (dwStyle & WS_BORDER) {
        frame = THIN_BORDER;
    }
    // The thick frame replaces the width chosen above and does not add to it: a caption with
    // WS_THICKFRAME has 4 + 22 = 26 at the top.
    if (dwStyle & WS_THICKFRAME)
        frame = THICK_FRAME;
    // A captioned window with a menu gives {3, 44, 3, 3}, the top being 3 + 22 + 19.
    return {frame, frame + caption + (bMenu ? MENU_HEIGHT : 0), frame, frame};
}

POINT ClientOrigin(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return {0, 0};
    RECT in = FrameInsets(hWnd->m_dwStyle, hWnd->m_dwExStyle, hWnd->m_bMenu);
    return {hWnd->m_rcWindow.left + in.left, hWnd->m_rcWindow.top + in.top};
}

POINT ClientSize(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return {0, 0};
    RECT in = FrameInsets(hWnd->m_dwStyle, hWnd->m_dwExStyle, hWnd->m_bMenu);
    POINT size = SizeOf(hWnd->m_rcWindow);
    // A window smaller than its frame has an empty client area, not a negative one: 5 wide less 3
    // and 3 gives 0.
    return {std::max<LONG>(size.x - in.left - in.right, 0), std::max<LONG>(size.y - in.top - in.bottom, 0)};
}

// Just records the handle: no message is posted and the backend is not told.
void SetActive(HWND hWnd)
{
    Focus().hActive = hWnd;
}

void ResetWindows()
{
    // Taken from the back, so the main window goes last and no erase has to shift the others.
    while (!Windows().empty())
        DropRecord(Windows().back().get());
    Classes().clear();
    Focus() = SFocus{};
}

}  // namespace Platform::Internal

namespace Platform {

HWND GetMainWindow()
{
    // A window busy with WM_DESTROY is passed over, so the next oldest becomes the main one.
    for (const auto& p : Windows()) {
        if (!p->m_bDestroying)
            return p.get();
    }
    return nullptr;
}

}  // namespace Platform

using Platform::Internal::IsWindow;

bool RegisterClassEx(const WNDCLASSEX* pClass)
{
    if (!pClass || !pClass->lpfnWndProc || !pClass->lpszClassName || !*pClass->lpszClassName)
        return false;
    // A name already taken is refused, and the first registration stays as it was.
    if (FindClass(pClass->lpszClassName))
        return false;
    Classes().push_back({pClass->lpszClassName, pClass->lpfnWndProc, pClass->style});
    return true;
}

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR szClass, LPCSTR szTitle, DWORD dwStyle, int x, int y, int w, int h,
                    HWND /*hParent*/, HMENU hMenu, HINSTANCE /*hInstance*/, void* /*pParam*/)
{
    const WindowClass* pClass = szClass ? FindClass(szClass) : nullptr;
    if (!pClass)
        return nullptr;
    auto rec = std::make_unique<HWND__>();
    rec->m_szClass = pClass->szName;
    rec->m_szTitle = szTitle ? szTitle : "";
    rec->m_pfnWndProc = pClass->pfnWndProc;
    rec->m_dwStyle = dwStyle;
    rec->m_dwExStyle = dwExStyle;
    // The size asked for is the outer one, frame included; negative sizes become 0.
    rec->m_rcWindow = {x, y, x + std::max(w, 0), y + std::max(h, 0)};
    rec->m_bMenu = hMenu != nullptr;
    HWND hWnd = rec.get();
    // The record has to be in the list before the backend call, because ClientOnScreen answers an
    // empty rectangle for a handle it cannot find. Moving the unique_ptr leaves the record's
    // address alone, so hWnd stays good as the list grows.
    Windows().push_back(std::move(rec));

    if (!Platform::Backend().CreateNativeWindow(hWnd, Platform::GbkToUtf8(hWnd->m_szTitle), ClientOnScreen(hWnd),
                                                Bordered(hWnd))) {
        // The procedure has not seen WM_CREATE yet, so the record goes without a WM_DESTROY.
        DropRecord(hWnd);
        return nullptr;
    }

    // A window procedure that answers -1 to WM_CREATE refuses its window.
    if (hWnd->m_pfnWndProc(hWnd, WM_CREATE, 0, 0) == -1) {
        // Here the procedure did see WM_CREATE, so it also gets WM_DESTROY to undo what it began.
        DestroyWindow(hWnd);
        return nullptr;
    }
    if (dwStyle & WS_VISIBLE)
        ShowWindow(hWnd, SW_SHOW);
    return hWnd;
}

BOOL DestroyWindow(HWND hWnd)
{
    // The flag stops a procedure that calls DestroyWindow from within WM_DESTROY from recursing.
    if (!IsWindow(hWnd) || hWnd->m_bDestroying)
        return FALSE;
    hWnd->m_bDestroying = true;
    // The handle still works while the window procedure sees WM_DESTROY.
    hWnd->m_pfnWndProc(hWnd, WM_DESTROY, 0, 0);
    DropRecord(hWnd);
    return TRUE;
}

// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    if (!IsWindow(hWnd))
        return FALSE;
    using EShow = Platform::IBackend::EShow;
    BOOL bWasVisible = hWnd->m_bVisible ? TRUE : FALSE;
    EShow eShow = EShow::Show;
    switch (nCmdShow) {
    case SW_HIDE:
        hWnd->m_bVisible = false;
        eShow = EShow::Hide;
        break;
    case SW_MINIMIZE:
        hWnd->m_bVisible = true;
        hWnd->m_bIconic = true;
        eShow = EShow::Minimise;
        break;
    case SW_RESTORE:
        hWnd->m_bVisible = true;
        hWnd->m_bIconic = false;
        eShow = EShow::Restore;
        Platform::Internal::SetActive(hWnd);
        break;
    // Unlike SW_RESTORE this leaves m_bIconic alone, so a minimised window shown with SW_SHOW
    // still counts as minimised here.
    default:
        hWnd->m_bVisible = true;
        Platform::Internal::SetActive(hWnd);
        break;
    }
    Platform::Backend().ShowNativeWindow(hWnd, eShow);
    return bWasVisible;
}

// Checks the handle and nothing more; no WM_PAINT is sent from here.
BOOL UpdateWindow(HWND hWnd)
{
    return IsWindow(hWnd) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int w, int h, BOOL /*bRepaint*/)
{
    if (!IsWindow(hWnd))
        return FALSE;
    hWnd->m_rcWindow = {x, y, x + std::max(w, 0), y + std::max(h, 0)};
    PlaceNative(hWnd);
    return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND hAfter, int x, int y, int w, int h, UINT uFlags)
{
    if (!IsWindow(hWnd))
        return FALSE;
    RECT& rc = hWnd->m_rcWindow;
    // Read before the corner moves, or the size would come out wrong. Moving {10, 10, 110, 60} to
    // 200, 200 with SWP_NOSIZE keeps 100 by 50 and gives {200, 200, 300, 250}.
    POINT size = SizeOf(rc);
    if (!(uFlags & SWP_NOMOVE)) {
        rc.left = x;
        rc.top = y;
    }
    if (!(uFlags & SWP_NOSIZE)) {
        size.x = std::max(w, 0);
        size.y = std::max(h, 0);
    }
    rc.right = rc.left + size.x;
    rc.bottom = rc.top + size.y;
    if (!(uFlags & SWP_NOZORDER)) {
        // Only the two topmost markers change the flag; any other hAfter leaves it as it was.
        if (hAfter == HWND_TOPMOST)
            hWnd->m_dwExStyle |= WS_EX_TOPMOST;
        else if (hAfter == HWND_NOTOPMOST)
            hWnd->m_dwExStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        Platform::Backend().SetAlwaysOnTop(hWnd, (hWnd->m_dwExStyle & WS_EX_TOPMOST) != 0);
    }
    PlaceNative(hWnd);
    if (uFlags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, SW_SHOW);
    return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    if (!IsWindow(hWnd))
        return FALSE;
    Platform::Backend().RaiseNativeWindow(hWnd);
    Platform::Internal::SetActive(hWnd);
    return TRUE;
}

// A 0 can mean an unknown handle, another index or a style that really is 0. A style with WS_POPUP
// comes back negative, its bits intact.
LONG GetWindowLong(HWND hWnd, int nIndex)
{
    if (!IsWindow(hWnd))
        return 0;
    if (nIndex == GWL_STYLE)
        return static_cast<LONG>(hWnd->m_dwStyle);
    if (nIndex == GWL_EXSTYLE)
        return static_cast<LONG>(hWnd->m_dwExStyle);
    return 0;
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG lValue)
{
    if (!IsWindow(hWnd))
        return 0;
    DWORD* pField = nIndex == GWL_STYLE ? &hWnd->m_dwStyle : nIndex == GWL_EXSTYLE ? &hWnd->m_dwExStyle : nullptr;
    if (!pField)
        return 0;
    LONG lOld = static_cast<LONG>(*pField);
    *pField = static_cast<DWORD>(lValue);
    // The outer rectangle stays; the client area follows the new frame.
    PlaceNative(hWnd);
    return lOld;
}

BOOL GetClientRect(HWND hWnd, RECT* pRect)
{
    if (!IsWindow(hWnd) || !pRect)
        return FALSE;
    POINT size = Platform::Internal::ClientSize(hWnd);
    *pRect = {0, 0, size.x, size.y};
    return TRUE;
}

// The reverse of ClientSize: it grows a wanted client area to the outer rectangle. {0, 0, 800,
// 600} with a caption and no menu becomes {-3, -25, 803, 603}, so take the size from the
// differences.
BOOL AdjustWindowRectEx(RECT* pRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!pRect)
        return FALSE;
    RECT in = Platform::Internal::FrameInsets(dwStyle, dwExStyle, bMenu != FALSE);
    pRect->left -= in.left;
    pRect->top -= in.top;
    pRect->right += in.right;
    pRect->bottom += in.bottom;
    return TRUE;
}

BOOL IsIconic(HWND hWnd)
{
    return IsWindow(hWnd) && hWnd->m_bIconic ? TRUE : FALSE;
}

int GetSystemMetrics(int nIndex)
{
    if (nIndex != SM_CXSCREEN && nIndex != SM_CYSCREEN)
        return 0;
    POINT size = Platform::Backend().GetDesktopSize();
    return nIndex == SM_CXSCREEN ? size.x : size.y;
}

// Points left of or above the client area come out negative: with the origin at 103, 75, the point
// 100, 80 becomes -3, 5.
BOOL ScreenToClient(HWND hWnd, POINT* pPoint)
{
    if (!pPoint || !IsWindow(hWnd))
        return FALSE;
    POINT org = Platform::Internal::ClientOrigin(hWnd);
    pPoint->x -= org.x;
    pPoint->y -= org.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* pPoint)
{
    if (!pPoint || !IsWindow(hWnd))
        return FALSE;
    POINT org = Platform::Internal::ClientOrigin(hWnd);
    pPoint->x += org.x;
    pPoint->y += org.y;
    return TRUE;
}

HWND GetActiveWindow()
{
    return Focus().hActive;
}

HWND SetCapture(HWND hWnd)
{
    HWND hOld = Focus().hCapture;
    // A null or unknown handle leaves the capture where it is; letting go is done by
    // ReleaseCapture.
    if (!IsWindow(hWnd))
        return hOld;
    Focus().hCapture = hWnd;
    Platform::Backend().CaptureMouse(true);
    return hOld;
}

BOOL ReleaseCapture()
{
    if (Focus().hCapture)
        Platform::Backend().CaptureMouse(false);
    Focus().hCapture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    return Focus().hCapture;
}

// Messages posted with a null window end here with 0, so the message loop must deal with them
// itself.
LRESULT DispatchMessage(const MSG* pMsg)
{
    if (!pMsg || !IsWindow(pMsg->hwnd))
        return 0;
    return pMsg->hwnd->m_pfnWndProc(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

LRESULT DefWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (uMsg) {
    case WM_CLOSE:
        // A procedure that wants to ask before closing must handle WM_CLOSE itself and not pass it
        // on.
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off: 0xF063
        // still counts as SC_CLOSE. The close is posted, so it waits its turn in the queue.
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
    if (hWnd && !IsWindow(hWnd))
        return FALSE;
    Platform::Internal::QueueMessage(hWnd, uMsg, wParam, lParam);
    return TRUE;
}

// Runs the procedure before returning, ahead of anything queued, and may nest inside a message
// already being handled.
LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hWnd))
        return 0;
    return hWnd->m_pfnWndProc(hWnd, uMsg, wParam, lParam);
}
