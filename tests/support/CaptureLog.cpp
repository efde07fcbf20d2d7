/*
 * Formats each printf-style call into a string and appends it to the plain or the error list,
 * which HasError searches by substring.
 */
#include "tests/support/CaptureLog.h"

#include <cstdarg>
#include <cstdio>

namespace test {

namespace {

std::string Format(const char* szFormat, va_list args)
{
    // vsnprintf cuts longer messages to 1023 characters plus the terminator.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof(buffer), szFormat, args);
    return buffer;
}

}  // namespace

void CaptureLog::Write(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    lines.push_back(Format(szFormat, args));
    va_end(args);
}

void CaptureLog::WriteError(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    errors.push_back(Format(szFormat, args));
    va_end(args);
    if (bEchoErrors)
        std::fprintf(stderr, "%s\n", errors.back().c_str());
}

bool CaptureLog::HasError(const std::string& text) const
{
    // An empty text matches the first error line, if there is one.
    for (const std::string& line : errors) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace test
