// Inside the platform layer only: what a window handle points at, and the shared state the
// window, message, input and backend files keep in step.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

struct SDL_Window;

// A window handle is the address of one of these; every use looks it up first, so a stale or
// made-up handle is refused rather than followed.
struct HWND__ {
    std::string m_szClass;
    std::string m_szTitle;
    WNDPROC m_pfnWndProc = nullptr;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    RECT m_rcWindow = {0, 0, 0, 0};  // outer rectangle, screen coordinates
    bool m_bMenu = false;
    bool m_bVisible = false;
    bool m_bIconic = false;
    bool m_bDestroying = false;
    SDL_Window* m_pSdlWindow = nullptr;
    uint32_t m_uSdlId = 0;
};

namespace Platform::Internal {

// True for a window that exists and is not yet destroyed.
bool IsWindow(HWND hWnd);
// The window showing this SDL window id, or null.
HWND FindWindowBySdlId(uint32_t uId);
// Frame sizes around the client area for a style: how far each edge lies outside it.
RECT FrameInsets(DWORD dwStyle, DWORD dwExStyle, bool bMenu);
// Screen position of the window's client area origin (0, 0 for an unknown handle).
POINT ClientOrigin(HWND hWnd);
// Client size of a window (0, 0 for an unknown handle).
POINT ClientSize(HWND hWnd);

// The message queue, as the backend fills it.
void QueueMessage(const MSG& msg);
void DropMessagesFor(HWND hWnd);
bool IsQueued(HWND hWnd, UINT uMsg, WPARAM wParam);
void ResetQueue();

// Key, button, cursor, capture and activation state.
void SetKey(int nVirtKey, bool bDown);
bool IsKeyDown(int nVirtKey);
WPARAM MouseKeyFlags();
void SetCursorScreen(int x, int y);
POINT CursorScreen();
void SetActive(HWND hWnd);
void ForgetWindow(HWND hWnd);
void ResetInput();

void ResetClipboard();
void ResetMessageBox();

// True when SDL video is up and windows are real; makes the backend choice on first use.
bool VideoReady();
// Moves waiting SDL events into the queue as messages (nothing headless).
void PumpEvents();
// Waits a little for an SDL event (returns at once headless).
bool WaitForEvent(int nTimeoutMs);

}  // namespace Platform::Internal
