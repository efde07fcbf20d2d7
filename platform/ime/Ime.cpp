#include "platform/ime/Ime.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ime/ImeState.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

struct SImeState {
    bool bComposing = false;
    std::string strComposition;  // GBK
};

SImeState& State()
{
    static SImeState s;
    return s;
}

// The one input context and the one layout; their addresses are the handles.
char s_context;
char s_layout;

HIMC Context()
{
    return reinterpret_cast<HIMC>(&s_context);
}

MSG Msg(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
}

// How many leading bytes of a GBK text fit in nRoom without splitting a two-byte character.
size_t WholeCharacters(const std::string& strGbk, size_t nRoom)
{
    size_t i = 0;
    while (i < strGbk.size()) {
        size_t nStep = static_cast<unsigned char>(strGbk[i]) >= 0x81 && i + 1 < strGbk.size() ? 2 : 1;
        if (i + nStep > nRoom)
            break;
        i += nStep;
    }
    return i;
}

}  // namespace

namespace Platform::Internal {

void OnImeComposition(const char* szUtf8, size_t nLength, HWND hWnd, std::vector<MSG>& out)
{
    SImeState& s = State();
    std::string strGbk = szUtf8 ? Utf8ToGbk(std::string_view(szUtf8, strnlen(szUtf8, nLength))) : std::string();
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
        return;
    }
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

void ResetIme()
{
    State() = SImeState();
}

}  // namespace Platform::Internal

HKL GetKeyboardLayout(DWORD)
{
    return reinterpret_cast<HKL>(&s_layout);
}

BOOL ImmIsIME(HKL hKL)
{
    return hKL == reinterpret_cast<HKL>(&s_layout) ? TRUE : FALSE;
}

HIMC ImmGetContext(HWND hWnd)
{
    return Platform::Internal::IsWindow(hWnd) ? Context() : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC hIMC)
{
    return hIMC == Context() ? TRUE : FALSE;
}

HWND ImmGetDefaultIMEWnd(HWND)
{
    return nullptr;
}

LONG ImmGetCompositionString(HIMC hIMC, DWORD dwIndex, void* pBuf, DWORD dwBufLen)
{
    if (hIMC != Context())
        return IMM_ERROR_GENERAL;
    if (dwIndex == GCS_RESULTSTR)
        return 0;
    if (dwIndex != GCS_COMPSTR)
        return IMM_ERROR_GENERAL;
    const std::string& strComp = State().strComposition;
    if (!pBuf || dwBufLen == 0)
        return static_cast<LONG>(strComp.size());
    size_t nCopy = WholeCharacters(strComp, dwBufLen);
    std::memcpy(pBuf, strComp.data(), nCopy);
    return static_cast<LONG>(nCopy);
}

DWORD ImmGetCandidateList(HIMC, DWORD, CANDIDATELIST*, DWORD)
{
    return 0;
}
