// The engine log: one line per call, appended and flushed at once so a crash loses nothing.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/kxengine/EngineParts.h"
#include "platform/win/WinPlatform.h"

namespace kx {

class CLog : public CEngineObject, public ILog {
public:
    explicit CLog(FILE* pFile) : m_pFile(pFile) {}
    ~CLog() override { std::fclose(m_pFile); }
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    void Write(const char* szFormat, ...) override
    {
        va_list args;
        va_start(args, szFormat);
        WriteLine(nullptr, szFormat, args);
        va_end(args);
    }

    void WriteError(const char* szFormat, ...) override
    {
        va_list args;
        va_start(args, szFormat);
        // The game's error texts speak for themselves; the mark only lets a reader find them.
        WriteLine("! ", szFormat, args);
        va_end(args);
    }

private:
    void WriteLine(const char* szMark, const char* szFormat, va_list args)
    {
        if (!szFormat)
            return;
        if (szMark)
            std::fputs(szMark, m_pFile);
        // The texts are GBK bytes; printf passes them through untouched.
        std::vfprintf(m_pFile, szFormat, args);
        std::fputc('\n', m_pFile);
        std::fflush(m_pFile);
    }

    FILE* m_pFile;
};

CLog* NewLog(const char* szPath)
{
    if (!szPath || !*szPath)
        return nullptr;
    std::string path = Platform::NativePath(szPath);
    FILE* pFile = std::fopen(path.c_str(), "ab");
    if (!pFile) {
        std::fprintf(stderr, "KxEngine: cannot open the log file %s\n", path.c_str());
        return nullptr;
    }
    return new CLog(pFile);
}

ILog* AsLog(CLog* pLog)
{
    return pLog;
}

CEngineObject* AsEngineObject(CLog* pLog)
{
    return pLog;
}

}  // namespace kx
