// Inside the platform layer only: what a window handle points at, and what each part of the
// window system offers the others. The parts call down this list, never up it: the backend
// (Backend.h) under all; input and the queue over it; windows over those; the window events,
// which give backend events their Windows meaning, over windows.
#pragma once
#include <string>

#include "platform/win/WinTypes.h"

namespace Platform {
class IEventSink;
}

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
};

namespace Platform::Internal {

// Input.cpp: key, button and cursor state.
void SetKey(int nVirtKey, bool bDown);
bool IsKeyDown(int nVirtKey);
WPARAM MouseKeyFlags();
void SetCursorScreen(int x, int y);
POINT CursorScreen();
void ResetInput();

// MessageQueue.cpp: the queue. Queued messages are stamped with the time and cursor position.
void QueueMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void DropMessagesFor(HWND hWnd);
bool IsQueued(HWND hWnd, UINT uMsg, WPARAM wParam);
void ResetQueue();
void ResetMessageBox();

// Clipboard.cpp.
void ResetClipboard();

// Window.cpp: window records, activation and capture.
// True for a window that exists and is not yet destroyed.
bool IsWindow(HWND hWnd);
// Frame sizes around the client area for a style: how far each edge lies outside it.
RECT FrameInsets(DWORD dwStyle, DWORD dwExStyle, bool bMenu);
// Screen position of the window's client area origin (0, 0 for an unknown handle).
POINT ClientOrigin(HWND hWnd);
// Client size of a window (0, 0 for an unknown handle).
POINT ClientSize(HWND hWnd);
void SetActive(HWND hWnd);
// Drops every window (no WM_DESTROY: the game that owned them is gone) and class.
void ResetWindows();

// WindowEvents.cpp: where the backend's events go.
IEventSink& WindowEvents();

}  // namespace Platform::Internal
