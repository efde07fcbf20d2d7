/*
 * Answers the input-method calls from the composition state kept in the platform layer, through
 * two opaque handles that are compared and never read through. A caller gets the context from a
 * window, then passes it to the calls that read the composition or the candidates, first without a
 * buffer for the size and then with one for the bytes. A context holds nothing of its own, so
 * releasing it only checks the handle.
 */
#include "platform/ime/Ime.h"

#include <cstddef>
#include <cstring>
#include <vector>
#include <string>

#include "platform/ime/ImeState.h"
#include "platform/win/WindowRecord.h"

namespace {

// The one input context and the one layout; their addresses are the handles.
char s_context;
char s_layout;

HIMC Context()
{
    return reinterpret_cast<HIMC>(&s_context);
}

// How many leading bytes of a GBK text fit in nRoom without splitting a two-byte character.
size_t WholeCharacters(const std::string& strGbk, size_t nRoom)
{
    size_t i = 0;
    while (i < strGbk.size()) {
        // A byte from 0x81 up leads a two-byte character if another byte follows; a lone one at
        // the end counts as one. For three two-byte characters and nRoom 5, i goes 0, 2, 4 and
        // stops, since 4 + 2 is over 5.
        size_t nStep = static_cast<unsigned char>(strGbk[i]) >= 0x81 && i + 1 < strGbk.size() ? 2 : 1;
        if (i + nStep > nRoom)
            break;
        i += nStep;
    }
    return i;
}

}  // namespace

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
    const std::string& strComp = Platform::Internal::ImeComposition();
    if (!pBuf || dwBufLen == 0)
        return static_cast<LONG>(strComp.size());
    size_t nCopy = WholeCharacters(strComp, dwBufLen);
    std::memcpy(pBuf, strComp.data(), nCopy);
    return static_cast<LONG>(nCopy);
}

DWORD ImmGetCandidateList(HIMC hIMC, DWORD dwIndex, CANDIDATELIST* pList, DWORD dwBufLen)
{
    const std::vector<std::string>& candidates = Platform::Internal::ImeCandidates();
    if (hIMC != Context() || dwIndex != 0 || candidates.empty())
        return 0;
    // The header, one offset per candidate, then the zero-terminated texts.
    const size_t nHead = offsetof(CANDIDATELIST, dwOffset) + candidates.size() * sizeof(DWORD);
    // Two candidates of 2 and 4 bytes need 24 + 8 bytes of header and offsets, then 3 + 5 of text:
    // 40 in all, with the texts at offsets 32 and 35.
    size_t nSize = nHead;
    for (const std::string& str : candidates)
        nSize += str.size() + 1;
    if (!pList || dwBufLen == 0)
        return static_cast<DWORD>(nSize);
    if (dwBufLen < nSize)
        return 0;
    auto* pBytes = reinterpret_cast<char*>(pList);
    const auto nCount = static_cast<DWORD>(candidates.size());
    // The first candidate is the selected one, and a single page holds them all.
    const CANDIDATELIST head{static_cast<DWORD>(nSize), 0, nCount, 0, 0, nCount, {0}};
    // Stops short of dwOffset, whose entries the loop writes. Copying bytes asks no alignment of
    // the caller's buffer.
    std::memcpy(pBytes, &head, offsetof(CANDIDATELIST, dwOffset));
    size_t nAt = nHead;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const auto dwOffset = static_cast<DWORD>(nAt);
        std::memcpy(pBytes + offsetof(CANDIDATELIST, dwOffset) + i * sizeof(DWORD), &dwOffset, sizeof(DWORD));
        std::memcpy(pBytes + nAt, candidates[i].c_str(), candidates[i].size() + 1);
        nAt += candidates[i].size() + 1;
    }
    return static_cast<DWORD>(nSize);
}
