// Inside the platform layer: how the backend's text input reaches the IME calls (the window
// events feed it; it keeps no window of its own).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

namespace Platform::Internal {

// SDL's composition text changed (UTF-8; empty once composing ends). Appends the WM_IME_*
// messages this means for hWnd.
void OnImeComposition(const char* szUtf8, size_t nLength, HWND hWnd, std::vector<MSG>& out);
// Text was committed: an open composition ends (WM_IME_ENDCOMPOSITION) before its characters
// are sent.
void OnImeCommit(HWND hWnd, std::vector<MSG>& out);
// The composition string now, GBK.
const std::string& ImeComposition();
// The candidates the input method offers, GBK; SDL never gives any, so only tests set them.
const std::vector<std::string>& ImeCandidates();
// For tests: an open composition with its candidate list, as a system input method would show.
void SetImeForTest(const std::string& strCompositionGbk, std::vector<std::string> candidatesGbk);
void ResetIme();

}  // namespace Platform::Internal
