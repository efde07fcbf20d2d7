// Small helpers the controls share: word breaks, colours as HTML text, the click sounds, and
// the bars' proportions.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/Color16.h"
#include "platform/win/WinTypes.h"

class IBitmap;
class IResNode;
class ICanvasMgr;
class IFileSystem;
class ILog;
class ISound;

// The sound player the window system was given at start-up; never null: the silent one plays
// nothing.
extern ISound* g_pUISound;
// The window script's default button click sound ("ButtonClickSound"); 0 plays none.
extern int g_nUIClickSound;

// The other engine services the window system was given at start-up, which the whole library
// reads: the log, the main window, the canvas manager and the UI pack. Until they are given (and
// once the window system has shut down) each reads the engine's own object, as the users of the
// picture cache below the window system do.
void SetUIServices(ILog* pLog, HWND hWnd, ICanvasMgr* pCanvasMgr, IFileSystem* pFileSystem);
ILog* UILog();
HWND UIHwnd();
ICanvasMgr* UICanvasMgr();
IFileSystem* UIFileSystem();

// An error line to the library's log; nothing without one.
#define UI_ERROR(...)                          \
    do {                                       \
        if (ILog* pUILog_ = UILog())           \
            pUILog_->WriteError(__VA_ARGS__);  \
    } while (0)

// False only inside a word: a-z, A-Z, 0-9 and the apostrophe. A GBK pair (first byte * 256 +
// second) always breaks.
bool IsBreakChar(uint16_t wChar);
bool IsLetter(int nChar);
// "RRGGBB" in upper-case hex; szBuf holds at least 7 bytes.
void FormatColourHex(char* szBuf, size_t nSize, CColor16 clr);
// A handle only for a looping sound, else -1; nothing for an id of 0 or less.
int UIPlaySound(int nSoundId, int bLoop);
// Stops a handle of 0 or more and sets it to -1.
void UIStopSound(int& nHandle);

// Window script keys the control types share. A colour is three ints, red, green, blue; a key
// with fewer values counts as absent, so the control keeps what it had.
bool ReadKeyColour(IResNode* pNode, const char* szKey, CColor16* pOut);
// The picture a key names, through the image cache; null when absent or not loadable.
IBitmap* LoadKeyImage(IResNode* pNode, const char* szKey);

// The bars' proportions. A script may give ranges, sizes and rectangles near either end of int,
// so lengths, spans and their products are taken in 64 bits and more, and only what is stored
// comes back to int.
int32_t ClampToInt32(int64_t llValue);
// llValue * llPart / llWhole truncated toward zero, exact for operands of 64 bits; 0 for a whole
// of 0.
int64_t ShareOf(int64_t llValue, int64_t llPart, int64_t llWhole);
// Edges worked out in 64 bits, each held at the ends of int.
RECT ClampToRect(int64_t llLeft, int64_t llTop, int64_t llRight, int64_t llBottom);

// A skin's numbers are places and sizes in its picture, and no picture comes near this side;
// held within it, a skin cuts the same and sums of its numbers stay small. The control's own
// edges and size may lie anywhere in int, so what adds to them is worked out in 64 bits.
constexpr int SKIN_NUMBER_LIMIT = 1 << 16;
int ClampSkinNumber(int n);
