/*
 * Values go out through a stdio stream that the object owns from Open until Close or its
 * destructor, and each write leaves its separator to EndValue. While no file is open the writes do
 * nothing, so a failed Open costs only the output.
 */
#include "common/CsvFile.h"

#include <string>

CCsvFile::CCsvFile() : m_pFile(nullptr) {}

CCsvFile::CCsvFile(const char* szFile) : m_pFile(nullptr)
{
    Open(szFile);
}

CCsvFile::~CCsvFile()
{
    Close();
}

bool CCsvFile::Open(const char* szFile)
{
    Close();
    if (!szFile || !*szFile)
        return false;
    // The game writes '\' where this system wants '/'.
    std::string strPath(szFile);
#ifndef _WIN32
    for (char& c : strPath) {
        if (c == '\\')
            c = '/';
    }
#endif
    m_pFile = std::fopen(strPath.c_str(), "wb");
    return m_pFile != nullptr;
}

void CCsvFile::Close()
{
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

// Uses m_pFile untested, so callers check it first. WriteInt(5, false), then WriteInt(7, true)
// gives "5,7" and a line end.
void CCsvFile::EndValue(bool bEndLine)
{
    if (bEndLine) {
        std::fputc('\n', m_pFile);
        std::fflush(m_pFile);
    } else {
        std::fputc(',', m_pFile);
    }
}

void CCsvFile::WriteInt(int32_t lValue, bool bEndLine)
{
    if (!m_pFile)
        return;
    std::fprintf(m_pFile, "%d", lValue);
    EndValue(bEndLine);
}

void CCsvFile::WriteString(const char* szValue, bool bEndLine)
{
    if (!m_pFile)
        return;
    // Null becomes an empty field, so later columns keep their place.
    std::fputs(szValue ? szValue : "", m_pFile);
    EndValue(bEndLine);
}

void CCsvFile::WriteFloat(float fValue, bool bEndLine)
{
    if (!m_pFile)
        return;
    std::fprintf(m_pFile, "%f", static_cast<double>(fValue));
    EndValue(bEndLine);
}
