/*
 * Serves a file's bytes from memory. Open has the derived class's Load fetch them all, and Seek
 * and Read then move one position that stays between 0 and the length. Opening again only rewinds.
 * ReadWholeFile works from the caller's side, taking a file object through open, length, read and
 * release.
 */
#include "platform/kxengine/BufferedFile.h"

#include <cstring>

namespace kx {

CBufferedFile::CBufferedFile(std::string strName, int64_t nAnnouncedLength)
    : m_strName(std::move(strName)), m_nAnnouncedLength(nAnnouncedLength)
{
}

// The destructor is protected, so owners end the object here; it must have come from new.
void CBufferedFile::Release()
{
    delete this;
}

bool CBufferedFile::Open(const char* szMode)
{
    // Only reading: "r" or "rb".
    if (!szMode || (std::strcmp(szMode, "rb") != 0 && std::strcmp(szMode, "r") != 0))
        return false;
    if (m_bOpen) {
        m_nPos = 0;
        return true;
    }
    // Loaded into a local first, so a failed Load leaves the object closed and its members
    // unchanged.
    FileBytes data;
    if (!Load(data))
        return false;
    m_data = std::move(data);
    m_nPos = 0;
    m_bOpen = true;
    return true;
}

int CBufferedFile::GetLength()
{
    if (m_bOpen)
        return static_cast<int>(m_data.size());
    return static_cast<int>(m_nAnnouncedLength);
}

bool CBufferedFile::Seek(int nOffset, int nOrigin)
{
    if (!m_bOpen)
        return false;
    auto nPos = static_cast<int64_t>(m_nPos);
    if (!SeekWithin(nPos, static_cast<int64_t>(m_data.size()), nOffset, nOrigin))
        return false;
    m_nPos = static_cast<size_t>(nPos);
    return true;
}

int CBufferedFile::Read(void* pBuffer, int nSize)
{
    if (!m_bOpen || !pBuffer || nSize <= 0)
        return 0;
    // Cannot wrap, as the position never passes the end. With 10 bytes and the position at 8, a
    // read of 5 copies 2 and returns 2.
    size_t nLeft = m_data.size() - m_nPos;
    size_t nCount = static_cast<size_t>(nSize) < nLeft ? static_cast<size_t>(nSize) : nLeft;
    if (nCount > 0)
        std::memcpy(pBuffer, m_data.data() + m_nPos, nCount);
    m_nPos += nCount;
    return static_cast<int>(nCount);
}

const char* CBufferedFile::GetName()
{
    return m_strName.c_str();
}

bool SeekWithin(int64_t& nPos, int64_t nLength, int nOffset, int nOrigin)
{
    int64_t nBase;
    switch (nOrigin) {
    case 0: nBase = 0; break;
    case 1: nBase = nPos; break;
    case 2: nBase = nLength; break;
    default: return false;
    }
    // Summed in 64 bits, so it cannot overflow. Landing exactly on the end is allowed, and a Read
    // there gives 0.
    const int64_t nTo = nBase + nOffset;
    if (nTo < 0 || nTo > nLength)
        return false;
    nPos = nTo;
    return true;
}

bool ReadWholeFile(IFileSystem* pFileSystem, const char* szPath, std::vector<uint8_t>& data)
{
    data.clear();
    if (!pFileSystem || !szPath)
        return false;
    IFileObject* pFile = pFileSystem->GetFile(szPath);
    if (!pFile)
        return false;
    bool bOk = pFile->Open("rb");
    if (bOk) {
        int nLength = pFile->GetLength();
        bOk = nLength >= 0;
        if (bOk) {
            data.resize(static_cast<size_t>(nLength));
            // An empty file counts as success without a read; a short read is a failure.
            bOk = nLength == 0 || pFile->Read(data.data(), nLength) == nLength;
        }
    }
    // Released whether or not the open worked, since GetFile handed over an object either way.
    pFile->Release();
    if (!bOk)
        data.clear();
    return bOk;
}

}  // namespace kx
