/*
 * Keeps the log, window, canvas manager and file system handed over at start-up and serves them to
 * the controls, beside small helpers for text, colour, sound and clamped arithmetic. The getters
 * test the stored pointers at each call, so replacing or clearing the services takes effect at
 * once. Sounds go through g_pUISound, which starts as the silent player and is called without a
 * null test.
 */
#include "ui/UIHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/ResMgr.h"
#include "common/EngineGlobals.h"
#include "common/NullSound.h"
#include "engine/Sound.h"
#include "ui/ImageLoader.h"

ISound* g_pUISound = GetNullSound();
int g_nUIClickSound = 0;

namespace {

ILog* s_pLog = nullptr;
HWND s_hWnd = nullptr;
ICanvasMgr* s_pCanvasMgr = nullptr;
IFileSystem* s_pFileSystem = nullptr;

}  // namespace

void SetUIServices(ILog* pLog, HWND hWnd, ICanvasMgr* pCanvasMgr, IFileSystem* pFileSystem)
{
    s_pLog = pLog;
    s_hWnd = hWnd;
    s_pCanvasMgr = pCanvasMgr;
    s_pFileSystem = pFileSystem;
}

ILog* UILog()
{
    return s_pLog ? s_pLog : g_pLog;
}

HWND UIHwnd()
{
    // Unlike the other getters this has no engine object to fall back on, so it is null until a
    // window is given.
    return s_hWnd;
}

ICanvasMgr* UICanvasMgr()
{
    return s_pCanvasMgr ? s_pCanvasMgr : g_pCanvasMgr;
}

IFileSystem* UIFileSystem()
{
    return s_pFileSystem ? s_pFileSystem : g_pFileSystem[FS_UI];
}

bool IsLetter(int nChar)
{
    return (nChar >= 'a' && nChar <= 'z') || (nChar >= 'A' && nChar <= 'Z');
}

bool IsBreakChar(uint16_t wChar)
{
    return !(IsLetter(wChar) || (wChar >= '0' && wChar <= '9') || wChar == '\'');
}

void FormatColourHex(char* szBuf, size_t nSize, CColor16 clr)
{
    if (!szBuf || nSize == 0)
        return;
    const uint32_t dwRGB = clr.ToRGB();
    std::snprintf(szBuf, nSize, "%02X%02X%02X", (dwRGB >> 16) & 0xFF, (dwRGB >> 8) & 0xFF, dwRGB & 0xFF);
}

int UIPlaySound(int nSoundId, int bLoop)
{
    if (nSoundId <= 0)
        return -1;
    const int nHandle = g_pUISound->Play(nSoundId, bLoop, 0, 0);
    // The handle of a one-shot sound is dropped here, so only a looping one can later be given to
    // UIStopSound.
    return bLoop ? nHandle : -1;
}

void UIStopSound(int& nHandle)
{
    if (nHandle < 0)
        return;
    g_pUISound->Stop(nHandle);
    nHandle = -1;
}

bool ReadKeyColour(IResNode* pNode, const char* szKey, CColor16* pOut)
{
    int rgb[3] = {};
    if (!pNode || !pOut || pNode->GetIntArray(szKey, rgb, 3) < 3)
        return false;
    pOut->SetRGB(rgb[0], rgb[1], rgb[2]);
    return true;
}

IBitmap* LoadKeyImage(IResNode* pNode, const char* szKey)
{
    const char* szName = pNode ? pNode->GetString(szKey) : nullptr;
    return szName && *szName ? CImageLoader::Get()->Load(szName) : nullptr;
}

int32_t ClampToInt32(int64_t llValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(llValue, INT32_MIN, INT32_MAX));
}

int64_t ShareOf(int64_t llValue, int64_t llPart, int64_t llWhole)
{
    if (llWhole == 0)
        return 0;
    // The product of two 64-bit values may need 127 bits, so it is formed in 128 before the
    // division: 50 * 200 / 80 gives 125. Only a quotient outside 64 bits is clamped.
    const __int128 nShare = static_cast<__int128>(llValue) * llPart / llWhole;
    return static_cast<int64_t>(std::clamp<__int128>(nShare, INT64_MIN, INT64_MAX));
}

RECT ClampToRect(int64_t llLeft, int64_t llTop, int64_t llRight, int64_t llBottom)
{
    return RECT{ClampToInt32(llLeft), ClampToInt32(llTop), ClampToInt32(llRight), ClampToInt32(llBottom)};
}

int ClampSkinNumber(int n)
{
    return std::clamp(n, -SKIN_NUMBER_LIMIT, SKIN_NUMBER_LIMIT);
}
