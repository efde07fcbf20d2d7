#include "common/FunText.h"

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
