// The clipboard, text only. The game's side is GBK; SDL's clipboard is UTF-8. Headless, the
// text stays in memory so copy and paste still work between edits.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

struct ClipboardState {
    bool bOpen = false;
    bool bHasText = false;
    std::string sText;  // GBK, headless only
};

ClipboardState& C()
{
    static ClipboardState s;
    return s;
}

}  // namespace

namespace Platform::Internal {

void ResetClipboard()
{
    C() = ClipboardState{};
}

}  // namespace Platform::Internal

BOOL OpenClipboard(HWND /*hWnd*/)
{
    if (C().bOpen)
        return FALSE;
    C().bOpen = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!C().bOpen)
        return FALSE;
    C().bOpen = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!C().bOpen)
        return FALSE;
    C().sText.clear();
    C().bHasText = false;
    if (Platform::Internal::VideoReady())
        SDL_SetClipboardText("");
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT uFormat)
{
    if (uFormat != CF_TEXT)
        return FALSE;
    if (Platform::Internal::VideoReady())
        return SDL_HasClipboardText() ? TRUE : FALSE;
    return C().bHasText ? TRUE : FALSE;
}

BOOL SetClipboardText(const char* szGbk)
{
    if (!C().bOpen || !szGbk)
        return FALSE;
    if (Platform::Internal::VideoReady())
        return SDL_SetClipboardText(Platform::GbkToUtf8(szGbk).c_str()) == 0 ? TRUE : FALSE;
    C().sText = szGbk;
    C().bHasText = true;
    return TRUE;
}

int GetClipboardText(char* szOut, int nSize)
{
    if (!szOut || nSize <= 0)
        return 0;
    szOut[0] = '\0';
    if (!C().bOpen || !IsClipboardFormatAvailable(CF_TEXT))
        return 0;
    std::string text;
    if (Platform::Internal::VideoReady()) {
        char* szUtf8 = SDL_GetClipboardText();
        if (szUtf8) {
            text = Platform::Utf8ToGbk(szUtf8);
            SDL_free(szUtf8);
        }
    } else {
        text = C().sText;
    }
    size_t n = std::min(text.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(szOut, text.data(), n);
    szOut[n] = '\0';
    return static_cast<int>(n);
}
