// Writes values as comma-separated lines, for dumping tables while tuning.
#pragma once
#include <cstdint>
#include <cstdio>

class CCsvFile {
public:
    CCsvFile();
    explicit CCsvFile(const char* szFile);
    ~CCsvFile();
    CCsvFile(const CCsvFile&) = delete;
    CCsvFile& operator=(const CCsvFile&) = delete;

    // Closes an open file first, then opens for writing, truncating.
    bool Open(const char* szFile);
    void Close();
    // Each writes the value, then "," or, with bEndLine, a new line (flushed).
    void WriteInt(int32_t lValue, bool bEndLine);
    void WriteString(const char* szValue, bool bEndLine);
    void WriteFloat(float fValue, bool bEndLine);

private:
    void EndValue(bool bEndLine);

    FILE* m_pFile;
};
