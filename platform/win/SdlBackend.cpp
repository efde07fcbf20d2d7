// The backend choice and the SDL side of the message queue: SDL events become the Windows
// messages the game's window procedure expects, with Windows numbering and packing.
#include "platform/win/SdlBackend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ime/ImeState.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

enum class EBackend { Unchosen, Headless, Sdl };

struct BackendState {
    EBackend eBackend = EBackend::Unchosen;
    int nForced = -1;  // -1 not forced, 0 windowed, 1 headless
};

BackendState& B()
{
    static BackendState s;
    return s;
}

bool EnvSet(const char* szName)
{
    const char* sz = std::getenv(szName);
    return sz && *sz;
}

EBackend Choose()
{
    const BackendState& s = B();
    if (s.nForced == 1)
        return EBackend::Headless;
    if (s.nForced != 0) {
        const char* szHeadless = std::getenv("CORVANE_HEADLESS");
        if (szHeadless && std::strcmp(szHeadless, "1") == 0)
            return EBackend::Headless;
        if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
            return EBackend::Headless;
    }
    // The close box is ours to report; SDL must not turn it into a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video unavailable (%s); running headless\n", SDL_GetError());
        return EBackend::Headless;
    }
    return EBackend::Sdl;
}

int MapKey(SDL_Keycode sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z)
        return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return VK_F1 + (sym - SDLK_F1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (sym - SDLK_KP_1);
    switch (sym) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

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

// The character a key gives on its own, for the keys SDL sends no text for.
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

MSG Msg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
}

LPARAM ClientPoint(int x, int y)
{
    return MAKELPARAM(static_cast<short>(x), static_cast<short>(y));
}

void TrackCursor(HWND hWnd, int x, int y)
{
    POINT org = Platform::Internal::ClientOrigin(hWnd);
    Platform::Internal::SetCursorScreen(org.x + x, org.y + y);
}

