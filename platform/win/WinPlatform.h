// What the platform layer offers beyond the Windows subset: the backend choice, the clock
// that tests drive, and the hooks through which the engine finds the window.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

namespace Platform {

// Headless: the null backend, so no window opens and messages come only from the queue that
// PostMessage and tests fill. Chosen at start when there is no display or CORVANE_HEADLESS=1
// is set; a test forces the choice either way here (false: SDL, if its video starts).
void SetHeadless(bool bHeadless);

// The clock behind timeGetTime, GetTickCount, the performance counter and the time axes.
// A manual clock only moves when told to.
void UseManualClock(uint64_t uStartMs = 0);
void UseRealClock();
bool IsManualClock();
void AdvanceClock(uint64_t uMs);
uint64_t NowMicroseconds();
uint32_t NowMs();

// The first window created, the one the engine presents to.
HWND GetMainWindow();
// Tests put mouse and key state here as the SDL backend would.
void SetCursorPos(int x, int y);
void SetKeyDown(int nVirtKey, bool bDown);

// The folder LoadLibrary looks in for bare names: the executable's own unless set
// (tests point it at the run folder).
void SetModuleFolder(const char* szFolder);
const char* GetModuleFolder();
// Why the last LoadLibrary or GetProcAddress failed ("" after a success), for the caller's message.
const char* GetLastLoadError();

// A message box in headless mode is answered by this (IDOK unless set) and logged to stderr.
void SetMessageBoxAnswer(int nAnswer);
// The texts of the message boxes asked for since the last Reset, oldest first, as the game gave
// them.
const std::vector<std::string>& MessageBoxTexts();
// Tests show a box their own way in place of the backend's (text and caption as the game gave
// them): the hook answers as a box does, IDOK or IDCANCEL, or 0 when none could be shown. Null,
// as after Reset: the backend's box.
using PFN_MessageBoxHook = int (*)(const char* szText, const char* szCaption, bool bCancel);
void SetMessageBoxHook(PFN_MessageBoxHook pfnHook);
// Whether there is a display: windows and boxes are seen (not the headless backend).
bool HasDisplay();

// One game at a time in a run folder. The hold is a lock on a file in the folder, which goes
// with the process however it ends (SIGKILL too) and is never inherited by a child: false when
// another process holds the folder. A folder that cannot be locked at all does not stop the
// game. Held until ReleaseRunFolder or the end of the process.
bool HoldRunFolder(const char* szFolder);
void ReleaseRunFolder();

// The game's text is GBK; SDL and the fonts speak UTF-8. Bytes that do not convert become '?'.
std::string GbkToUtf8(std::string_view sGbk);
std::string Utf8ToGbk(std::string_view sUtf8);

// A game path ('\' or '/' separators) as this system writes it.
std::string NativePath(const char* szPath);

// The system calls that delete and move files (DeleteFile, MoveFile, MoveFileEx), each followed
// by a sync of the folder it changed. Tests install a hook to stop the process at any of them;
// null in the game.
enum class FileCall { Unlink, Rename, SyncFolder };
using PFN_FileCallHook = void (*)(FileCall eCall);
extern PFN_FileCallHook g_pfnFileCallHook;
// Tests make a move fail as the system would: before each rename the hook hears the file to
// move and answers the errno the move fails with, 0 to let it go on; null in the game.
using PFN_MoveRefuseHook = int (*)(const char* szFrom);
extern PFN_MoveRefuseHook g_pfnMoveRefuseHook;

// The end of the process, from its own exit path: the windows go and the backend with them
// (SDL video and the display connection) while the display can still answer. Nothing after it
// reaches the display; exit handlers and static destructors never do.
void Shutdown();

// A lost display connection ends the process at once with this status, after a line on
// stderr: nothing more can be shown, and the exit handlers would wait on the dead connection.
constexpr int EXIT_DISPLAY_LOST = 4;

// Forget every window, class, queued message and key state, and the backend's own state
// (between tests; the next use chooses the backend again).
void Reset();

}  // namespace Platform
