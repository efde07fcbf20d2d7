// Key, mouse button and cursor state, mouse capture and the active window. The SDL backend
// keeps them in step with its events; headless, tests set them through the Platform hooks.
#include <SDL.h>

#include <array>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

// The one cursor the game loads: the arrow.
struct HCURSOR__ {
    int nId;
};

namespace {

struct InputState {
    std::array<bool, 256> aDown{};
    std::array<bool, 256> aToggled{};
    POINT ptCursor = {0, 0};
    HWND hCapture = nullptr;
    HWND hActive = nullptr;
    HCURSOR hCursor = nullptr;
    int nShowCount = 0;
};

InputState& In()
{
    static InputState s;
    return s;
}

HCURSOR__ g_arrowCursor = {32512};

bool ValidKey(int nVirtKey)
{
    return nVirtKey > 0 && nVirtKey < 256;
}

// The side-neutral key is down while either side is.
void UpdateNeutral(int nLeft, int nRight, int nNeutral)
{
    InputState& s = In();
    s.aDown[nNeutral] = s.aDown[nLeft] || s.aDown[nRight];
}

void ApplyCursorVisibility()
{
    if (!Platform::Internal::VideoReady())
        return;
    const InputState& s = In();
    SDL_ShowCursor(s.hCursor && s.nShowCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

namespace Platform::Internal {

void SetKey(int nVirtKey, bool bDown)
{
    if (!ValidKey(nVirtKey))
        return;
    InputState& s = In();
    if (bDown && !s.aDown[nVirtKey])
        s.aToggled[nVirtKey] = !s.aToggled[nVirtKey];
    s.aDown[nVirtKey] = bDown;
    switch (nVirtKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        UpdateNeutral(VK_LSHIFT, VK_RSHIFT, VK_SHIFT);
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        UpdateNeutral(VK_LCONTROL, VK_RCONTROL, VK_CONTROL);
        break;
    case VK_LMENU:
    case VK_RMENU:
        UpdateNeutral(VK_LMENU, VK_RMENU, VK_MENU);
        break;
    default:
        break;
    }
}

bool IsKeyDown(int nVirtKey)
{
    return ValidKey(nVirtKey) && In().aDown[nVirtKey];
}

WPARAM MouseKeyFlags()
{
    WPARAM w = 0;
    if (IsKeyDown(VK_LBUTTON))
        w |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON))
        w |= MK_RBUTTON;
    if (IsKeyDown(VK_MBUTTON))
        w |= MK_MBUTTON;
    if (IsKeyDown(VK_SHIFT))
        w |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL))
        w |= MK_CONTROL;
    return w;
}

void SetCursorScreen(int x, int y)
{
    In().ptCursor = {x, y};
}

POINT CursorScreen()
{
    return In().ptCursor;
}

void SetActive(HWND hWnd)
{
    In().hActive = hWnd;
}

void ForgetWindow(HWND hWnd)
{
    InputState& s = In();
    if (s.hCapture == hWnd)
        ReleaseCapture();
    if (s.hActive == hWnd)
        s.hActive = nullptr;
}

void ResetInput()
{
    InputState& s = In();
    if (s.hCapture && VideoReady())
        SDL_CaptureMouse(SDL_FALSE);
    s = InputState{};
}

}  // namespace Platform::Internal

namespace Platform {

void SetCursorPos(int x, int y)
{
    Internal::SetCursorScreen(x, y);
}

void SetKeyDown(int nVirtKey, bool bDown)
{
    Internal::SetKey(nVirtKey, bDown);
}

}  // namespace Platform

HCURSOR LoadCursor(HINSTANCE /*hInstance*/, LPCSTR szName)
{
    return szName == IDC_ARROW ? &g_arrowCursor : nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR hOld = In().hCursor;
    In().hCursor = hCursor;
    ApplyCursorVisibility();
    return hOld;
}

int ShowCursor(BOOL bShow)
{
    In().nShowCount += bShow ? 1 : -1;
    ApplyCursorVisibility();
    return In().nShowCount;
}

BOOL GetCursorPos(POINT* pPoint)
{
    if (!pPoint)
        return FALSE;
    *pPoint = In().ptCursor;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, POINT* pPoint)
{
    if (!pPoint || !Platform::Internal::IsWindow(hWnd))
        return FALSE;
    POINT org = Platform::Internal::ClientOrigin(hWnd);
    pPoint->x -= org.x;
    pPoint->y -= org.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* pPoint)
{
    if (!pPoint || !Platform::Internal::IsWindow(hWnd))
        return FALSE;
    POINT org = Platform::Internal::ClientOrigin(hWnd);
    pPoint->x += org.x;
    pPoint->y += org.y;
    return TRUE;
}

short GetKeyState(int nVirtKey)
{
    if (!ValidKey(nVirtKey))
        return 0;
    unsigned uState = (In().aDown[nVirtKey] ? 0x8000u : 0u) | (In().aToggled[nVirtKey] ? 1u : 0u);
    return static_cast<short>(uState);
}

short GetAsyncKeyState(int nVirtKey)
{
    return static_cast<short>(Platform::Internal::IsKeyDown(nVirtKey) ? 0x8000u : 0u);
}

HWND SetCapture(HWND hWnd)
{
    HWND hOld = In().hCapture;
    if (!Platform::Internal::IsWindow(hWnd))
        return hOld;
    In().hCapture = hWnd;
    if (Platform::Internal::VideoReady())
        SDL_CaptureMouse(SDL_TRUE);
    return hOld;
}

BOOL ReleaseCapture()
{
    if (In().hCapture && Platform::Internal::VideoReady())
        SDL_CaptureMouse(SDL_FALSE);
    In().hCapture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    return In().hCapture;
}

HWND GetActiveWindow()
{
    return In().hActive;
}