MSG CloseCommand(HWND hWnd)
{
    HWND hMain = Platform::GetMainWindow();
    return Msg(hMain ? hMain : hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TranslateKey(const SDL_KeyboardEvent& key, HWND hWnd, std::vector<MSG>& out)
{
    int nVk = MapKey(key.keysym.sym);
    if (!nVk)
        return;
    bool bDown = key.type == SDL_KEYDOWN;
    Platform::Internal::SetKey(nVk, bDown);
    int nKey = NeutralKey(nVk);
    bool bAlt = Platform::Internal::IsKeyDown(VK_MENU);
    // With Alt held (or Alt itself, or F10) Windows sends the system-key messages.
    bool bSys = bAlt || nKey == VK_MENU || nKey == VK_F1 + 9;
    // Repeat count 1; bit 29 Alt held; bit 30 the key was down before; bit 31 released.
    DWORD dwFlags = 1;
    if (bAlt)
        dwFlags |= 1u << 29;
    if (!bDown || key.repeat)
        dwFlags |= 1u << 30;
    if (!bDown)
        dwFlags |= 1u << 31;
    LPARAM lParam = static_cast<LPARAM>(dwFlags);
    UINT uMsg = bDown ? (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSys ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back(Msg(hWnd, uMsg, static_cast<WPARAM>(nKey), lParam));
    if (!bDown)
        return;
    if (bAlt && nKey == VK_F1 + 3) {
        if (!key.repeat)
            out.push_back(CloseCommand(hWnd));
        return;
    }
    int nChar = ControlChar(nKey);
    if (nChar && !bAlt)
        out.push_back(Msg(hWnd, WM_CHAR, static_cast<WPARAM>(nChar), lParam));
}

void TranslateButton(const SDL_MouseButtonEvent& btn, HWND hWnd, std::vector<MSG>& out)
{
    int nVk;
    UINT uDown;
    switch (btn.button) {
    case SDL_BUTTON_LEFT:
        nVk = VK_LBUTTON;
        uDown = WM_LBUTTONDOWN;
        break;
    case SDL_BUTTON_RIGHT:
        nVk = VK_RBUTTON;
        uDown = WM_RBUTTONDOWN;
        break;
    case SDL_BUTTON_MIDDLE:
        nVk = VK_MBUTTON;
        uDown = WM_MBUTTONDOWN;
        break;
    default:
        return;
    }
    bool bDown = btn.type == SDL_MOUSEBUTTONDOWN;
    Platform::Internal::SetKey(nVk, bDown);
    TrackCursor(hWnd, btn.x, btn.y);
    // Each button's up message follows its down message.
    UINT uMsg = bDown ? uDown : uDown + 1;
    out.push_back(Msg(hWnd, uMsg, Platform::Internal::MouseKeyFlags(), ClientPoint(btn.x, btn.y)));
}

void TranslateWindowEvent(const SDL_WindowEvent& win, HWND hWnd, std::vector<MSG>& out)
{
    bool bKnown = Platform::Internal::IsWindow(hWnd);
    switch (win.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
        Platform::Internal::SetActive(hWnd);
        WORD wIconic = IsIconic(hWnd) ? 1 : 0;
        out.push_back(Msg(hWnd, WM_ACTIVATE, static_cast<WPARAM>(MAKELONG(WA_ACTIVE, wIconic)), 0));
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        if (GetActiveWindow() == hWnd)
            Platform::Internal::SetActive(nullptr);
        WORD wIconic = IsIconic(hWnd) ? 1 : 0;
        out.push_back(Msg(hWnd, WM_ACTIVATE, static_cast<WPARAM>(MAKELONG(WA_INACTIVE, wIconic)), 0));
        break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
        if (bKnown)
            hWnd->m_bIconic = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (bKnown)
            hWnd->m_bIconic = false;
        break;
    case SDL_WINDOWEVENT_MOVED:
        // SDL reports where the client area went; the record keeps the outer rectangle.
        if (bKnown) {
            POINT org = Platform::Internal::ClientOrigin(hWnd);
            RECT& rc = hWnd->m_rcWindow;
            LONG dx = win.data1 - org.x;
            LONG dy = win.data2 - org.y;
            rc = {rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
        }
        break;
    case SDL_WINDOWEVENT_ENTER:
        // lParam: hit-test "client area" and the mouse message that caused it.
        out.push_back(Msg(hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(1, WM_MOUSEMOVE)));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(CloseCommand(hWnd));
        break;
    default:
        break;
    }
}

}  // namespace

namespace Platform {

void SetHeadless(bool bHeadless)
{
    B().nForced = bHeadless ? 1 : 0;
    B().eBackend = EBackend::Unchosen;
}

bool IsHeadless()
{
    return !Internal::VideoReady();
}

void TranslateSdlEvent(const SDL_Event& ev, HWND hWnd, std::vector<MSG>& out)
{
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        TrackCursor(hWnd, ev.motion.x, ev.motion.y);
        out.push_back(Msg(hWnd, WM_MOUSEMOVE, Internal::MouseKeyFlags(), ClientPoint(ev.motion.x, ev.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(ev.button, hWnd, out);
        break;
    case SDL_MOUSEWHEEL: {
        int nY = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
        if (nY == 0)
            break;
        // The wheel carries the screen position, unlike the other mouse messages.
        POINT pt = Internal::CursorScreen();
        WPARAM wParam = static_cast<WPARAM>(
            static_cast<DWORD>(MAKELONG(Internal::MouseKeyFlags(), static_cast<short>(nY * WHEEL_DELTA))));
        out.push_back(Msg(hWnd, WM_MOUSEWHEEL, wParam, ClientPoint(pt.x, pt.y)));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(ev.key, hWnd, out);
        break;
    case SDL_TEXTEDITING:
        Internal::OnImeComposition(ev.edit.text, sizeof(ev.edit.text), hWnd, out);
        break;
    case SDL_TEXTINPUT: {
        Internal::OnImeCommit(hWnd, out);
        if (Internal::IsKeyDown(VK_MENU))
            break;
        // A double-byte GBK character goes as two WM_CHAR, lead byte first.
        std::string gbk = Utf8ToGbk(std::string_view(ev.text.text, strnlen(ev.text.text, sizeof(ev.text.text))));
        for (unsigned char c : gbk) {
            if (c >= 32 && c != 127)
                out.push_back(Msg(hWnd, WM_CHAR, c, 1));
        }
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(ev.window, hWnd, out);
        break;
    case SDL_QUIT:
        out.push_back(CloseCommand(hWnd));
        break;
    default:
        break;
    }
}

}  // namespace Platform

namespace Platform::Internal {

bool VideoReady()
{
    BackendState& s = B();
    if (s.eBackend == EBackend::Unchosen)
        s.eBackend = Choose();
    return s.eBackend == EBackend::Sdl;
}

void PumpEvents()
{
    if (!VideoReady())
        return;
    SDL_Event ev;
    std::vector<MSG> msgs;
    while (SDL_PollEvent(&ev)) {
        Uint32 uId = 0;
        switch (ev.type) {
        case SDL_WINDOWEVENT: uId = ev.window.windowID; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: uId = ev.key.windowID; break;
        case SDL_TEXTINPUT: uId = ev.text.windowID; break;
        case SDL_TEXTEDITING: uId = ev.edit.windowID; break;
        case SDL_MOUSEMOTION: uId = ev.motion.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: uId = ev.button.windowID; break;
        case SDL_MOUSEWHEEL: uId = ev.wheel.windowID; break;
        default: break;
        }
        HWND hWnd = uId ? FindWindowBySdlId(uId) : nullptr;
        if (!hWnd)
            hWnd = GetMainWindow();
        if (!hWnd)
            continue;
        msgs.clear();
        TranslateSdlEvent(ev, hWnd, msgs);
        POINT pt = CursorScreen();
        for (MSG m : msgs) {
            // One close request is enough, however many ways SDL reported it.
            if (m.message == WM_SYSCOMMAND && m.wParam == SC_CLOSE && IsQueued(m.hwnd, WM_SYSCOMMAND, SC_CLOSE))
                continue;
            m.time = NowMs();
            m.pt = pt;
            QueueMessage(m);
        }
    }
}

bool WaitForEvent(int nTimeoutMs)
{
    if (!VideoReady())
        return false;
    SDL_WaitEventTimeout(nullptr, nTimeoutMs);
    return true;
}

}  // namespace Platform::Internal
