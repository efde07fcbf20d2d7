/*
 * Copies, replaces, splits and parses zero-terminated texts, and shows formatted ones in a message
 * box. Replacement in a raw buffer goes through a std::string and is cut back to fit, using the
 * double-byte test to find a clean end. Both number list readers share one scanner, which hands
 * each value to a callback that stores it and says whether to go on. The number-to-text function
 * keeps its result in a static buffer shared by its callers.
 */
#include "common/FunText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Log.h"
#include "platform/win/WinApi.h"

char* Fun_StrCopy(char* szDst, const char* szSrc, int32_t lSize)
{
    if (!szDst || lSize <= 0)
        return szDst;
    int32_t i = 0;
    if (szSrc) {
        for (; i < lSize - 1 && szSrc[i] != '\0'; ++i)
            szDst[i] = szSrc[i];
    }
    szDst[i] = '\0';
    return szDst;
}

namespace {

// A token of a number list is read from a buffer of this many bytes.
constexpr int32_t kArrayTokenSize = 2048;

char s_szIntToStr[16];

// A long read as the runtime of 32-bit longs reads it: saturated, not wrapped.
int32_t ReadLong(const char* szToken)
{
    // strtoll stops at the first character that is not part of the number and gives 0 when there
    // are no digits. It saturates at its own limits, so the clamps below hold for longer numbers
    // too.
    long long ll = std::strtoll(szToken, nullptr, 10);
    if (ll > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (ll < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(ll);
}

// Reads each token of the list in order; pfnStore answers false to stop the scan.
int32_t ScanArrayLong(const char* szText, const std::function<bool(int32_t)>& pfnStore)
{
    int32_t lCount = 0;
    char szToken[kArrayTokenSize + 1];
    const char* pTokenStart = szText;
    auto read = [&](const char* pEnd, bool bLast) {
        size_t uLen = static_cast<size_t>(pEnd - pTokenStart);
        // The last token has one byte less: there its terminator shares the buffer.
        size_t uMax = bLast ? kArrayTokenSize - 1 : kArrayTokenSize;
        // Logs but carries on with the cut token. An empty last token is not logged: "3+" stores 3
        // and 0 and counts 2.
        if ((!bLast && uLen == 0) || uLen > uMax)
            KX_ERROR("Fun_GetArrayLong \xd4\xbd\xbd\xe7 %s", szText);
        // At most 2048 bytes are copied, which leaves the extra byte of szToken for the
        // terminator.
        size_t uCopy = uLen < static_cast<size_t>(kArrayTokenSize) ? uLen : static_cast<size_t>(kArrayTokenSize);
        std::memcpy(szToken, pTokenStart, uCopy);
        szToken[uCopy] = '\0';
        ++lCount;
        return pfnStore(ReadLong(szToken));
    };
    const char* p = szText;
    for (; *p; ++p) {
        if (*p != '+')
            continue;
        // The count already includes the value just stored when the callback stops the scan.
        if (!read(p, false))
            return lCount;
        pTokenStart = p + 1;
    }
    // No separator follows the last token, so it is read after the loop; a text without "+" is one
    // token.
    read(p, true);
    return lCount;
}

}  // namespace

int32_t Fun_ReplaceAll(std::string& str, const char* szFind, const char* szReplace)
{
    if (!szFind || !szReplace || !*szFind)
        return 0;
    size_t uFindLen = std::strlen(szFind);
    size_t uReplaceLen = std::strlen(szReplace);
    // A replacement that holds the text it replaces would be found again for ever: search
    // past it instead.
    bool bSkipInserted = std::strstr(szReplace, szFind) != nullptr;
    int32_t bFound = 0;
    size_t p = str.find(szFind, 0, uFindLen);
    while (p != std::string::npos) {
        str.replace(p, uFindLen, szReplace, uReplaceLen);
        bFound = 1;
        // When the replacement doesn't hold the searched text, the search resumes at p itself, so
        // a match formed with the following text is replaced too: "aa" to "a" turns "aaaa" into
        // "a".
        p = str.find(szFind, bSkipInserted ? p + uReplaceLen : p, uFindLen);
    }
    return bFound;
}

int32_t Fun_ReplaceAllInBuf(char* szBuf, int32_t lBufSize, const char* szFind, const char* szReplace)
{
    if (!szBuf || lBufSize <= 0)
        return 0;
    // The string constructor below reads up to a zero, so one is forced into the last byte first.
    szBuf[lBufSize - 1] = '\0';
    std::string str(szBuf);
    if (!Fun_ReplaceAll(str, szFind, szReplace))
        return 0;
    int32_t lLen = static_cast<int32_t>(str.size());
    if (lLen > lBufSize - 1) {
        lLen = lBufSize - 1;
        // Byte lLen - 1 is the last one kept; if a double-byte character starts there, its second
        // byte would be lost, so both go.
        if (lLen > 0 && Fun_IsDBCSCut(str.c_str(), lLen - 1))
            --lLen;
    }
    std::memcpy(szBuf, str.data(), static_cast<size_t>(lLen));
    szBuf[lLen] = '\0';
    return 1;
}

const char* Fun_IntToStr(int32_t n)
{
    // The longest value, -2147483648, takes 11 characters and the terminator, which fits in 16.
    std::snprintf(s_szIntToStr, sizeof(s_szIntToStr), "%d", n);
    return s_szIntToStr;
}

void Fun_ErrorBox(const char* szFormat, ...)
{
    char szText[1024];
    szText[0] = '\0';
    if (szFormat) {
        va_list args;
        va_start(args, szFormat);
        std::vsnprintf(szText, sizeof(szText), szFormat, args);
        va_end(args);
    }
    MessageBox(g_GlobalSetting.m_hWnd, szText, "error", MB_OK);
}

int32_t Fun_SplitString(const char* szText, const char* szDelimiters, std::vector<std::string>& vList)
{
    if (!szText)
        return 0;
    // The clear comes before the text is read, so szText must not point into a string of vList.
    vList.clear();
    // Without delimiters a text that isn't empty becomes one token.
    const char* szDelim = szDelimiters ? szDelimiters : "";
    const char* p = szText;
    while (*p) {
        // Skipping the whole run of delimiters first is what avoids empty tokens: ",,a,b," gives
        // "a" and "b", and the trailing comma ends the loop.
        size_t uSkip = std::strspn(p, szDelim);
        p += uSkip;
        if (!*p)
            break;
        size_t uLen = std::strcspn(p, szDelim);
        vList.emplace_back(p, uLen);
        p += uLen;
    }
    return static_cast<int32_t>(vList.size());
}

bool Fun_IsDBCSCut(const char* szText, int32_t lIndex)
{
    if (!szText || lIndex < 0)
        return false;
    int32_t i = 0;
    while (szText[i] != '\0') {
        // The walk has to start at the beginning of the text: a second byte can have a value in
        // the lead range, so a byte looked at alone doesn't tell which it is.
        bool bLead = static_cast<unsigned char>(szText[i]) > 128;
        if (i == lIndex)
            return bLead;
        // The walk stepped over lIndex, so that byte is the second half of a character.
        if (i > lIndex)
            return false;
        // A lead byte at the very end has no second byte to skip.
        i += (bLead && szText[i + 1] != '\0') ? 2 : 1;
    }
    return false;
}

int32_t Fun_GetArrayLong(const char* szText, int32_t* pArray, int32_t lMax)
{
    if (!szText || !pArray || !*szText)
        return 0;
    int32_t lIndex = 0;
    return ScanArrayLong(szText, [&](int32_t lValue) {
        pArray[lIndex++] = lValue;
        // With lMax 0 or less nothing stops the scan, so the array must have room for each token
        // of the text.
        return !(lMax > 0 && lIndex >= lMax);
    });
}

int32_t Fun_GetArrayLong(const char* szText, std::vector<int32_t>& vList)
{
    if (!szText || !*szText)
        return 0;
    // The result counts the values of this text, not the size of the list, which may have held
    // others before.
    return ScanArrayLong(szText, [&](int32_t lValue) {
        vList.push_back(lValue);
        return true;
    });
}
