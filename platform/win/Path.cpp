/*
 * Copies a path with each backslash made a slash; null becomes an empty string.
 */
#include <string>

#include "platform/win/WinPlatform.h"

namespace Platform {

std::string NativePath(const char* szPath)
{
    std::string s = szPath ? szPath : "";
    for (char& c : s) {
        if (c == '\\')
            c = '/';
    }
    return s;
}

}  // namespace Platform
