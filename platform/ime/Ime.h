// The input-method calls the game's controls make, answered from SDL's text input.
//
// How typed text reaches the game: SDL's composition text (SDL_TEXTEDITING) is the IME's
// composition string. Its first non-empty text sends WM_IME_STARTCOMPOSITION, each change
// WM_IME_COMPOSITION with GCS_COMPSTR in lParam, and its end (an empty text, or a commit)
// WM_IME_ENDCOMPOSITION. Committed text (SDL_TEXTINPUT) arrives only as WM_CHAR bytes, GBK,
// lead byte first; the composition is over by the time they come, and GCS_RESULTSTR always
// answers 0, so a control that reads both never inserts a text twice. SDL shows no candidate
// list of its own to us, so ImmGetCandidateList answers that there is none (a test may give one).
#pragma once
#include "platform/win/WinTypes.h"

struct HIMC__;
struct HKL__;
typedef HIMC__* HIMC;
typedef HKL__* HKL;

// Parts of the composition ImmGetCompositionString reads; also the lParam bits of WM_IME_COMPOSITION.
#define GCS_COMPSTR 0x0008
#define GCS_RESULTSTR 0x0800

#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

// Header of a candidate list; dwOffset[i] is the byte offset of candidate i from the start of
// the list, its text zero-terminated.
struct CANDIDATELIST {
    DWORD dwSize;
    DWORD dwStyle;
    DWORD dwCount;
    DWORD dwSelection;
    DWORD dwPageStart;
    DWORD dwPageSize;
    DWORD dwOffset[1];
};

// One layout serves every thread; it is an input method's, since SDL may compose at any time.
HKL GetKeyboardLayout(DWORD dwThreadId);
BOOL ImmIsIME(HKL hKL);
// The input context of a window; null for a handle that is not a window.
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
// No separate IME window exists: null, which ShowWindow refuses harmlessly.
HWND ImmGetDefaultIMEWnd(HWND hWnd);
// GBK bytes of the composition (GCS_COMPSTR) or of the result (GCS_RESULTSTR, always empty),
// with no terminator. With no buffer or a length of 0 the answer is the size needed; else at
// most dwBufLen bytes are copied, never half a two-byte character, and their count answered.
// IMM_ERROR_GENERAL for an unknown context or part.
LONG ImmGetCompositionString(HIMC hIMC, DWORD dwIndex, void* pBuf, DWORD dwBufLen);
// The size of candidate list dwIndex, 0 when there is none (always, over SDL) or the buffer
// is too small for it.
DWORD ImmGetCandidateList(HIMC hIMC, DWORD dwIndex, CANDIDATELIST* pList, DWORD dwBufLen);
