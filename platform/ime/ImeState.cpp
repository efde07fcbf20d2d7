// The composition as the window events report it: WM_IME_* messages for each change, and the
// composition string the IME calls read.
#include "platform/ime/ImeState.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "platform/ime/Ime.h"
#include "platform/win/WinPlatform.h"

namespace {

// After each call here bComposing is true exactly when strComposition is not empty.
struct SImeState {
    bool bComposing = false;
    std::string strComposition;  // GBK
    std::vector<std::string> candidates;  // GBK
};

SImeState& State()
{
    static SImeState s;
    return s;
}

MSG Msg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
}

}  // namespace

namespace Platform::Internal {

void OnImeComposition(const char* szUtf8, size_t nLength, HWND hWnd, std::vector<MSG>& out)
{
    SImeState& s = State();
    // The text may end at a zero byte before nLength. Null counts as an empty text.
    std::string strGbk = szUtf8 ? Utf8ToGbk(std::string_view(szUtf8, strnlen(szUtf8, nLength))) : std::string();
    // A second empty text finds bComposing false and adds no message, so each start gets one end.
    if (strGbk.empty()) {
        s.strComposition.clear();
        if (s.bComposing) {
            s.bComposing = false;
            out.push_back(Msg(hWnd, WM_IME_ENDCOMPOSITION, 0, 0));
        }
        return;
    }
    if (!s.bComposing) {
        s.bComposing = true;
        out.push_back(Msg(hWnd, WM_IME_STARTCOMPOSITION, 0, 0));
    } else if (strGbk == s.strComposition) {
        // The same text again is no change. A first text skips this test, so its start message is
        // followed by a WM_IME_COMPOSITION.
        return;
    }
    // The message carries only the flag; its handler reads the text from here, and so gets the
    // latest one.
    s.strComposition = std::move(strGbk);
    out.push_back(Msg(hWnd, WM_IME_COMPOSITION, 0, GCS_COMPSTR));
}

void OnImeCommit(HWND hWnd, std::vector<MSG>& out)
{
    OnImeComposition(nullptr, 0, hWnd, out);
}

const std::string& ImeComposition()
{
    return State().strComposition;
}

const std::vector<std::string>& ImeCandidates()
{
    return State().candidates;
}

void SetImeForTest(const std::string& strCompositionGbk, std::vector<std::string> candidatesGbk)
{
    SImeState& s = State();
    s.bComposing = !strCompositionGbk.empty();
    s.strComposition = strCompositionGbk;
    s.candidates = std::move(candidatesGbk);
}

void ResetIme()
{
    // Assigns into the one object, so references from ImeComposition and ImeCandidates stay valid
    // and now show empty values.
    State() = SImeState();
}

}  // namespace Platform::Internal
