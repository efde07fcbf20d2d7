#include "common/FunFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/FunText.h"
#include "engine/KxEngine.h"
#include "platform/win/WinApi.h"

namespace {

char s_szParentFolder[MAX_PATH];

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Stops at lMax, so a text without a terminator in reach is never overrun.
int32_t BoundedLen(const char* sz, int32_t lMax)
{
    int32_t lLen = 0;
    while (lLen < lMax && sz[lLen] != '\0')
        ++lLen;
    return lLen;
}

// Index of the last separator above index 0, or -1.
int32_t FindLastSeparator(const char* szPath, int32_t lLen)
{
    for (int32_t i = lLen - 1; i > 0; --i) {
        if (IsSeparator(szPath[i]))
            return i;
    }
    return -1;
}

// The C library opens plain paths only; the game writes '\' where this system wants '/'.
std::string LocalPath(const char* szPath)
{
    std::string s(szPath);
#ifndef _WIN32
    for (char& c : s) {
        if (c == '\\')
            c = '/';
    }
#endif
    return s;
}

// "<target>.tmpXXXXXX": a target's name, the engine's suffix, six letters or digits.
bool IsWriteTemp(const std::string& sName)
{
    constexpr size_t SUFFIX_LEN = sizeof(KX_WRITE_TEMP_SUFFIX) - 1;
    constexpr size_t RANDOM_LEN = KX_WRITE_TEMP_RANDOM;
    if (sName.size() <= SUFFIX_LEN + RANDOM_LEN)
        return false;
    if (sName.compare(sName.size() - RANDOM_LEN - SUFFIX_LEN, SUFFIX_LEN, KX_WRITE_TEMP_SUFFIX) != 0)
        return false;
    return std::all_of(sName.end() - RANDOM_LEN, sName.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

bool Fun_IsFileExist(const char* szPath)
{
    if (!szPath || !*szPath)
        return false;
    return GetFileAttributes(szPath) != INVALID_FILE_ATTRIBUTES;
}

bool Fun_CreateDirectory(const char* szPath)
{
    if (!szPath || !*szPath)
        return false;
    if (Fun_IsFileExist(szPath))
        return true;

    // Longer paths than the system takes are refused rather than cut to another folder.
    int32_t lLen = BoundedLen(szPath, MAX_PATH);
    if (lLen >= MAX_PATH)
        return false;
    char szFolder[MAX_PATH];
    Fun_StrCopy(szFolder, szPath, MAX_PATH);
    if (lLen > 0 && szFolder[lLen - 1] == '\\')
        szFolder[--lLen] = '\0';

    int32_t lSep = FindLastSeparator(szFolder, lLen);
    if (lSep < 0)
        return false;
    // A parent of three characters or fewer is a drive ("C:", "C:\") or the root.
    if (lSep > 3) {
        char szParent[MAX_PATH];
        Fun_StrCopy(szParent, szFolder, lSep + 1);
        if (!Fun_CreateDirectory(szParent))
            return false;
    }
    return CreateDirectory(szFolder, nullptr) != FALSE;
}

void Fun_GetFileList(const char* szFolder, std::vector<std::string>& vList)
{
    vList.clear();
    if (!szFolder)
        return;
    std::string sPattern = std::string(szFolder) + "\\*.*";
    WIN32_FIND_DATA data;
    std::memset(&data, 0, sizeof(data));
    HANDLE_FIND hFind = FindFirstFile(sPattern.c_str(), &data);
    if (hFind == INVALID_FIND_HANDLE)
        return;
    do {
        std::string sName(data.cFileName, static_cast<size_t>(BoundedLen(data.cFileName, MAX_PATH)));
        if (sName == "." || sName == ".." || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        vList.push_back(sName);
    } while (FindNextFile(hFind, &data));
    FindClose(hFind);
}

const char* Fun_GetParentFolder(const char* szPath)
{
    Fun_StrCopy(s_szParentFolder, szPath, MAX_PATH);
    int32_t lLen = BoundedLen(s_szParentFolder, MAX_PATH);
    int32_t lSep = FindLastSeparator(s_szParentFolder, lLen);
    s_szParentFolder[lSep < 0 ? 0 : lSep] = '\0';
    return s_szParentFolder;
}

bool Fun_MoveFile(const char* szSrc, const char* szDst)
{
    if (!szSrc || !szDst)
        return false;
    if (!SetFileAttributes(szSrc, FILE_ATTRIBUTE_NORMAL))
        return false;
    Fun_CreateDirectory(Fun_GetParentFolder(szDst));
    // One replacing rename: a move that fails leaves the old destination as it was, its
    // attributes too.
    const DWORD dwOldAttributes = GetFileAttributes(szDst);
    if (dwOldAttributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributes(szDst, FILE_ATTRIBUTE_NORMAL);
    if (MoveFileEx(szSrc, szDst, MOVEFILE_REPLACE_EXISTING))
        return true;
    if (dwOldAttributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributes(szDst, dwOldAttributes);
    return false;
}

bool Fun_DeleteFile(const char* szPath)
{
    if (!szPath)
        return false;
    if (!SetFileAttributes(szPath, FILE_ATTRIBUTE_NORMAL))
        return false;
    return DeleteFile(szPath) != FALSE;
}

std::string Fun_MoveAside(const char* szPath, const char* szSuffix)
{
    // Far more incidents than one folder ever sees; past them the move is refused.
    constexpr int32_t MAX_ASIDE = 9999;
    for (int32_t n = 1; n <= MAX_ASIDE; ++n) {
        std::string strTo = std::string(szPath) + szSuffix;
        if (n > 1)
            strTo += "." + std::to_string(n);
        // One rename that refuses a name already taken, be it a file or a folder.
        if (MoveFile(szPath, strTo.c_str()))
            return strTo;
        if (errno != EEXIST && errno != ENOTEMPTY)
            return {};
    }
    errno = EEXIST;
    return {};
}

int32_t Fun_RemoveWriteTemps(const char* szFolder)
{
    std::vector<std::string> vFiles;
    Fun_GetFileList(szFolder, vFiles);
    int32_t lRemoved = 0;
    for (const std::string& sName : vFiles) {
        if (IsWriteTemp(sName) && Fun_DeleteFile((std::string(szFolder) + "\\" + sName).c_str()))
            ++lRemoved;
    }
    return lRemoved;
}

bool Fun_ScrambleFile(const char* szSrc, const char* szDst)
{
    if (!szSrc || !szDst)
        return false;
    FILE* pIn = std::fopen(LocalPath(szSrc).c_str(), "rb");
    if (!pIn)
        return false;
    long lFileLen = -1;
    if (std::fseek(pIn, 0, SEEK_END) == 0)
        lFileLen = std::ftell(pIn);
    // The scrambled length carries three spare bytes, and it must fit the buffer's int32.
    if (lFileLen <= 0 || lFileLen > INT32_MAX - 3 || std::fseek(pIn, 0, SEEK_SET) != 0) {
        std::fclose(pIn);
        return false;
    }
    int32_t lLen = static_cast<int32_t>(lFileLen);
    std::vector<uint8_t> vBuffer(static_cast<size_t>(lLen) + 3, 0);
    size_t uRead = std::fread(vBuffer.data(), 1, static_cast<size_t>(lLen), pIn);
    std::fclose(pIn);
    if (uRead != static_cast<size_t>(lLen))
        return false;

    Fun_ScrambleBuffer(vBuffer.data(), lLen + 3);

    FILE* pOut = std::fopen(LocalPath(szDst).c_str(), "wb");
    if (!pOut)
        return false;
    size_t uWritten = std::fwrite(vBuffer.data(), 1, static_cast<size_t>(lLen), pOut);
    bool bClosed = std::fclose(pOut) == 0;
    return uWritten == static_cast<size_t>(lLen) && bClosed;
}

void Fun_ScrambleBuffer(void* pData, int32_t lLen)
{
    if (!pData || lLen <= 0)
        return;
    // Any mask will do as long as it depends on the length only; this mixes the length
    // so that nearby lengths give unrelated masks.
    uint64_t uMask = static_cast<uint64_t>(lLen) * 0x9E3779B97F4A7C15ull + 0x7F4A7C159E3779B9ull;
    uMask = (uMask ^ (uMask >> 30)) * 0xBF58476D1CE4E5B9ull;
    uMask = (uMask ^ (uMask >> 27)) * 0x94D049BB133111EBull;
    uMask ^= uMask >> 31;

    // The mask's bytes low first, so the result is the same on any byte order.
    uint8_t abyMask[8];
    for (int i = 0; i < 8; ++i)
        abyMask[i] = static_cast<uint8_t>(uMask >> (8 * i));
    uint64_t uWord;
    std::memcpy(&uWord, abyMask, sizeof(uWord));

    uint8_t* pByte = static_cast<uint8_t*>(pData);
    int32_t lWords = lLen / 8;
    for (int32_t i = 0; i < lWords; ++i, pByte += 8) {
        uint64_t uData;
        std::memcpy(&uData, pByte, sizeof(uData));
        uData ^= uWord;
        std::memcpy(pByte, &uData, sizeof(uData));
    }
    for (int32_t i = 0; i < lLen % 8; ++i)
        pByte[i] ^= abyMask[i];
}
