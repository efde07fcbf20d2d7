// The clipboard, text only. The game's side is GBK; the backend's clipboard is UTF-8 (the
// system's, or one in memory headless, so copy and paste still work between edits).
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/Backend.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "platform/win/WindowRecord.h"

namespace {

bool g_bOpen = false;

}  // namespace

namespace Platform::Internal {

void ResetClipboard()
{
    g_bOpen = false;
}

}  // namespace Platform::Internal

BOOL OpenClipboard(HWND /*hWnd*/)
{
    if (g_bOpen)
        return FALSE;
    g_bOpen = true;
    return TRUE;
}

BOOL CloseClipboard()
{
    if (!g_bOpen)
        return FALSE;
    g_bOpen = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (!g_bOpen)
        return FALSE;
    Platform::Backend().SetClipboardText("");
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT uFormat)
{
    return uFormat == CF_TEXT && Platform::Backend().HasClipboardText() ? TRUE : FALSE;
}

BOOL SetClipboardText(const char* szGbk)
{
    if (!g_bOpen || !szGbk)
        return FALSE;
    return Platform::Backend().SetClipboardText(Platform::GbkToUtf8(szGbk)) ? TRUE : FALSE;
}

int GetClipboardText(char* szOut, int nSize)
{
    if (!szOut || nSize <= 0)
        return 0;
    szOut[0] = '\0';
    if (!g_bOpen || !IsClipboardFormatAvailable(CF_TEXT))
        return 0;
    std::string text = Platform::Utf8ToGbk(Platform::Backend().GetClipboardText());
    size_t n = std::min(text.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(szOut, text.data(), n);
    szOut[n] = '\0';
    return static_cast<int>(n);
}
