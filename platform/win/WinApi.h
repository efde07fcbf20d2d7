// The Windows functions the game calls, each with the Windows behaviour the game relies on.
// Implemented over the backend chosen at start: SDL2, or null when there is no display.
#pragma once
#include "platform/win/WinTypes.h"

// Windows, classes and the message queue.
bool RegisterClassEx(const WNDCLASSEX* pClass);
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR szClass, LPCSTR szTitle, DWORD dwStyle, int x, int y, int w, int h,
                    HWND hParent, HMENU hMenu, HINSTANCE hInstance, void* pParam);
BOOL DestroyWindow(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL UpdateWindow(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int x, int y, int w, int h, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hAfter, int x, int y, int w, int h, UINT uFlags);
BOOL SetForegroundWindow(HWND hWnd);
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG lValue);
BOOL GetClientRect(HWND hWnd, RECT* pRect);
BOOL AdjustWindowRectEx(RECT* pRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
BOOL IsIconic(HWND hWnd);
int GetSystemMetrics(int nIndex);
BOOL PeekMessage(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax, UINT uRemove);
BOOL GetMessage(MSG* pMsg, HWND hWnd, UINT uMin, UINT uMax);
// Sleeps until a message waits or dwMilliseconds pass: WAIT_OBJECT_0 + nCount or WAIT_TIMEOUT.
// No handles can be waited on (nCount 0). Under a manual clock it never sleeps.
DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL bWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask);
BOOL TranslateMessage(const MSG* pMsg);
LRESULT DispatchMessage(const MSG* pMsg);
LRESULT DefWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
int MessageBox(HWND hWnd, LPCSTR szText, LPCSTR szCaption, UINT uType);

// Rectangles: right and bottom are exclusive; a rectangle with no area is empty, and an empty
// result is written as all zeros.
BOOL SetRect(RECT* pRect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* pRect);
BOOL CopyRect(RECT* pDst, const RECT* pSrc);
BOOL IsRectEmpty(const RECT* pRect);
BOOL EqualRect(const RECT* pA, const RECT* pB);
BOOL PtInRect(const RECT* pRect, POINT pt);
BOOL OffsetRect(RECT* pRect, int dx, int dy);
BOOL InflateRect(RECT* pRect, int dx, int dy);
// FALSE, with pDst emptied, when the two share no area. pDst may be one of the sources.
BOOL IntersectRect(RECT* pDst, const RECT* pA, const RECT* pB);
// The smallest rectangle holding both; an empty source adds nothing. FALSE when the result is empty.
BOOL UnionRect(RECT* pDst, const RECT* pA, const RECT* pB);

// Cursor, keys and mouse capture.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR szName);
HCURSOR SetCursor(HCURSOR hCursor);
// The cursor last set, or null.
HCURSOR GetCursor();
int ShowCursor(BOOL bShow);
BOOL GetCursorPos(POINT* pPoint);
BOOL ScreenToClient(HWND hWnd, POINT* pPoint);
BOOL ClientToScreen(HWND hWnd, POINT* pPoint);
short GetKeyState(int nVirtKey);
short GetAsyncKeyState(int nVirtKey);
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND GetActiveWindow();

// Clipboard: text only, GBK on the game's side.
BOOL OpenClipboard(HWND hWnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT uFormat);
// The text is copied in and out; no global memory handles.
BOOL SetClipboardText(const char* szGbk);
// Fills at most nSize - 1 bytes and a terminator; returns the length of the text copied.
int GetClipboardText(char* szOut, int nSize);

// Profile (INI) files.
UINT GetPrivateProfileInt(LPCSTR szSection, LPCSTR szKey, int nDefault, LPCSTR szFile);
DWORD GetPrivateProfileString(LPCSTR szSection, LPCSTR szKey, LPCSTR szDefault, LPSTR szOut, DWORD nSize,
                              LPCSTR szFile);
BOOL WritePrivateProfileString(LPCSTR szSection, LPCSTR szKey, LPCSTR szValue, LPCSTR szFile);

// Files and folders. Paths may use '\' or '/'.
BOOL CreateDirectory(LPCSTR szPath, void* pSecurity);
BOOL RemoveDirectory(LPCSTR szPath);
DWORD GetFileAttributes(LPCSTR szPath);
BOOL SetFileAttributes(LPCSTR szPath, DWORD dwAttributes);
DWORD GetCurrentDirectory(DWORD nSize, LPSTR szOut);
BOOL DeleteFile(LPCSTR szPath);
BOOL MoveFile(LPCSTR szFrom, LPCSTR szTo);
// With MOVEFILE_REPLACE_EXISTING one rename replaces a destination file (never a folder): the
// destination is either the old file or the moved one, whatever happens.
BOOL MoveFileEx(LPCSTR szFrom, LPCSTR szTo, DWORD dwFlags);
struct WIN32_FIND_DATA {
    DWORD dwFileAttributes;
    char cFileName[MAX_PATH];
};
typedef struct FindHandle__* HANDLE_FIND;
#define INVALID_FIND_HANDLE ((HANDLE_FIND)0)
// The pattern is a folder followed by "\*.*" (or "*"); "." and ".." are listed as Windows lists them.
HANDLE_FIND FindFirstFile(LPCSTR szPattern, WIN32_FIND_DATA* pData);
BOOL FindNextFile(HANDLE_FIND hFind, WIN32_FIND_DATA* pData);
BOOL FindClose(HANDLE_FIND hFind);

// Time. One clock serves all of these and the engine's time axes.
DWORD timeGetTime();
DWORD GetTickCount();
BOOL QueryPerformanceCounter(LARGE_INTEGER* pCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* pFreq);
void Sleep(DWORD dwMs);

// Dynamic libraries. A bare name is looked up only beside the executable.
HMODULE LoadLibrary(LPCSTR szName);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR szName);
BOOL FreeLibrary(HMODULE hModule);

void GlobalMemoryStatus(MEMORYSTATUS* pStatus);
void OutputDebugString(LPCSTR szText);
