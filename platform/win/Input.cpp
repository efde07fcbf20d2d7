// Key, mouse button and cursor state, and the system cursor's shape and visibility. The
// window events keep them in step with the backend's events; headless, tests set them
// through the Platform hooks.
#include <array>
#include <cstdint>

#include "platform/win/Backend.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

// The system cursors the game loads, by their resource number.
struct HCURSOR__ {
    int nId;
};

namespace {

struct InputState {
    std::array<bool, 256> aDown{};
    std::array<bool, 256> aToggled{};
    POINT ptCursor = {0, 0};
    HCURSOR hCursor = nullptr;
    int nShowCount = 0;
};

InputState& In()
{
    static InputState s;
    return s;
}

HCURSOR__ g_aSystemCursors[] = {{32512}, {32513}, {32645}, {32649}};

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

// The system cursor shows while a cursor is set and the show count is not negative.
void ApplyCursorVisibility()
{
    const InputState& s = In();
    Platform::Backend().ShowCursor(s.hCursor && s.nShowCount >= 0);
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

void ResetInput()
{
    In() = InputState{};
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
    for (HCURSOR__& cursor : g_aSystemCursors)
        if (reinterpret_cast<uintptr_t>(szName) == static_cast<uintptr_t>(cursor.nId))
            return &cursor;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR hOld = In().hCursor;
    In().hCursor = hCursor;
    ApplyCursorVisibility();
    return hOld;
}

HCURSOR GetCursor()
{
    return In().hCursor;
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
