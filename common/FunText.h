// Text functions shared by every subsystem. Texts are zero-terminated GBK bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Copies at most lSize - 1 bytes of szSrc and always terminates, as lstrcpyn does.
// Nothing is written for a null destination or a size <= 0; a null source gives "".
char* Fun_StrCopy(char* szDst, const char* szSrc, int32_t lSize);

// Replaces every occurrence of szFind in str; 1 when something was replaced, else 0
// (also 0 for a null text or an empty find).
int32_t Fun_ReplaceAll(std::string& str, const char* szFind, const char* szReplace);
// The same on a zero-terminated buffer of lBufSize bytes. A result too long for the buffer is
// cut, never in the middle of a double-byte character, and always terminated.
int32_t Fun_ReplaceAllInBuf(char* szBuf, int32_t lBufSize, const char* szFind, const char* szReplace);
template <size_t N>
int32_t Fun_ReplaceAllInBuf(char (&szBuf)[N], const char* szFind, const char* szReplace)
{
    return Fun_ReplaceAllInBuf(szBuf, static_cast<int32_t>(N), szFind, szReplace);
}

// Decimal text in one shared buffer: the next call overwrites it.
const char* Fun_IntToStr(int32_t n);

// A message box "error" on the main window with at most 1023 characters; returns when closed.
void Fun_ErrorBox(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// Clears the list and appends the tokens of the text split at any of the delimiter
// characters; runs of delimiters give no empty tokens. A null text gives 0 and leaves the
// list untouched.
int32_t Fun_SplitString(const char* szText, const char* szDelimiters, std::vector<std::string>& vList);

// True when a double-byte character starts at byte lIndex, so that keeping bytes 0..lIndex
// would split it; false when the text ends before.
bool Fun_IsDBCSCut(const char* szText, int32_t lIndex);

// Reads the "+"-separated number list of a table cell ("3+12+40") into the array, at most
// lMax values (0: no limit). Entries past the count keep their values. An empty or over-long
// token logs an error line and reads as what fits of it (empty is 0).
int32_t Fun_GetArrayLong(const char* szText, int32_t* pArray, int32_t lMax);
// The same, appending to the list (not cleared first).
int32_t Fun_GetArrayLong(const char* szText, std::vector<int32_t>& vList);
