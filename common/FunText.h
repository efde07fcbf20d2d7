// Text functions shared by every subsystem. Texts are zero-terminated GBK bytes.
#pragma once
#include <cstdint>

// Copies at most lSize - 1 bytes of szSrc and always terminates, as lstrcpyn does.
// Nothing is written for a null destination or a size <= 0; a null source gives "".
char* Fun_StrCopy(char* szDst, const char* szSrc, int32_t lSize);
