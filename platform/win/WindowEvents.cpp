// The window system's side of the backend's events: each becomes the messages the game's
// window procedure expects, with Windows numbering and packing, while key, cursor, focus and
// placement state keeps in step with it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ime/ImeState.h"
#include "platform/win/Backend.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

using Platform::SEvent;
using EKind = Platform::SEvent::EKind;

// Key messages carry the side-neutral code, as Windows sends them.
int NeutralKey(int nVirtKey)
{
    switch (nVirtKey) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return nVirtKey;
    }
}

// The character a key gives on its own, for the keys that bring no text.
int ControlChar(int nVirtKey)
{
    switch (nVirtKey) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: return 0;
    }
}

LPARAM ClientPoint(int x, int y)
{
    return MAKELPARAM(static_cast<short>(x), static_cast<short>(y));
}

class CWindowEvents final : public Platform::IEventSink {
public:
    void OnEvent(HWND hWnd, const SEvent& ev) override
    {
        if (!hWnd)
            hWnd = Platform::GetMainWindow();
        if (!Platform::Internal::IsWindow(hWnd))
            return;
        m_hWnd = hWnd;
        switch (ev.eKind) {
        case EKind::Key: OnKey(ev); break;
        case EKind::Button: OnButton(ev); break;
        case EKind::Motion:
            TrackCursor(ev.x, ev.y);
            Post(WM_MOUSEMOVE, Platform::Internal::MouseKeyFlags(), ClientPoint(ev.x, ev.y));
            break;
        case EKind::Wheel: {
            // The wheel carries the screen position, unlike the other mouse messages.
            POINT pt = Platform::Internal::CursorScreen();
            const short nDelta = static_cast<short>(ev.nWheel * WHEEL_DELTA);
            Post(WM_MOUSEWHEEL,
                 static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(Platform::Internal::MouseKeyFlags(), nDelta))),
                 ClientPoint(pt.x, pt.y));
            break;
        }
        case EKind::Text: OnText(ev.text); break;
        case EKind::Composition: OnComposition(ev.text); break;
        case EKind::FocusGained:
            Platform::Internal::SetActive(hWnd);
            PostActivate(WA_ACTIVE, hWnd->m_bIconic);
            break;
        case EKind::FocusLost:
            if (GetActiveWindow() == hWnd)
                Platform::Internal::SetActive(nullptr);
            PostActivate(WA_INACTIVE, hWnd->m_bIconic);
            break;
        case EKind::Minimised: hWnd->m_bIconic = true; break;
        case EKind::Restored:
            hWnd->m_bIconic = false;
            // Focus gained while still an icon said "active, minimised", which the game takes
            // for inactive; back on screen, a focused window must end as active.
            if (GetActiveWindow() == hWnd)
                PostActivate(WA_ACTIVE, false);
            break;
        case EKind::Moved: {
            // The backend reports where the client area went; the record keeps the outer rectangle.
            POINT org = Platform::Internal::ClientOrigin(hWnd);
            RECT& rc = hWnd->m_rcWindow;
            const LONG dx = ev.x - org.x;
            const LONG dy = ev.y - org.y;
            rc = {rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
            break;
        }
        case EKind::Entered:
            // lParam: hit-test "client area" and the mouse message that caused it.
            Post(WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(1, WM_MOUSEMOVE));
            break;
        case EKind::CloseAsked: PostClose(); break;
        }
    }

private:
    void Post(UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        Platform::Internal::QueueMessage(m_hWnd, uMsg, wParam, lParam);
    }

    void PostActivate(WORD wState, bool bIconic)
    {
        Post(WM_ACTIVATE, static_cast<WPARAM>(MAKELONG(wState, bIconic ? 1 : 0)), 0);
    }

    // The close box, Alt+F4 and the system's own request all ask the main window; one
    // request waiting is enough, however many ways it came.
    void PostClose()
    {
        HWND hMain = Platform::GetMainWindow();
        HWND hTo = hMain ? hMain : m_hWnd;
        if (!Platform::Internal::IsQueued(hTo, WM_SYSCOMMAND, SC_CLOSE))
            Platform::Internal::QueueMessage(hTo, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    void TrackCursor(int x, int y)
    {
        POINT org = Platform::Internal::ClientOrigin(m_hWnd);
        Platform::Internal::SetCursorScreen(org.x + x, org.y + y);
    }

    void OnKey(const SEvent& ev)
    {
        Platform::Internal::SetKey(ev.nVirtKey, ev.bDown);
        const int nKey = NeutralKey(ev.nVirtKey);
        const bool bAlt = Platform::Internal::IsKeyDown(VK_MENU);
        // With Alt held (or Alt itself, or F10) Windows sends the system-key messages.
        const bool bSys = bAlt || nKey == VK_MENU || nKey == VK_F1 + 9;
        // Repeat count 1; bit 29 Alt held; bit 30 the key was down before; bit 31 released.
        DWORD dwFlags = 1;
        if (bAlt)
            dwFlags |= 1u << 29;
        if (!ev.bDown || ev.bRepeat)
            dwFlags |= 1u << 30;
        if (!ev.bDown)
            dwFlags |= 1u << 31;
        const LPARAM lParam = static_cast<LPARAM>(dwFlags);
        const UINT uMsg = ev.bDown ? (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSys ? WM_SYSKEYUP : WM_KEYUP);
        Post(uMsg, static_cast<WPARAM>(nKey), lParam);
        if (!ev.bDown)
            return;
        if (bAlt && nKey == VK_F1 + 3) {
            if (!ev.bRepeat)
                PostClose();
            return;
        }
        const int nChar = ControlChar(nKey);
        if (nChar && !bAlt)
            Post(WM_CHAR, static_cast<WPARAM>(nChar), lParam);
    }

    void OnButton(const SEvent& ev)
    {
        UINT uDown;
        switch (ev.nVirtKey) {
        case VK_LBUTTON: uDown = WM_LBUTTONDOWN; break;
        case VK_RBUTTON: uDown = WM_RBUTTONDOWN; break;
        case VK_MBUTTON: uDown = WM_MBUTTONDOWN; break;
        default: return;
        }
        Platform::Internal::SetKey(ev.nVirtKey, ev.bDown);
        TrackCursor(ev.x, ev.y);
        // Each button's up message follows its down message.
        Post(ev.bDown ? uDown : uDown + 1, Platform::Internal::MouseKeyFlags(), ClientPoint(ev.x, ev.y));
    }

    void OnText(std::string_view strUtf8)
    {
        m_ime.clear();
        Platform::Internal::OnImeCommit(m_hWnd, m_ime);
        PostIme();
        if (Platform::Internal::IsKeyDown(VK_MENU))
            return;
        // A double-byte GBK character goes as two WM_CHAR, lead byte first.
        for (unsigned char c : Platform::Utf8ToGbk(strUtf8)) {
            if (c >= 32 && c != 127)
                Post(WM_CHAR, c, 1);
        }
    }

    void OnComposition(std::string_view strUtf8)
    {
        m_ime.clear();
        Platform::Internal::OnImeComposition(strUtf8.data(), strUtf8.size(), m_hWnd, m_ime);
        PostIme();
    }

    void PostIme()
    {
        for (const MSG& m : m_ime)
            Post(m.message, m.wParam, m.lParam);
    }

    HWND m_hWnd = nullptr;
    std::vector<MSG> m_ime;
};

}  // namespace

namespace Platform::Internal {

IEventSink& WindowEvents()
{
    static CWindowEvents s;
    return s;
}

}  // namespace Platform::Internal
